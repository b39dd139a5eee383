#pragma once

#include <QMdiSubWindow>

#include <memory>

class QMdiArea;

namespace Ui {
class PlayerLogWindow;
}

// The registration window: takes the players' names one at a time, then says that the
// players are ready. A child window of the main window; every opening starts a new set of
// players with empty cards.
class PlayerLogWindow : public QMdiSubWindow
{
    Q_OBJECT

public:
    // Opens in the main window's client area, hidden until shown.
    explicit PlayerLogWindow(QMdiArea &area);
    ~PlayerLogWindow() override;

signals:
    // The last name is in and the window is closing: the game may start.
    void playersReady();

private:
    void nextPlayer();
    void playGame();
    void showPrompt();

    std::unique_ptr<Ui::PlayerLogWindow> m_ui;
};
