#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

// Drives modal windows from a test. Code under test blocks in exec(); the pilot sees every
// window that becomes the active modal window and hands it to the test's function, called
// later from the event loop so the function may open further modal windows itself.
//
// A watchdog closes every modal window once the time is up, and every one opened after,
// so a broken test fails (timedOut() is true) instead of hanging. While a
// ProgramEndRecorder is alive it also ends the program, so a running game stops.
class ModalPilot : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(QWidget *window)>;

    explicit ModalPilot(Handler handler, int timeoutMs = 20000);
    ~ModalPilot() override;

    bool timedOut() const { return m_timedOut; }
    // Object names of the windows handed to the handler, in order.
    const QStringList &seen() const { return m_seen; }

private:
    void poll();
    void expire();

    Handler m_handler;
    QPointer<QWidget> m_last;
    QStringList m_seen;
    bool m_timedOut = false;
    int m_timerId = 0;
    int m_watchdogId = 0;

protected:
    void timerEvent(QTimerEvent *event) override;
};

// Closes every open dialog at once; their exec() calls return.
void closeAllDialogs();

// The child of window with the object name, as a button or action; fails the test
// (QVERIFY-style, returning nullptr) when it is missing.
QAbstractButton *findButton(QWidget *window, const QString &objectName);
QAction *findAction(QWidget *window, const QString &objectName);

// Clicks the named button or triggers the named menu action of window.
void clickButton(QWidget *window, const QString &objectName);
void triggerAction(QWidget *window, const QString &objectName);

// While alive, EndProgram() records the end and closes every dialog instead of ending
// the test process.
class ProgramEndRecorder
{
public:
    ProgramEndRecorder();
    ~ProgramEndRecorder();
    int calls() const { return *m_calls; }
    static bool active();

private:
    std::shared_ptr<int> m_calls;
};
