#pragma once

#include "core/keep/unfinishedgame.h"
#include "gui/common/gamepace.h"
#include "gui/turn/rollwindow.h"

#include <optional>

class DiceSource;
class GameEvents;
struct GameState;
class QMdiArea;
class QWidget;

// What the windows of a game's turns use, handed over by whoever plays the game: the
// game's state, the window they open over, the client area the score card and the current
// roll stand in, where the dice get their numbers, how fast the dice tumble, and where the
// turns are reported.
struct GameTable
{
    GameState &game;
    QWidget &window;
    QMdiArea &area;
    DiceSource &dice;
    GamePace pace;
    GameEvents &events;
};

// How the rounds of a game ended.
enum class GameOutcome {
    // All thirteen rounds were played.
    Played,
    // A player chose "New Game".
    Abandoned,
    // The program is ending: nothing more may run.
    ProgramEnding,
};

// Plays the rounds of a game for the registered players: thirteen rounds of turns, or
// fewer when a player starts a new game. Says how the game ended; what follows it (the
// high score, the summary, the next game) is up to the caller.
//
// A kept game goes on where it stopped: its players and cards, in its round, with its
// current player's turn on the dice kept (or, when that turn was scored, with the next
// player).
GameOutcome PlayGame(const GameTable &table, const std::optional<UnfinishedGame> &kept = std::nullopt);

// Plays the current player's turn: rolling (from the kept roll, when there is one), then
// scoring. False when the game is to end at once ("New Game", or the program is ending).
bool playTurn(const GameTable &table, const std::optional<KeptRoll> &kept = std::nullopt);
