#include "core/bestplay/spreadtable.h"

#include "core/bestplay/strategysolve.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

// The spread of best play is solved turn by turn as the strategy table is: each turn works
// out again the expected points of every roll and hold, to know which choice best play
// makes, and carries along the expected square of the points to come of that choice. A
// score s followed by points X to come squares to s^2 + 2 s E[X] + E[X^2]; everything else
// is an average or a choice, which the squares follow as the points do.

using namespace solver;

namespace {

// The rows of one turn of one set, for its upper totals side by side: each row holds the
// expected points to come of every lane, then the expected squares of them. Averages then
// run over whole rows, as the strategy table's do over its rows of points.
struct SpreadWork
{
    void setTotals(std::vector<int> upperTotals)
    {
        totals = std::move(upperTotals);
        lanes = int(totals.size());
        width = 2 * lanes;
        rolls.resize(std::size_t(RollCount) * width);
        nextRolls.resize(std::size_t(RollCount) * width);
        holds.resize(std::size_t(FirstRoll) * width);
        best.resize(std::size_t(FirstRoll) * width);
        upperScored.resize(std::size_t(UpperCategoryCount) * (DiceCount + 1) * width);
        afterLower.resize(std::size_t(LowerCategoryCount) * width);
        anyZero.resize(width);
    }

    std::vector<int> totals;
    int lanes = 0;
    int width = 0;
    std::vector<double> rolls;
    // The rolls' values after another choice, swapped with them.
    std::vector<double> nextRolls;
    std::vector<double> holds;
    std::vector<double> best;
    std::vector<double> upperScored;
    std::vector<double> afterLower;
    std::vector<double> anyZero;
};

// Two lanes at once, as the processor's vector instructions take them: the choices below
// carry a second value along, which the compiler does not turn into vector code by itself.
using Twin = double __attribute__((vector_size(2 * sizeof(double))));

template <typename Lanes> Lanes load(const double *at);

template <> inline double load<double>(const double *at)
{
    return *at;
}

template <> inline Twin load<Twin>(const double *at)
{
    Twin value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline void store(double *at, double value)
{
    *at = value;
}

inline void store(double *at, Twin value)
{
    std::memcpy(at, &value, sizeof value);
}

// Takes the candidate where its points beat the best so far: ties keep the earlier choice,
// as the strategy table's solve does.
template <typename Lanes> inline void takeIfBetter(Lanes &bestPoints, Lanes &bestSquares, Lanes points, Lanes squares)
{
    const auto better = points > bestPoints;
#ifdef __SSE2__
    if constexpr (std::is_same_v<Lanes, Twin>) {
        // The processor's max is this very choice, in one instruction.
        bestPoints = __builtin_ia32_maxpd(points, bestPoints);
        bestSquares = better ? squares : bestSquares;
        return;
    }
#endif
    bestPoints = better ? points : bestPoints;
    bestSquares = better ? squares : bestSquares;
}

// Runs body.operator()<Twin>(i) on lanes i and i + 1 while there are two, then
// body.operator()<double>(i) on the last one.
template <typename Body> inline void forLanes(int lanes, Body body)
{
    int i = 0;
    for (; i + 2 <= lanes; i += 2)
        body.template operator()<Twin>(i);
    if (i < lanes)
        body.template operator()<double>(i);
}

// row = the better, lane by lane, of itself and of `candidate`.
void takeBetter(double *row, const double *candidate, int lanes)
{
    forLanes(lanes, [=]<typename Lanes>(int i) {
        Lanes points = load<Lanes>(row + i);
        Lanes squares = load<Lanes>(row + lanes + i);
        takeIfBetter<Lanes>(points, squares, load<Lanes>(candidate + i), load<Lanes>(candidate + lanes + i));
        store(row + i, points);
        store(row + lanes + i, squares);
    });
}

// row = the better, lane by lane, of itself and of a score followed by `next` (a row of the
// points and squares to come after it).
void takeBetterScore(double *row, const double *next, double score, int lanes)
{
    forLanes(lanes, [=]<typename Lanes>(int i) {
        const Lanes nextPoints = load<Lanes>(next + i);
        Lanes points = load<Lanes>(row + i);
        Lanes squares = load<Lanes>(row + lanes + i);
        takeIfBetter<Lanes>(points, squares, score + nextPoints,
            score * score + 2 * score * nextPoints + load<Lanes>(next + lanes + i));
        store(row + i, points);
        store(row + lanes + i, squares);
    });
}

void scoreRolls(const double *values, const double *squares, CategorySet used, SpreadWork &work)
{
    const HoldTables &tables = holdTables();
    const int lanes = work.lanes;
    const int width = work.width;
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
                double *out = work.upperScored.data() + std::size_t(upperOpen * (DiceCount + 1) + count) * width;
                for (int i = 0; i < lanes; ++i) {
                    const int score = count * face;
                    const double gained = score + bonusEarned(totals[i], score);
                    const std::size_t after = next + std::min(totals[i] + score, TopUpperTotal);
                    out[i] = gained + values[after];
                    out[lanes + i] = gained * gained + 2 * gained * values[after] + squares[after];
                }
            }
            openUpper[upperOpen++] = category;
        } else {
            double *out = work.afterLower.data() + std::size_t(lowerOpen) * width;
            for (int i = 0; i < lanes; ++i) {
                out[i] = values[next + totals[i]];
                out[lanes + i] = squares[next + totals[i]];
            }
            openLower[lowerOpen++] = category;
        }
    }

    // Scoring 0 somewhere is open to every roll; each roll starts from the best place for it.
    double *anyZero = work.anyZero.data();
    std::fill(anyZero, anyZero + lanes, -1.0);
    std::fill(anyZero + lanes, anyZero + width, 0.0);
    for (int j = 0; j < upperOpen; ++j)
        takeBetter(anyZero, work.upperScored.data() + std::size_t(j) * (DiceCount + 1) * width, lanes);
    for (int j = 0; j < lowerOpen; ++j)
        takeBetter(anyZero, work.afterLower.data() + std::size_t(j) * width, lanes);

    for (int roll = 0; roll < RollCount; ++roll) {
        double *row = work.rolls.data() + std::size_t(roll) * width;
        std::copy_n(anyZero, width, row);
        const FaceCounts &counts = tables.counts[FirstRoll + roll];
        for (int j = 0; j < upperOpen; ++j) {
            const int count = counts[openUpper[j]];
            if (count != 0)
                takeBetter(row, work.upperScored.data() + std::size_t(j * (DiceCount + 1) + count) * width, lanes);
        }
        for (int j = 0; j < lowerOpen; ++j) {
            const double score = tables.scores[roll][openLower[j]];
            if (score != 0)
                takeBetterScore(row, work.afterLower.data() + std::size_t(j) * width, score, lanes);
        }
    }
}

