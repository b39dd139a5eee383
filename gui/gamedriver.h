#pragma once

#include "core/unfinishedgame.h"
#include "gui/turn/rollwindow.h"

#include <optional>

class MainWindow;

// Runs one whole game for the registered players over the main window: thirteen rounds
// of turns, then the high score, the summary and the question whether to play again.
// Returns after opening the registration window for another game, or ends the program.
//
// A kept game goes on where it stopped: its players and cards, in its round, with its
// current player's turn on the dice kept (or, when that turn was scored, with the next
// player).
void PlayGame(MainWindow &main, const std::optional<UnfinishedGame> &kept = std::nullopt);

// Plays the current player's turn: rolling (from the kept roll, when there is one), then
// scoring. False when the game is to end at once ("New Game", or the program is ending).
bool playTurn(MainWindow &main, const std::optional<KeptRoll> &kept = std::nullopt);
