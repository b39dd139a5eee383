#pragma once

#include <QColor>
#include <QList>
#include <QRgb>
#include <QStringList>

class QWidget;

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it:
// 1 for the same colour, 21 for black on white. Normal text needs 4.5.
double contrastRatio(const QColor &a, const QColor &b);

// The controls of window (and the window itself) whose text is painted with a contrast
// below minimum against its ground, as "name: ratio". Every text of the window counts:
// labels, buttons, frame titles, text boxes, list lines, the menu bar and its menus, and
// panel captions, each in the colours the style paints it with. Disabled controls are left
// out, as are controls on one of the grounds given in except.
QStringList textsBelowContrast(const QWidget *window, double minimum, const QList<QRgb> &except = {});
