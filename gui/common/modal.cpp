#include "gui/common/modal.h"

#include "core/programend.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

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

bool runModal(QDialog &window)
{
    window.exec();
    return !programEnding();
}

void ignoreEscape(QWidget *window)
{
    window->installEventFilter(new EscapeFilter(window));
}
