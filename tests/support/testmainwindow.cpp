#include "testmainwindow.h"

#include "testgame.h"

#include "gui/common/appearance.h"

std::unique_ptr<MainWindow> showTestMainWindow(TestGame &game, const PlayOptions &options)
{
    applyAppearance();
    auto window = std::make_unique<MainWindow>(&game.dice(), options, GamePace::instant(), &game.state());
    window->resize(1000, 700);
    window->show();
    return window;
}
