#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of the wanted size (frame included) can stand within area, at least gap
// away from every taken rectangle: in the clear rectangle that holds most of the wanted
// size, as close to anchor as that rectangle allows. The window is made smaller where the
// room is. An empty rectangle when no clear room is left at all.
QRect clearPlace(const QRect &area, const QList<QRect> &taken, const QSize &wanted, const QPoint &anchor, int gap);
