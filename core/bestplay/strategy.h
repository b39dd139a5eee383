#pragma once

#include "core/rules/categories.h"
#include "core/rules/gamestate.h"
#include "core/rules/scoring.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

// Best play for one card, worked out exactly: the value of every card state under best
// play is solved once for the whole game, and each turn's advice is read from it.
// Categories are counted by their numbers 0-12 (core/categories.h).
//
// The work is split by concern: holdtables.cpp (the dice: holds, rolls and what they
// score), strategysolve.cpp (the table and its solve, turn by turn) and turnplan.cpp (a
// card's state and the turn plan's queries).

// Five dice in table order, each showing 1-6.
using Dice = std::array<int, 5>;

// Whether every die shows a face 1-6.
bool validDice(const Dice &dice);

// What the dice score in each category, by category number, as the game's roll analysis
// works it out. Dice that are not all 1-6 score nothing.
std::array<int, CategoryCount> categoryScores(const Dice &dice);

// A card between turns, as far as best play is concerned.
struct CardState
{
    CategorySet used = 0;
    // The sum of the upper scores so far.
    int upperTotal = 0;
    // The grand total so far, with the upper bonus once it has been earned.
    int points = 0;
};

// A player's card as best play sees it: the used categories, the upper scores added up,
// and the points on the card (the scores with the upper bonus once it is earned).
CardState cardState(const PlayerRecord &player);

// The card after a category has taken a score: the upper bonus is added in the turn that
// brings the upper total to the threshold.
CardState afterScoring(const CardState &card, int category, int score);

// One way to go on from a roll: roll the dice that are not held again, or stop rolling and
// score the dice as they are.
struct HoldChoice
{
    // By die position 0-4; all five when the choice is to score now.
    std::array<bool, 5> held {};
    bool scoreNow = false;
    // The card's expected final total when this choice is followed by best play.
    double expectedTotal = 0.0;
};

// Scoring the dice of a turn's end in one open category.
struct CategoryChoice
{
    int category = -1;
    int score = 0;
    // The card's expected final total after this score and best play from there.
    double expectedTotal = 0.0;
};

class StrategyTable;

// Best play within one turn of one card: built once per turn from the solved table, then
// asked about each roll of the turn. It holds everything it needs, so it outlives the table.
class TurnPlan
{
public:
    // A plan for no card: it offers no choices.
    TurnPlan() = default;

    // Whether the plan has advice: false for a full card, for a card the table has not
    // solved and for an upper total that no card with its categories used can have.
    bool isValid() const { return m_valid; }

    // The card's expected final total at the start of the turn, before the first roll.
    double expectedTotal() const;

    // After roll 1 or 2 of the turn: every distinct set of dice to hold (by its faces)
    // and scoring now, best first. Holding all five and rolling again is left out: it
    // changes no die and is never better than the best of the others. Empty for another
    // roll number, invalid dice or an invalid plan.
    std::vector<HoldChoice> holdChoices(const Dice &dice, int rollNumber) const;

    // The first of holdChoices; holds nothing, with a value that is not a number, when
    // there are none.
    HoldChoice bestHold(const Dice &dice, int rollNumber) const;

    // At the end of the turn: every open category, best first (card order among equals).
    std::vector<CategoryChoice> categoryChoices(const Dice &dice) const;

    // The first of categoryChoices; category -1 when there are none.
    CategoryChoice bestCategory(const Dice &dice) const;

    // How many different sets of fewer than five dice can be held.
    static constexpr int PartialHoldCount = 210;

private:
    friend class StrategyTable;

    // The hold choices with scoring now first, then larger holds before smaller ones.
    std::vector<HoldChoice> holdChoicesInOrder(const Dice &dice, int rollNumber) const;
    // Points still to come from this turn on when the roll is scored in the category.
    double valueOfScoring(int category, int rollIndex) const;
    double valueOfScoringNow(int rollIndex) const;

    bool m_valid = false;
    CardState m_card;
    // Points still to come at the start of the turn.
    double m_startValue = 0.0;
    // Points to come after scoring n dice of face f in upper category f, score and bonus
    // included; and after scoring any lower category, its score excluded.
    std::array<std::array<double, 6>, UpperCategoryCount> m_afterUpper {};
    std::array<double, LowerCategoryCount> m_afterLower {};
    // Points to come when these dice are held with one and with two rolls left.
    std::array<double, PartialHoldCount> m_holdLastRoll {};
    std::array<double, PartialHoldCount> m_holdTwoRolls {};
};

// The value of every card state under best play: for each set of used categories and each
// upper total 0-63 (63 standing for any total that has earned the bonus), the expected
// number of points still to come, upper bonus included. Upper totals that no card with
// those categories used can have (ones and twos used cannot make 16) are not a number.
class StrategyTable
{
public:
    static constexpr int UpperTotals = UpperBonusThreshold + 1;
    static constexpr int StateCount = (1 << CategoryCount) * UpperTotals;
    // Upper 5 x (1 + ... + 6), the bonus, and the best of each lower category (the kinds
    // and chance at most five sixes).
    static constexpr int MostPointsToCome
        = 105 + UpperBonus + 3 * 30 + FullHouseScore + PendaroScore + SmallStraightScore + LargeStraightScore;

    // A table with nothing solved.
    StrategyTable();

    // A table of StateCount values in the order of values(). None unless the values of each
    // solved set are points within reach where the table holds one and not a number
    // elsewhere, and those of a set not solved are all not a number.
    static std::optional<StrategyTable> fromValues(std::vector<double> values);

    // Expected points still to come; not a number when the set is not solved or no card can
    // have the upper total. Upper totals of the threshold and more count as the threshold.
    double stateValue(CategorySet used, int upperTotal) const;

    // The card's points plus the points still to come under best play.
    double expectedFinalTotal(const CardState &card) const;

    bool isSolved(CategorySet used) const;

    // Everything a turn of this card needs to answer its rolls.
    TurnPlan turnPlan(const CardState &card) const;

    // By set of used categories, then upper total.
    const std::vector<double> &values() const { return m_values; }

    std::size_t memoryBytes() const { return m_values.capacity() * sizeof(double); }

private:
    explicit StrategyTable(std::vector<double> values);

    std::vector<double> m_values;
};

// How to solve the table.
struct StrategyOptions
{
    // Solve only the cards on which these categories are used already (a smaller game).
    CategorySet startUsed = 0;
    // Threads that share the work; 0 for one per processor core.
    int threads = 0;
    // Told the fraction done, 0 to 1, now and then; always called on the calling thread.
    std::function<void(double)> progress;
    // Ends the work early; the result is then empty.
    std::stop_token stop;
};

// Solves the game by backward induction over the card states, from full cards back to the
// start set. Safe to run on any thread.
std::optional<StrategyTable> computeStrategyTable(const StrategyOptions &options = {});
