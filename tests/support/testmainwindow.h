#pragma once

#include "gui/shell/mainwindow.h"

#include <memory>

class ComputerPlayer;
class GameEvents;
class GameKeeper;
class QMdiArea;
class TestGame;

// A main window of a known size, shown, for the windows that place themselves in its
// client area; it plays in the test's game state, rolls with the test's dice, waits for
// nothing and plays as options ask. The program's appearance is applied first.
std::unique_ptr<MainWindow> showTestMainWindow(TestGame &game, const PlayOptions &options = {});

// What the main window holds, found among its children as its windows would be: the client
// area, where the game reports its turns, the computer player (null when no computer is
// seated) and the keeper of the game in progress.
QMdiArea *clientArea(const MainWindow &main);
GameEvents &gameEvents(const MainWindow &main);
ComputerPlayer *computerPlayerOf(const MainWindow &main);
GameKeeper &keeperOf(const MainWindow &main);

// What the main window hands the turn windows of the test's game: its state and dice, and
// no waiting.
GameTable testGameTable(MainWindow &main, TestGame &game);
