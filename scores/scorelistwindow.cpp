#include "scores/scorelistwindow.h"

// Placeholder until the window is written.
ScoreListWindow::ScoreListWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("scorelist"));
}

ScoreListWindow::~ScoreListWindow() = default;
