#pragma once

#include "gui/results/resultdialog.h"

#include <QRect>

#include <memory>

class HighScoreStore;

namespace Ui {
class ScoreListWindow;
}

// The high score list: every entry of the store's high score table, highest score first.
// It sorts the table as it opens.
class ScoreListWindow : public ResultDialog
{
    Q_OBJECT

public:
    explicit ScoreListWindow(HighScoreStore &highScores, QWidget *parent = nullptr);
    ~ScoreListWindow() override;

    // Where the list stands on the screen, frame aside.
    static constexpr QRect ClientArea { 224, 204, 308, 234 };

private:
    std::unique_ptr<Ui::ScoreListWindow> m_ui;
};
