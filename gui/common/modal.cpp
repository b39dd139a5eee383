#include "gui/common/modal.h"

#include "gui/common/programend.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class EscapeFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Watches the window a modal window opened over, and brings the modal window back when its
// owner comes back.
class OwnerWatcher : public QObject
{
public:
    explicit OwnerWatcher(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            if (!static_cast<QWidget *>(watched)->isMinimized() && m_window->isMinimized() && !m_window->isHidden()) {
                m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
                m_window->raise();
                m_window->activateWindow();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

} // namespace

bool runModal(QDialog &window)
{
    window.exec();
    // A window closes itself before its run returns; one still open was left by the event
    // loops ending from outside the game.
    if (!programEnding() && window.isVisible())
        StopProgram();
    return !programEnding();
}

void ignoreEscape(QWidget *window)
{
    window->installEventFilter(new EscapeFilter(window));
}

void returnWithOwner(QWidget *window)
{
    if (QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        owner->installEventFilter(new OwnerWatcher(window));
}
