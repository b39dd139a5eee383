#pragma once

#include "core/rules/gamestate.h"
#include "core/bestplay/strategy.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// How a game was played, measured against best play.
//
// Every choice of a turn has a cost: the expected final total of the best choice there less
// that of the choice made (0 for a best choice, never less). Every roll has its luck: the
// expected final total after the roll less the one before it. Both come from the table of
// best play, and they add up exactly: for every card,
//
//     expected final total of the card as it stands
//         = expected final total of best play from an empty card - costs + luck,
//
// where a full card's expected final total is its total. The record of a game is kept with
// the game in progress, so that it comes back with it.

// One roll of a turn as it happened: the dice held from the roll before (none for the
// first roll) and the dice it showed.
struct RecordedRoll
{
    std::array<bool, DiceCount> held {};
    Dice dice {};
};

// One turn as it happened.
struct RecordedTurn
{
    int round = 0;
    // The card before the turn.
    CardState card;
    // The turn's rolls, 1 to 3.
    std::vector<RecordedRoll> rolls;
    // The category the turn's dice were scored in, and the score; -1 while the turn goes on.
    int category = -1;
    int score = 0;
};

// The turns of a game, player by player (numbered from 1 as in the game state), as they are
// played. A turn joins its player's record when it is scored; a turn that ends without a
// score (the game ended in the middle of it) leaves no trace.
class GameRecord
{
public:
    // A turn begins with its first roll. A turn not scored yet is dropped.
    void startTurn(int player, int round, const CardState &card, const Dice &firstRoll);
    // A later roll of the turn: the dice held from the roll before, and the dice it showed.
    // Nothing happens when no turn goes on or it has had its three rolls.
    void addRoll(const std::array<bool, DiceCount> &held, const Dice &dice);
    // The turn's dice are scored in the category: the turn is recorded. Nothing happens
    // when no turn goes on.
    void scoreTurn(int category, int score);
    // The turn ends without a score.
    void dropTurn();
    // Forgets every turn: a new game begins.
    void clear();

    bool turnGoingOn() const { return m_current.has_value(); }
    // The turn going on, if one is.
    const std::optional<RecordedTurn> &currentTurn() const { return m_current; }
    // The player of the turn going on, or of the turn recorded last; 0 before any turn.
    int currentPlayer() const { return m_player; }
    // The scored turns of the player, in order.
    const std::vector<RecordedTurn> &turns(int player) const;

private:
    std::vector<std::vector<RecordedTurn>> m_turns;
    std::optional<RecordedTurn> m_current;
    int m_player = 0;
};

// One choice of a turn measured: a hold after roll 1 or 2 (scoring now is a hold of all
// five dice with scoreNow set), or the category the turn's dice were scored in.
struct DecisionReview
{
    enum class Kind { Hold, Category };

    Kind kind = Kind::Hold;
    int round = 0;
    // The roll whose dice the choice was made on.
    int rollNumber = 0;
    Dice dice {};
    // For a hold: the hold made and best play's, with their expected final totals.
    HoldChoice chosenHold;
    HoldChoice bestHold;
    // For a category: the category taken and best play's.
    CategoryChoice chosenCategory;
    CategoryChoice bestCategory;
    // Best play's expected final total less the choice's; never below 0.
    double cost = 0.0;
};

// One turn measured.
struct TurnReview
{
    int round = 0;
    // False when the table holds no advice for the card: nothing of the turn is measured.
    bool measured = false;
    // The card's expected final total before the first roll, and after the score.
    double startTotal = 0.0;
    double endTotal = 0.0;
    // The choices in the order they were made; the category comes last.
    std::vector<DecisionReview> decisions;
    // The luck of each roll, in order.
    std::vector<double> rollLuck;

    double cost() const;
    double luck() const;
    // The cost of the holds alone, scoring now included.
    double holdCost() const;
    // The category choice; null for a turn not measured.
    const DecisionReview *categoryDecision() const;
};

// Measures a scored turn with the table of best play.
TurnReview reviewTurn(const StrategyTable &table, const RecordedTurn &turn);

// One player's game measured.
struct PlayerReview
{
    QString name;
    // The total on the card, and whether every category is used.
    int total = 0;
    bool cardFull = false;
    // Best play's expected final total from an empty card.
    double bestStart = 0.0;
    // The expected final total of the card as it stands: the total of a full card.
    double expectedTotal = 0.0;
    std::vector<TurnReview> turns;

    // Summed over the turns.
    double cost() const;
    double luck() const;
    // How many choices cost more than so many points.
    int decisionsCostingMoreThan(double points) const;
    // The expected final total before the first turn and after every turn.
    std::vector<double> expectedTotals() const;
    // The costliest choices, costliest first (earlier first among equals); only choices
    // that cost something.
    std::vector<DecisionReview> costliestDecisions(int count) const;
};

// A whole game measured, players in registration order.
struct GameReview
{
    // Best play's expected final total from an empty card.
    double bestStart = 0.0;
    std::vector<PlayerReview> players;

    // The player whose choices cost most (the first among equals), or -1 when no choice
    // cost anything.
    int playerWhoLostMost() const;
};

// Turns measured already, by player (numbered from 1), each player's in the order played.
using MeasuredTurns = std::vector<std::vector<TurnReview>>;

// Measures every player of the game with the record of their turns. Turns measured as the
// game went on are taken as they are; the others are measured here.
GameReview reviewGame(
    const StrategyTable &table, const GameRecord &record, const GameState &state, const MeasuredTurns &measured = {});
