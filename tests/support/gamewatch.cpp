/*
 * Schedules EndProgram() half a second past the watchdog time, with the pilot as context.
 */
#include "gamewatch.h"

#include "core/programend.h"
#include "modalpilot.h"

#include <QTimer>

void endProgramAfterWatchdog(ModalPilot &pilot, int watchdogMs)
{
    QTimer::singleShot(watchdogMs + 500, &pilot, &EndProgram);
}
