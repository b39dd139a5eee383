#include "turn/scorecard.h"

// Placeholder until the window is written.
ScoreCard::ScoreCard(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ScoreCard"));
}

ScoreCard::~ScoreCard() = default;
