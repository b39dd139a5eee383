#pragma once

#include "gui/shell/mainwindow.h"

#include <memory>

// A main window of a known size, shown, for the windows that place themselves in its
// client area. The program's appearance is applied first.
std::unique_ptr<MainWindow> showTestMainWindow();
