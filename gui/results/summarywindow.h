#pragma once

#include "gui/results/resultdialog.h"

#include <memory>

struct GameState;

namespace Ui {
class SummaryWindow;
}

// The game summary: every player of the game just finished with their grand total, in
// registration order.
class SummaryWindow : public ResultDialog
{
    Q_OBJECT

public:
    explicit SummaryWindow(GameState &game, QWidget *parent = nullptr);
    ~SummaryWindow() override;

private:
    void viewHighScores();

    std::unique_ptr<Ui::SummaryWindow> m_ui;
    GameState &m_game;
};
