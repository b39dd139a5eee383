#pragma once

#include "gui/shell/mainwindow.h"

#include <memory>

class DiceSource;

// A main window of a known size, shown, for the windows that place themselves in its
// client area; its game rolls with dice, waits for nothing and is played as options ask.
// The program's appearance is applied first.
std::unique_ptr<MainWindow> showTestMainWindow(DiceSource &dice, const PlayOptions &options = {});
