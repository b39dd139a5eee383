#pragma once

#include "gui/shell/mainwindow.h"

#include <memory>

class TestGame;

// A main window of a known size, shown, for the windows that place themselves in its
// client area; it plays in the test's game state, rolls with the test's dice, waits for
// nothing and plays as options ask. The program's appearance is applied first.
std::unique_ptr<MainWindow> showTestMainWindow(TestGame &game, const PlayOptions &options = {});
