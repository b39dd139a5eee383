#include "testmainwindow.h"

#include "gui/common/appearance.h"

std::unique_ptr<MainWindow> showTestMainWindow(DiceSource &dice)
{
    applyAppearance();
    auto window = std::make_unique<MainWindow>(&dice, PlayOptions(), GamePace::instant());
    window->resize(1000, 700);
    window->show();
    return window;
}
