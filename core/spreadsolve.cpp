#include "core/spreadtable.h"

#include "core/strategysolve.h"

#include <memory>

// The spread of best play is solved turn by turn as the strategy table is: each turn works
// out again the expected points of every roll and hold, to know which choice best play
// makes, and carries along the expected square of the points to come of that choice. A
// score s followed by points X to come squares to s^2 + 2 s E[X] + E[X^2]; everything else
// is an average or a choice, which the squares follow as the points do.

using namespace solver;

namespace {

// The arrays of one turn of one set, for its upper totals side by side, each array twice:
// the expected points to come (v) and the expected square of them (s).
struct SpreadWork
{
    void setTotals(std::vector<int> upperTotals)
    {
        totals = std::move(upperTotals);
        lanes = int(totals.size());
        const auto size = [this](std::vector<double> &v, std::vector<double> &s, int rows) {
            v.resize(std::size_t(rows) * lanes);
            s.resize(std::size_t(rows) * lanes);
        };
        size(rollsV, rollsS, RollCount);
        size(holdsV, holdsS, FirstRoll);
        size(bestV, bestS, FirstRoll);
        size(upperV, upperS, UpperCategoryCount * (DiceCount + 1));
        size(lowerV, lowerS, LowerCategoryCount);
        size(zeroV, zeroS, 1);
    }