template <int Count>
void takeBest(const double *own, const std::array<const double *, DiceCount> &from, double *out, int lanes)
{
    forLanes(lanes, [&]<typename Lanes>(int i) {
        Lanes points = load<Lanes>(own + i);
        Lanes squares = load<Lanes>(own + lanes + i);
        for (int k = 0; k < Count; ++k)
            takeIfBetter<Lanes>(points, squares, load<Lanes>(from[k] + i), load<Lanes>(from[k] + lanes + i));
        store(out + i, points);
        store(out + lanes + i, squares);
    });
}

// out = the better of own and the best within each hold one die smaller than `hold`.
void takeBestSmaller(const double *own, int hold, double *out, const SpreadWork &work)
{
    const HoldTables &tables = holdTables();
    std::array<const double *, DiceCount> from {};
    const int count = tables.shrunkCount[hold];
    for (int k = 0; k < count; ++k)
        from[k] = work.best.data() + std::size_t(tables.shrunk[hold][k]) * work.width;
    switch (count) {
    case 1:
        takeBest<1>(own, from, out, work.lanes);
        break;
    case 2:
        takeBest<2>(own, from, out, work.lanes);
        break;
    case 3:
        takeBest<3>(own, from, out, work.lanes);
        break;
    case 4:
        takeBest<4>(own, from, out, work.lanes);
        break;
    default:
        takeBest<5>(own, from, out, work.lanes);
        break;
    }
}

// Another roll before the rolls of `work`: the holds are averages of the rolls, and each
// roll becomes the best of everything it can hold, itself included.
void rollAgain(SpreadWork &work)
{
    const int width = work.width;
    averageHolds(work.holds.data(), work.rolls.data(), width);
    std::copy_n(work.holds.data(), width, work.best.data());
    for (int hold = 1; hold < FirstRoll; ++hold) {
        const std::size_t at = std::size_t(hold) * width;
        takeBestSmaller(work.holds.data() + at, hold, work.best.data() + at, work);
    }
    for (int roll = 0; roll < RollCount; ++roll) {
        const std::size_t at = std::size_t(roll) * width;
        takeBestSmaller(work.rolls.data() + at, FirstRoll + roll, work.nextRolls.data() + at, work);
    }
    work.rolls.swap(work.nextRolls);
}

void solveSet(const double *values, double *squares, CategorySet used, SpreadWork &work)
{
    double *row = squares + rowOf(used);
    if (used == AllCategories) {
        std::fill(row, row + UpperTotals, 0.0);
        return;
    }
    const int first = firstDistinctUpperTotal(used);
    // An even number of lanes, so every lane runs on vectors: the last total twice when
    // need be, which works out the same value twice.
    std::vector<int> totals = solvedUpperTotals(used);
    if (totals.size() % 2 != 0)
        totals.push_back(totals.back());
    work.setTotals(std::move(totals));
    scoreRolls(values, squares, used, work);
    // The last roll, then the second.
    rollAgain(work);
    rollAgain(work);

    std::fill(row + first, row + UpperTotals, NotANumber);
    const HoldTables &tables = holdTables();
    const int lanes = work.lanes;
    for (int i = 0; i < lanes; ++i) {
        double start = 0.0;
        for (int roll = 0; roll < RollCount; ++roll)
            start += tables.probability[roll] * work.rolls[std::size_t(roll) * work.width + lanes + i];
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
