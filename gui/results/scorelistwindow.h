#pragma once

#include "gui/results/resultdialog.h"

#include <memory>

namespace Ui {
class ScoreListWindow;
}

// The high score list: every entry of the high score table, highest score first. It
// sorts the table as it opens.
class ScoreListWindow : public ResultDialog
{
    Q_OBJECT

public:
    explicit ScoreListWindow(QWidget *parent = nullptr);
    ~ScoreListWindow() override;

private:
    std::unique_ptr<Ui::ScoreListWindow> m_ui;
};
