#pragma once

#include <QString>

class QAbstractItemView;
class QFontMetrics;

// The lines of the result windows pair a player's name with a score. On screen the name is
// kept apart from the score: no character of a name (a right-to-left override, say) can
// reorder the score beside it, and a name too long for the line is cut so that the score
// stays in view. The line's own text (its display role, what a screen reader reads) stays
// the whole line as typed; the parts are kept in these roles for drawing.
inline constexpr int BeforeNameRole = Qt::UserRole + 1;
inline constexpr int NameRole = Qt::UserRole + 2;
inline constexpr int AfterNameRole = Qt::UserRole + 3;

// The line as shown in width pixels of the font: the name, on one line, between a first
// strong isolate (U+2068) and a pop directional isolate (U+2069) when it holds a character
// that could reorder the line (a name that reads left to right needs none), and cut with an
// ellipsis when the whole line would not fit.
QString shownScoreLine(
    const QString &before, const QString &name, const QString &after, const QFontMetrics &metrics, int width);

// Makes the list show its lines as typed (see showLinesAsTyped), those that have their parts
// in the roles above as shownScoreLine gives them.
void showScoreLines(QAbstractItemView *list);
