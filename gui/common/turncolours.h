#pragma once

#include <QColor>

class QWidget;

// The colours the turn windows are drawn in.
namespace turnColours {
inline const QColor silver(192, 192, 192);
inline const QColor white(255, 255, 255);
inline const QColor black(0, 0, 0);
// A used category on the score card when it is only being looked at.
inline const QColor usedCategory(8, 8, 8);
} // namespace turnColours

// Gives the widget (and the children that do not have their own) a solid background.
void fillBackground(QWidget *widget, const QColor &colour);
