#include "modalpilot.h"

#include "gui/common/programend.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

ModalPilot::ModalPilot(Handler handler, int timeoutMs)
    : m_handler(std::move(handler))
{
    m_timerId = startTimer(2);
    m_watchdogId = startTimer(timeoutMs);
}

ModalPilot::~ModalPilot() = default;

void ModalPilot::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        poll();
    else if (event->timerId() == m_watchdogId)
        expire();
}

void ModalPilot::poll()
{
    QWidget *active = QApplication::activeModalWidget();
    if (active == m_last)
        return;
    m_last = active;
    if (!active)
        return;
    if (m_timedOut) {
        closeAllDialogs();
        return;
    }
    m_seen.append(active->objectName());
    // Deferred: the handler may start another modal window, which must not run inside
    // this timer's slot or the pilot would stop seeing anything.
    QPointer<QWidget> window(active);
    QTimer::singleShot(0, this, [this, window] {
        if (window && !m_timedOut)
            m_handler(window);
    });
}

// A broken test must fail, not hang: every open window is closed, and so is every window
// opened after it. Where the test records the program's end, the program is ended too,
// so a running game returns from every window at once.
void ModalPilot::expire()
{
    m_timedOut = true;
    killTimer(m_watchdogId);
    if (ProgramEndRecorder::active())
        EndProgram();
    closeAllDialogs();
}

void closeAllDialogs()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }
}

QAbstractButton *findButton(QWidget *window, const QString &objectName)
{
    auto *button = window ? window->findChild<QAbstractButton *>(objectName) : nullptr;
    if (!button)
        QTest::qFail(qPrintable(QStringLiteral("no button %1").arg(objectName)), __FILE__, __LINE__);
    return button;
}

QAction *findAction(QWidget *window, const QString &objectName)
{
    auto *action = window ? window->findChild<QAction *>(objectName) : nullptr;
    if (!action)
        QTest::qFail(qPrintable(QStringLiteral("no action %1").arg(objectName)), __FILE__, __LINE__);
    return action;
}

void clickButton(QWidget *window, const QString &objectName)
{
    if (auto *button = findButton(window, objectName))
        button->click();
}

void triggerAction(QWidget *window, const QString &objectName)
{
    if (auto *action = findAction(window, objectName))
        action->trigger();
}

namespace {
int recorders = 0;
}

bool ProgramEndRecorder::active()
{
    return recorders > 0;
}

ProgramEndRecorder::ProgramEndRecorder()
    : m_calls(std::make_shared<int>(0))
{
    ++recorders;
    resetProgramEnd();
    auto calls = m_calls;
    setProgramEndHandler([calls] {
        ++*calls;
        closeAllDialogs();
    });
}

ProgramEndRecorder::~ProgramEndRecorder()
{
    --recorders;
    setProgramEndHandler({});
    resetProgramEnd();
}
