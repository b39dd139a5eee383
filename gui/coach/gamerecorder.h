#pragma once

#include "core/review/gamereview.h"

#include <QObject>

class GameEvents;
class RollWindow;

// Keeps the record of the game being played, for the coach's word after each turn and the
// review at the end: it follows the game's events and each turn's roll window, and reads
// the dice held, the dice shown and the category scored as the windows leave them in the
// game's state.
class GameRecorder : public QObject
{
    Q_OBJECT

public:
    GameRecorder(const GameState &game, const GameEvents &events, QObject *parent = nullptr);

    const GameRecord &record() const { return m_record; }

signals:
    // The player's turn has been scored and recorded.
    void turnRecorded(int player);
    // A new game has begun: the record is empty again.
    void gameStarted();

private:
    void startTurn(RollWindow *roll);
    void endTurn();

    const GameState &m_game;
    GameRecord m_record;
    // The card of the turn going on, as it was before the turn.
    PlayerRecord m_cardBefore;
    QMetaObject::Connection m_rolls;
};
