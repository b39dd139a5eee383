#pragma once

class ModalPilot;

// Once the pilot's watchdog has closed the open windows, a running game would open its
// next window and wait there for ever. This ends the program (as ProgramEndRecorder
// records it) a little after the watchdog, so every waiting window returns and the test
// fails instead of hanging. Nothing happens once the pilot is gone.
void endProgramAfterWatchdog(ModalPilot &pilot, int watchdogMs = 20000);
