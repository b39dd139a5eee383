#include "gui/common/dieimage.h"

#include <QMouseEvent>

DieImage::DieImage(QWidget *parent)
    : QLabel(parent)
{
    setScaledContents(true);
}

void DieImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a left press and release over the die.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
