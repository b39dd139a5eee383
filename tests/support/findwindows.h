#pragma once

#include <QString>
#include <QStringList>

class DieImage;
class MainWindow;
class QMdiSubWindow;
class QWidget;

// Die index (0-4) of a window that shows dice.
DieImage *die(QWidget *window, int index);

// The child window of the main window with the object name (the frame, or the window
// inside it), or nullptr when none is open.
QMdiSubWindow *subWindow(const MainWindow &main, const QString &objectName);

// The lines of the window's list List1, top to bottom.
QStringList listLines(QWidget *window);
