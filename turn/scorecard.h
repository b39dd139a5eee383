#pragma once

#include <QDialog>

// The current player's score card, for scoring (ViewOnly 0) or viewing.
class ScoreCard : public QDialog
{
    Q_OBJECT

public:
    explicit ScoreCard(QWidget *parent = nullptr);
    ~ScoreCard() override;
};
