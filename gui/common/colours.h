#pragma once

#include <QRgb>

class QWidget;

// Gives the widget (and the children that do not have their own) a solid background.
void fillBackground(QWidget *widget, QRgb colour);
