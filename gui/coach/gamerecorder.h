#pragma once

#include "core/keep/unfinishedgame.h"
#include "core/review/gamereview.h"

#include <QList>
#include <QObject>

class GameEvents;
class RollWindow;

// Keeps the record of the game being played, for the coach's word after each turn and the
// review at the end: it follows the game's events and each turn's roll window, and reads
// the dice held, the dice shown and the category scored as the windows leave them in the
// game's state. The main window holds one for its games, made before the keeper so that
// every roll is recorded before the game is kept with it.
class GameRecorder : public QObject
{
    Q_OBJECT

public:
    GameRecorder(const GameState &game, const GameEvents &events, QObject *parent = nullptr);

    const GameRecord &record() const { return m_record; }

    // The record as the kept game holds it: every turn in the order played, the turn going
    // on last, scored when the card shows it scored already.
    QList<UnfinishedTurn> keptTurns() const;
    // A kept game goes on: its record is the one kept with it, and the turn it was playing
    // goes on with its rolls so far.
    void resume(const QList<UnfinishedTurn> &turns);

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
    // The record came with a kept game, whose first turn is next.
    bool m_resumed = false;
};
