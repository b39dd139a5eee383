#pragma once

#include "core/bestplay/spreadtable.h"
#include "core/bestplay/strategy.h"

#include <array>
#include <vector>

// Playing to win rather than for the highest average. Against other players what counts is
// ending above them, so near the end of the game a card behind takes chances and a card
// ahead plays safe. Best play's two tables give every card's final total as a spread around
// its expected one; the last turns are worked out exactly.

// How many of its last turns a card plays to win.
inline constexpr int WinTurns = 6;

// The highest final total a card can reach.
inline constexpr int MostFinalTotal = StrategyTable::MostPointsToCome;

// The chance of each final total 0 to MostFinalTotal.
using TotalChances = std::vector<double>;

// The highest final total the card can still reach: the most each open category can score,
// with the upper bonus where the open upper categories can still earn it. Its lowest is
// the points it holds.
int highestFinalTotal(const CardState &card);

// Whether a card has won or lost against the other cards whatever the dice: won when its
// points are above the highest final total every other card can reach, lost when some other
// card's points are above the highest it can reach.
enum class Decided { No, Won, Lost };
Decided decidedAgainst(const CardState &card, const std::vector<CardState> &others);

// The chances of the card's final total when it is played by best play (for the highest
// average) to the end: exact for a full card and for a card with one or two turns left, else
// a normal spread around the expected final total with the variance of the spread table.
TotalChances finalTotalChances(const StrategyTable &table, const SpreadTable &spread, const CardState &card);

// Of the cards, the one best play expects to end highest (the first among equals); -1 for
// none.
int strongestCard(const StrategyTable &table, const std::vector<CardState> &cards);

// A way to go on from a roll, with the chance of winning it leads to.
struct WinHold
{
    // By die position 0-4; all five when the choice is to score now.
    std::array<bool, 5> held {};
    bool scoreNow = false;
    // The chance of ending above the rival, ties counting half.
    double winChance = 0.0;
    // The card's expected final total under best play, as the turn plan gives it.
    double expectedTotal = 0.0;
};

struct WinCategory
{
    int category = -1;
    int score = 0;
    double winChance = 0.0;
    double expectedTotal = 0.0;
};

// One turn of a card played for the highest chance of ending above a rival whose final total
// has known chances (ties count half). The turns after this one are played the same way:
// the last turn exactly, the one before it exactly too (its choices followed by the best
// last turn of each card they lead to), and earlier turns until a normal spread of the
// final total from the card each choice leads to. Among choices of the same chance the one
// of the higher expected final total comes first, so a game already won or lost is played
// for points.
class WinPlan
{
public:
    // A plan for no card: it offers no choices.
    WinPlan() = default;

    WinPlan(const StrategyTable &table, const SpreadTable &spread, const CardState &card, const TotalChances &rival);

    // False for a full card and for a card the tables hold no advice for.
    bool isValid() const { return m_valid; }

    // The chance of winning at the start of the turn, before the first roll.
    double winChance() const { return m_start; }

    // After roll 1 or 2: every distinct set of dice to hold and scoring now, best first.
    std::vector<WinHold> holdChoices(const Dice &dice, int rollNumber) const;

    // At the end of the turn: every open category, best first.
    std::vector<WinCategory> categoryChoices(const Dice &dice) const;

private:
    // The chance of winning after scoring `score` in the category.
    double chanceAfter(int category, int score) const;

    bool m_valid = false;
    CardState m_card;
    TurnPlan m_plan;
    double m_start = 0.0;
    // By category and score: the chance of winning after that score, not a number where no
    // roll scores it.
    std::array<std::array<double, 51>, CategoryCount> m_after {};
    // By roll: the chance of winning when the roll is scored now in its best category.
    std::vector<double> m_scoreNow;
    // By hold of fewer than five dice, with one and with two rolls left.
    std::vector<double> m_holdLastRoll;
    std::vector<double> m_holdTwoRolls;
};
