#pragma once

#include <QMdiSubWindow>

#include <memory>

class QMdiArea;
struct GameState;

namespace Ui {
class PlayerLogWindow;
}

// The registration window: takes the players' names one at a time into the game it is
// given, then says that the players are ready. A child window of the main window; every
// opening starts a new set of players with empty cards.
class PlayerLogWindow : public QMdiSubWindow
{
    Q_OBJECT

public:
    // Opens in the main window's client area, hidden until shown.
    PlayerLogWindow(GameState &game, QMdiArea &area);
    ~PlayerLogWindow() override;

signals:
    // The last name is in and the window is closing: the game may start.
    void playersReady();

private:
    void nextPlayer();
    void playGame();
    void showPrompt();

    std::unique_ptr<Ui::PlayerLogWindow> m_ui;
    GameState &m_game;
};
