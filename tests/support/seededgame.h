#pragma once

#include "core/review/gamereview.h"
#include "core/rules/gamestate.h"

#include <QList>

// Whole games played through the core as the windows play them, with dice from a seeded
// generator, every turn recorded: for checking the game review and timing it.

// How a seat plays: as the computer does at each of its levels; greedily, as the computer
// does without the table of best play (the most common face held, the highest score taken);
// or as a person might, with choices drawn at random (holding all five and rolling again,
// scoring early, any open category).
enum class Seat { Best, Strong, Casual, Beginner, Greedy, Person };

// A card with every category used but the open ones (by category number), each scored 0.
PlayerRecord cardOpenAt(const QList<int> &open);

// Plays rounds 1 to `rounds` for the seats, named "Player 1", "Player 2", ..., into state
// and record. With abandon, the first player's next turn starts and ends unscored, as New
// Game ends it.
void playSeededGame(GameState &state, GameRecord &record, const StrategyTable &table, quint64 seed,
    const QList<Seat> &seats, int rounds = RoundsPerGame, bool abandon = false);
