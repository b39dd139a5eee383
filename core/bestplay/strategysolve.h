#pragma once

#include "core/bestplay/holdtables.h"

#include <algorithm>
#include <cstddef>
#include <functional>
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

// The lowest upper total from which the bonus can still change anything for this set: from
// lower totals the open upper categories cannot reach the threshold, so these cards play
// exactly as a card that has the bonus already (and as one with no upper category open).
int firstDistinctUpperTotal(CategorySet used);

// The upper totals of the set the table solves one by one: the distinct ones a card can
// have, then the top total, which also stands for every total below the first distinct one.
std::vector<int> solvedUpperTotals(CategorySet used);

// Fills a table of StateCount values set by set, from full cards back to the start set of
// the options, on the options' threads: solveSet(set) fills the row of a set once the rows
// of every set with one more category used are done. Each thread calls makeSolver once for
// a solveSet of its own. False when stopped before the start set was done.
bool solveBackwards(
    const StrategyOptions &options, const std::function<std::function<void(CategorySet)>()> &makeSolver);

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

// The rolls of a turn worked backwards from the value of each roll at the turn's end, which
// `rolls` holds: the values of the holds with one and with two rolls left, then `rolls` the
// value of each roll at the first roll, and `start` the turn's value. Each lane is a turn of
// its own, whatever its end values stand for.
void playRolls(TurnWork &work);

// A hold of fewer than five dice is worth the average of the holds one die larger, one for
// each face the next die can show: working down from the rolls gives every hold's value.
// By hold, then lane; `rolls` by roll, then lane.
void averageHolds(double *holds, const double *rolls, int lanes);

} // namespace solver
