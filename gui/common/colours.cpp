#include "gui/common/colours.h"

#include <QPalette>
#include <QWidget>

void setColours(QWidget *widget, QRgb background, QRgb text)
{
    // Only these two roles become the widget's own; it takes every other from its window.
    QPalette palette;
    palette.setResolveMask(0);
    palette.setColor(QPalette::Window, QColor(background));
    palette.setColor(QPalette::WindowText, QColor(text));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
