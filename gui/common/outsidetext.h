#pragma once

#include <QString>

class QAbstractItemView;

// Texts that come from outside the program (players' names, high score entries), made
// ready for controls that show one line of them as typed. Every label that shows one is
// set to plain text, so that markup in a name is shown, not applied.

// The text on one line: each line break becomes a blank, as the high score file keeps it.
QString oneLine(const QString &text);

// The text as a window caption, shown by the desktop as typed: on one line, with Qt's
// caption mark "[*]" shown rather than taken as a mark, and an empty text as one blank,
// for which the desktop would otherwise show the program's name.
QString captionText(const QString &text);

// Makes the list show each of its lines as typed: on one line, and cut where the list ends
// rather than shortened with an ellipsis or widened with a scroll bar.
void showLinesAsTyped(QAbstractItemView *list);
