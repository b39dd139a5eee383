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
//       ],
//       "turns": [
//           { "player": 1, "round": 1, "category": "chance", "score": 22,
//             "rolls": [ { "held": [false, false, false, false, false], "dice": [6, 2, 5, 4, 5] } ] },
//           ...
//       ],
//       "highScore": { "score": 231, "name": "Ann", "equalBefore": 0 }
//   }
//
// (Written indented, with the keys of each object in alphabetical order.)
//
// - "format" and "version" name the format; a file of any other version is not read.
//   Version 1 is read as well: it has none of the keys version 2 added ("turns",
//   "highScore").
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
// - "turns": every turn of the game so far in the order played, for the review of the game:
//   its "player" and "round", its "rolls" (1 to 3, each with the dice held for it, none for
//   the first, and the five faces it showed), and the "category" (a key of "scores") and
//   "score" it was scored in, which the player's card holds. Only the last turn may be
//   unscored (no "category" nor "score"): the turn being played. Version 2 only.
// - "highScore", only in a game that is over: the game's entry for the high score file was
//   about to be written ("score" and "name" as the entry holds them) when the game was kept
//   last, the file then holding "equalBefore" entries equal to it (0 or more). Such a game
//   is not offered again: its entry is recorded, unless the file holds more equal entries
//   now, and the game removed.
//
// A file that breaks any of these is not used. No other key may appear.

inline constexpr int UnfinishedGameVersion = 2;

// One roll of a turn as it happened: the dice held for it, and the faces it showed.
struct UnfinishedRoll
{
    std::array<bool, DiceCount> held {};
    DiceFaces dice {};

    bool operator==(const UnfinishedRoll &) const = default;
};

// One turn of the game as it happened.
struct UnfinishedTurn
{
    // Numbered from 1, in players' order.
    int player = 0;
    int round = 0;
    QList<UnfinishedRoll> rolls;
    // The category (0-12, upper first in card order) and its score; -1 while the turn is
    // played.
    int category = -1;
    int score = 0;

    bool operator==(const UnfinishedTurn &) const = default;
};

// The entry of a game that is over, on its way into the high score file.
struct KeptHighScore
{
    int score = 0;
    QString name;
    int equalBefore = 0;

    bool operator==(const KeptHighScore &) const = default;
};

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
    // Every turn so far, in the order played.
    QList<UnfinishedTurn> turns;
    // Set once the game is over and its high score is being saved.
    std::optional<KeptHighScore> highScore;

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
