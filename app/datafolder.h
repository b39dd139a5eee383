#pragma once

#include <QString>

// Where the game keeps its files when started from the desktop menu: the folder kobrisk in
// the user's data folder ($XDG_DATA_HOME, or ~/.local/share when that is unset or not an
// absolute path).
QString gameDataFolder();

// Makes the game's data folder when it is missing (readable by the user only, as are any
// missing folders above it) and checks that the high score store can keep its files there.
// Returns the folder; on failure returns nothing, with the reason in problem.
QString prepareGameDataFolder(QString &problem);
