#pragma once

#include <QObject>

class QDialog;
class RollWindow;
class ScoreCard;

// What happens in a game, for the windows and players that follow it from beside the
// turn's own windows. The main window holds one; the game driver reports each turn's
// windows just before they open, and a roll window reports every roll it settles
// (RollWindow::rolled).
class GameEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // A turn's roll window is about to open, its first roll already settled.
    void rolling(RollWindow *window);
    // A turn's score card is about to open in scoring mode.
    void scoring(ScoreCard *card);
    // The current player's turn is over (scored, or the game is ending).
    void turnEnded();
    // The game is over; the summary comes next.
    void gameEnded();
    // The game's summary is about to open, modally.
    void summaryOpening(QDialog *summary);
};
