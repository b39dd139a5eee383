#pragma once

#include "core/rules/categories.h"
#include "core/store/highscores.h"

#include <QString>

#include <array>

// One player's card. Arrays have seven slots in both sections; the upper section uses 0-5.
struct PlayerRecord
{
    QString Name;
    std::array<int, 7> UpperScore {};
    std::array<int, 7> LowerScore {};
    std::array<int, 7> UpperUsed {};
    std::array<int, 7> LowerUsed {};
    int Total = 0;
    // Whether the computer plays this card (seated after the people, see computerplay.h).
    bool Computer = false;
};

// What each category would score with the dice of the current turn.
struct PotentialScores
{
    std::array<int, 7> UpperValue {};
    std::array<int, 7> LowerValue {};
};

inline constexpr int MaxPlayers = 10;

// A game has thirteen rounds: one turn per category for every player.
inline constexpr int RoundsPerGame = UpperCategoryCount + LowerCategoryCount;

// A turn has at most three rolls of the five dice.
inline constexpr int DiceCount = 5;
inline constexpr int RollsPerTurn = 3;

// A game's state: its players and their cards, and where the game stands. Its owner (the
// main window) hands it to every window and player of the game; each test makes its own.
// Index 0 of Players is never used: players are numbered from 1.
//
// ViewOnly and AbandonGame say what the roll window is doing (showing the card, ending the
// game); the windows that act on them learn it from the roll window itself, by its result.
struct GameState
{
    std::array<PlayerRecord, MaxPlayers + 1> Players {};
    int PlayerCount = 0;
    int CurrentPlayer = 0;
    std::array<int, 6> Held {};
    int RollNumber = 0;
    int RoundNumber = 0;
    PotentialScores Potential {};
    int ViewOnly = 0;
    int AbandonGame = 0;

    // The high score table and the folder of its file.
    HighScoreStore HighScores;
};

// Starts a new set of players: one player, every card empty.
void freshPlayers(GameState &state);
