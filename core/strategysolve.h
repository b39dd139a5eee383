#pragma once

#include "core/holdtables.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// One turn of best play worked backwards from the values of the cards after it: shared by
// the solve of the whole table and by the turn plan, which works out its one turn again.
namespace solver {

inline constexpr int UpperTotals = StrategyTable::UpperTotals;
inline constexpr int TopUpperTotal = UpperTotals - 1;

// Where the values of a set of used categories start in the table.
inline std::size_t rowOf(CategorySet used)
{
    return std::size_t(used) * UpperTotals;
}

// The bonus is earned by the upper score that brings the upper total to the threshold.
inline int bonusEarned(int upperTotal, int upperScore)
{
    return upperTotal < UpperBonusThreshold && upperTotal + upperScore >= UpperBonusThreshold ? UpperBonus : 0;
}

// The points to come after scoring `score` in an upper category from upper total
// `upperTotal`: the score, the bonus if this score earns it, and the value of the card
// after it (`next` is that card's row).
inline double afterUpperScore(const double *next, int upperTotal, int score)
{
    return score + bonusEarned(upperTotal, score) + next[std::min(upperTotal + score, TopUpperTotal)];
}

// Whether the table holds a value for the upper total of this set: every total a card can
// have, every total below the first from which the bonus can still change anything (they
// share the top total's value), and the top total itself.
bool upperTotalKnown(CategorySet used, int upperTotal);

// The arrays of one turn of one set of used categories, for several upper totals side by
// side ("lanes"): every row holds one value per lane, so the inner loops run along
// contiguous memory.
struct TurnWork
{
    // Makes one lane for each of the upper totals.
    void setTotals(const std::vector<int> &upperTotals);

    // The upper total of each lane.
    std::vector<int> totals;
    int lanes = 0;
    // By roll: the value of scoring it, then of the roll at roll 2, then at roll 1.
    std::vector<double> rolls;
    // By hold of fewer than five dice: its value with one roll left and with two.
    std::vector<double> holdLastRoll;
    std::vector<double> holdTwoRolls;
    // By hold of fewer than five dice: the best hold within it.
    std::vector<double> best;
    std::vector<double> upperScored;
    std::vector<double> afterLower;
    std::vector<double> anyZero;
    // The value of the turn before its first roll.
    std::vector<double> start;
};

// One turn of the set for the upper totals of the work's lanes; the values of the cards
// after this turn must be in `values`.
void evaluateTurn(const double *values, CategorySet used, TurnWork &work);

} // namespace solver
