#pragma once

#include <QRgb>

class QWidget;

// Gives the widget (and the children that do not have their own) a solid background and
// the colour of the text drawn on it. The two always go together, so that no desktop
// colour scheme can put its own text colour on the program's background.
void setColours(QWidget *widget, QRgb background, QRgb text);
