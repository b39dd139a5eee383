#include "testmainwindow.h"

#include "gui/common/appearance.h"

std::unique_ptr<MainWindow> showTestMainWindow(DiceSource &dice, const PlayOptions &options)
{
    applyAppearance();
    auto window = std::make_unique<MainWindow>(&dice, options, GamePace::instant());
    window->resize(1000, 700);
    window->show();
    return window;
}