    std::vector<int> totals;
    int lanes = 0;
    std::vector<double> rollsV, rollsS;
    std::vector<double> holdsV, holdsS;
    std::vector<double> bestV, bestS;
    std::vector<double> upperV, upperS;
    std::vector<double> lowerV, lowerS;
    std::vector<double> zeroV, zeroS;
};

// Takes the candidate where its points beat the best so far: ties keep the earlier choice,
// as the strategy table's solve does.
inline void takeIfBetter(double &bestV, double &bestS, double v, double s)
{
    const bool better = v > bestV;
    bestV = better ? v : bestV;
    bestS = better ? s : bestS;
}

void scoreRolls(const double *values, const double *squares, CategorySet used, SpreadWork &work)
{
    const HoldTables &tables = holdTables();
    const int lanes = work.lanes;
    const int *totals = work.totals.data();

    std::array<int, UpperCategoryCount> openUpper {};
    int upperOpen = 0;
    std::array<int, LowerCategoryCount> openLower {};
    int lowerOpen = 0;
    for (int category = 0; category < CategoryCount; ++category) {
        if (used & categoryBit(category))
            continue;
        const std::size_t next = rowOf(used | categoryBit(category));
        if (isUpperCategory(category)) {
            const int face = cardCategory(category).index + 1;
            for (int count = 0; count <= DiceCount; ++count) {
                const std::size_t at = std::size_t(upperOpen * (DiceCount + 1) + count) * lanes;
                for (int i = 0; i < lanes; ++i) {
                    const int score = count * face;
                    const double gained = score + bonusEarned(totals[i], score);
                    const std::size_t after = next + std::min(totals[i] + score, TopUpperTotal);
                    work.upperV[at + i] = gained + values[after];
                    work.upperS[at + i] = gained * gained + 2 * gained * values[after] + squares[after];
                }
            }
            openUpper[upperOpen++] = category;
        } else {
            const std::size_t at = std::size_t(lowerOpen) * lanes;
            for (int i = 0; i < lanes; ++i) {
                work.lowerV[at + i] = values[next + totals[i]];
                work.lowerS[at + i] = squares[next + totals[i]];
            }
            openLower[lowerOpen++] = category;
        }
    }

    double *zeroV = work.zeroV.data();
    double *zeroS = work.zeroS.data();
    std::fill(zeroV, zeroV + lanes, -1.0);
    std::fill(zeroS, zeroS + lanes, 0.0);
    for (int j = 0; j < upperOpen; ++j) {
        const std::size_t at = std::size_t(j) * (DiceCount + 1) * lanes;
        for (int i = 0; i < lanes; ++i)
            takeIfBetter(zeroV[i], zeroS[i], work.upperV[at + i], work.upperS[at + i]);
    }
    for (int j = 0; j < lowerOpen; ++j) {
        const std::size_t at = std::size_t(j) * lanes;
        for (int i = 0; i < lanes; ++i)
            takeIfBetter(zeroV[i], zeroS[i], work.lowerV[at + i], work.lowerS[at + i]);
    }

    for (int roll = 0; roll < RollCount; ++roll) {
        double *rowV = work.rollsV.data() + roll * lanes;
        double *rowS = work.rollsS.data() + roll * lanes;
        std::copy(zeroV, zeroV + lanes, rowV);
        std::copy(zeroS, zeroS + lanes, rowS);
        const FaceCounts &counts = tables.counts[FirstRoll + roll];
        for (int j = 0; j < upperOpen; ++j) {
            const int count = counts[openUpper[j]];
            if (count == 0)
                continue;
            const std::size_t at = std::size_t(j * (DiceCount + 1) + count) * lanes;
            for (int i = 0; i < lanes; ++i)
                takeIfBetter(rowV[i], rowS[i], work.upperV[at + i], work.upperS[at + i]);
        }
        for (int j = 0; j < lowerOpen; ++j) {
            const double score = tables.scores[roll][openLower[j]];
            if (score == 0)
                continue;
            const double *afterV = work.lowerV.data() + j * lanes;
            const double *afterS = work.lowerS.data() + j * lanes;
            for (int i = 0; i < lanes; ++i) {
                takeIfBetter(rowV[i], rowS[i], score + afterV[i], score * score + 2 * score * afterV[i] + afterS[i]);
            }
        }
    }
}

// The better of `own` and the best within each hold one die smaller, written to `out`.
void takeBestSmaller(
    const double *ownV, const double *ownS, int hold, double *outV, double *outS, const SpreadWork &work)
{
    const HoldTables &tables = holdTables();
    const int lanes = work.lanes;
    const int count = tables.shrunkCount[hold];
    for (int i = 0; i < lanes; ++i) {
        outV[i] = ownV[i];
        outS[i] = ownS[i];
    }
    for (int k = 0; k < count; ++k) {
        const std::size_t at = std::size_t(tables.shrunk[hold][k]) * lanes;
        const double *fromV = work.bestV.data() + at;
        const double *fromS = work.bestS.data() + at;
        for (int i = 0; i < lanes; ++i)
            takeIfBetter(outV[i], outS[i], fromV[i], fromS[i]);
    }
}

// Each roll's value replaced by the best of everything it can hold, itself included.
void holdBest(SpreadWork &work)
{
    const int lanes = work.lanes;
    std::copy_n(work.holdsV.data(), lanes, work.bestV.data());
    std::copy_n(work.holdsS.data(), lanes, work.bestS.data());
    for (int hold = 1; hold < FirstRoll; ++hold) {
        const std::size_t at = std::size_t(hold) * lanes;
        takeBestSmaller(work.holdsV.data() + at, work.holdsS.data() + at, hold, work.bestV.data() + at,
            work.bestS.data() + at, work);
    }
    for (int roll = 0; roll < RollCount; ++roll) {
        double *rowV = work.rollsV.data() + roll * lanes;
        double *rowS = work.rollsS.data() + roll * lanes;
        takeBestSmaller(rowV, rowS, FirstRoll + roll, rowV, rowS, work);
    }
}

void rollAgain(SpreadWork &work)
{
    averageHolds(work.holdsV.data(), work.rollsV.data(), work.lanes);
    averageHolds(work.holdsS.data(), work.rollsS.data(), work.lanes);
    holdBest(work);
}

void solveSet(const double *values, double *squares, CategorySet used, SpreadWork &work)
{
    double *row = squares + rowOf(used);
    if (used == AllCategories) {
        std::fill(row, row + UpperTotals, 0.0);
        return;
    }
    const int first = firstDistinctUpperTotal(used);
    work.setTotals(solvedUpperTotals(used));
    scoreRolls(values, squares, used, work);
    // The last roll, then the second.
    rollAgain(work);
    rollAgain(work);

    std::fill(row + first, row + UpperTotals, NotANumber);
    const HoldTables &tables = holdTables();
    for (int i = 0; i < work.lanes; ++i) {
        double start = 0.0;
        for (int roll = 0; roll < RollCount; ++roll)
            start += tables.probability[roll] * work.rollsS[std::size_t(roll) * work.lanes + i];
        row[work.totals[i]] = start;
    }
    std::fill(row, row + first, row[TopUpperTotal]);
}

} // namespace

std::optional<SpreadTable> computeSpreadTable(const StrategyTable &table, const StrategyOptions &options)
{
    // Only where the strategy table has values.
    const CategorySet start = options.startUsed & AllCategories;
    for (unsigned used = 0; used <= AllCategories; ++used) {
        if ((used & start) == start && !table.isSolved(CategorySet(used)))
            return std::nullopt;
    }
    std::vector<double> squares(StrategyTable::StateCount, NotANumber);
    const double *values = table.values().data();
    const bool done = solveBackwards(options, [&] {
        return [values, &squares, work = std::make_shared<SpreadWork>()](
                   CategorySet used) { solveSet(values, squares.data(), used, *work); };
    });
    if (!done)
        return std::nullopt;
    return SpreadTable::fromValues(std::move(squares), table);
}
