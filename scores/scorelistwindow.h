#pragma once

#include <QDialog>

// The high score list.
class ScoreListWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ScoreListWindow(QWidget *parent = nullptr);
    ~ScoreListWindow() override;
};
