#include "testmainwindow.h"

#include "gui/common/appearance.h"

std::unique_ptr<MainWindow> showTestMainWindow()
{
    applyAppearance();
    auto window = std::make_unique<MainWindow>();
    window->resize(1000, 700);
    window->show();
    return window;
}
