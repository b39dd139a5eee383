#pragma once

#include <QDialog>

// The roll window: one player's rolling half of a turn.
class RollWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RollWindow(QWidget *parent = nullptr);
    ~RollWindow() override;
};
