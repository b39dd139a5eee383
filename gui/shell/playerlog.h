#pragma once

#include <QMdiSubWindow>

#include <memory>

class MainWindow;

namespace Ui {
class PlayerLogWindow;
}

// The registration window: takes the players' names one at a time, then starts the game.
// A child window of the main window; every opening starts a new set of players with
// empty cards.
class PlayerLogWindow : public QMdiSubWindow
{
    Q_OBJECT

public:
    // Opens in the main window's client area, hidden until shown.
    explicit PlayerLogWindow(MainWindow &main);
    ~PlayerLogWindow() override;

private:
    void nextPlayer();
    void playGame();
    void showPrompt();

    std::unique_ptr<Ui::PlayerLogWindow> m_ui;
    MainWindow &m_main;
};

// Opens the registration window as a child of the main window, with the keyboard in its
// name box.
void openPlayerLog(MainWindow &main);
