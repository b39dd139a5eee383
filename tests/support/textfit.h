#pragma once

#include <QRect>
#include <QStringList>

class QLabel;
class QWidget;

// The room a label leaves for its text, and the rectangle its text takes in it.
QRect labelTextRoom(const QLabel *label);
QRect labelTextExtent(const QLabel *label);

// Object names of the labels, buttons and frames of window whose text does not fit in
// the control's room, in the font the control uses. Empty when every text fits.
QStringList textsThatDoNotFit(const QWidget *window);
