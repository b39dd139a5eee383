/*
 * Shows a main window wired to a test's own dice and game state, and reaches its parts by
 * searching its children by type.
 */
#include "testmainwindow.h"

#include "testgame.h"

#include "gui/common/appearance.h"
#include "gui/game/computerplayer.h"
#include "gui/game/gameevents.h"
#include "gui/game/gamekeeper.h"

#include <QMdiArea>

std::unique_ptr<MainWindow> showTestMainWindow(TestGame &game, const PlayOptions &options)
{
    applyAppearance();
    // The window gets the addresses of the game's dice and state, so it must be destroyed before
    // the game.
    auto window = std::make_unique<MainWindow>(&game.dice(), options, GamePace::instant(), &game.state());
    window->resize(1000, 700);
    window->show();
    return window;
}

QMdiArea *clientArea(const MainWindow &main)
{
    return main.findChild<QMdiArea *>();
}

GameEvents &gameEvents(const MainWindow &main)
{
    // A reference cannot be null, so the window must already have this child.
    return *main.findChild<GameEvents *>();
}

ComputerPlayer *computerPlayerOf(const MainWindow &main)
{
    return main.findChild<ComputerPlayer *>();
}

GameKeeper &keeperOf(const MainWindow &main)
{
    return *main.findChild<GameKeeper *>();
}

GameTable testGameTable(MainWindow &main, TestGame &game)
{
    return { game.state(), main, *clientArea(main), game.dice(), GamePace::instant(), gameEvents(main) };
}
