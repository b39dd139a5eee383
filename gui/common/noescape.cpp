/*
 * Swallows the key press that matches the platform's cancel sequence and passes every other event
 * on.
 */
#include "gui/common/noescape.h"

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

} // namespace

void ignoreEscape(QWidget *window)
{
    // The filter is the window's child, so it lives exactly as long as needed.
    window->installEventFilter(new EscapeFilter(window));
}
