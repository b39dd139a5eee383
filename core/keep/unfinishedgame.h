#pragma once

#include "core/rules/gamestate.h"
#include "core/rules/rolling.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The game in progress, kept on disk as it is played so that a crash, a kill or a logout
// loses none of it: the next start offers to continue it.
//
// The file is JSON, UTF-8, written by UnfinishedGame::toJson. Version 1:
//
//   {
//       "format": "Kobrisk unfinished game",
//       "version": 1,
//       "highScoreFolder": "/home/ann/games",
//       "coach": false,
//       "round": 7,
//       "currentPlayer": 2,
//       "rollNumber": 2,
//       "dice": [3, 3, 5, 1, 6],
//       "held": [true, true, false, false, false],
//       "players": [
//           { "name": "Ann", "computer": false, "scores": { "ones": 3, "fullHouse": 25 } },
//           { "name": "Computer 1", "computer": true, "level": "casual", "scores": { "chance": 22 } }
//       ]
//   }
//
// (Written indented, with the keys of each object in alphabetical order.)
//
// - "format" and "version" name the format; a file of any other version is not read.
// - "highScoreFolder": the full path of the folder whose HiScores.dat the game's best
//   player goes to. It must still be a folder when the game is read.
// - "coach": whether the coach was shown beside the game.
// - "round" 1-13; "currentPlayer" 1 to the number of players, counted in "players" order;
//   "rollNumber" 1-3, the rolls the current player has made this turn.
// - "dice": the five faces shown, die 1 first, each 1-6; "held": whether each die is held.
// - "players": 1 to 10 players in the order they play. "name" is the name as typed, any
//   text. "computer" says whether the computer plays the card; a computer has a "level"
//   (its level's name, for example "casual"), a person none.
// - "scores": the categories scored, each with the score its box shows; a category not
//   listed is open. The keys: "ones", "twos", "threes", "fours", "fives", "sixes",
//   "threeOfAKind", "fourOfAKind", "fullHouse", "pendaro", "chance", "smallStraight",
//   "largeStraight". Every score is one a roll can give in its category. The totals are
//   not kept: they follow from the scores.
// - The cards fit the round: the players before the current one have scored "round"
//   categories, those after it one fewer, and the current player either (one fewer while
//   the turn is being played, "round" once it has been scored).
//
// A file that breaks any of these is not used. No other key may appear.

inline constexpr int UnfinishedGameVersion = 1;

// One player of the game in progress, with the card as its boxes show it.
struct UnfinishedPlayer
{
    QString name;
    bool computer = false;
    // The computer's level by its name; empty for a person.
    QString level;
    std::array<int, UpperCategoryCount> upperScore {};
    std::array<bool, UpperCategoryCount> upperUsed {};
    std::array<int, LowerCategoryCount> lowerScore {};
    std::array<bool, LowerCategoryCount> lowerUsed {};

    bool operator==(const UnfinishedPlayer &) const = default;
};

// The game in progress, as the file keeps it.
struct UnfinishedGame
{
    QList<UnfinishedPlayer> players;
    int round = 0;
    // Numbered from 1, in players' order.
    int currentPlayer = 0;
    int rollNumber = 0;
    DiceFaces dice {};
    std::array<bool, DiceCount> held {};
    bool coach = false;
    QString highScoreFolder;

    bool operator==(const UnfinishedGame &) const = default;

    // The players, cards, round, current player, roll number and held dice of the game
    // state, with the dice shown. A roll number past the last roll (rolling is over) is
    // kept as the last roll. Levels, the coach and the high score folder are not part of
    // the game state: the caller sets them.
    static UnfinishedGame fromGameState(const GameState &state, const DiceFaces &dice);

    // Puts the players, cards (with their totals), round, current player, roll number and
    // held dice into the game state. The potential scores and the view and abandon flags
    // start afresh; the high score table is left as it is.
    void toGameState(GameState &state) const;

    // Whether the current player has scored in this round already: the game goes on with
    // the next player.
    bool turnScored() const;

    // Why the game could not be one the program plays, as a clause ("its round is 14, not
    // 1 to 13"); none when it could. levels, when not empty, are the computer levels the
    // program knows. The high score folder is only checked to be a full path here.
    std::optional<QString> problem(const QStringList &levels = {}) const;

    QByteArray toJson() const;
};

// What reading a file's bytes gave: the game, or why it is not one.
struct UnfinishedGameReading
{
    std::optional<UnfinishedGame> game;
    QString problem;
};

// Reads a game from the bytes of a file, checking everything problem() checks.
UnfinishedGameReading readUnfinishedGame(const QByteArray &bytes, const QStringList &levels = {});

// The question asked at start: "A game of Ann, Bo and Computer 1 was interrupted in round
// 7. Continue it?", the names as typed.
QString unfinishedGameQuestion(const UnfinishedGame &game);
