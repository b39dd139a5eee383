/*
 * Colours through the palette and turns on auto fill, without which a child widget shows its
 * parent's background.
 */
#include "gui/common/turncolours.h"

#include <QPalette>
#include <QWidget>

void fillBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
