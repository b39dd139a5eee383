#pragma once

#include <QString>

// Where the game keeps its files when started from the desktop menu: the folder kobrisk in
// the user's data folder ($XDG_DATA_HOME, or ~/.local/share when that is unset or not an
// absolute path).
QString gameDataFolder();

// Makes the game's data folder when it is missing (readable by the user only, as are any
// missing folders above it) and makes it the current folder, where the high score store
// keeps its files. On failure stays in the current folder and returns false with the
// reason in problem.
bool enterGameDataFolder(QString &problem);
