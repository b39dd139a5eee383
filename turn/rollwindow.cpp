#include "turn/rollwindow.h"

// Placeholder until the window is written.
RollWindow::RollWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("roll"));
}

RollWindow::~RollWindow() = default;
