#include "core/bestplay/strategysolve.h"

#include <QtGlobal>

#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

namespace solver {

namespace {

constexpr double OneSixth = 1.0 / Faces;

} // namespace

int firstDistinctUpperTotal(CategorySet used)
{
    int most = 0;
    for (int upper = 0; upper < UpperCategoryCount; ++upper) {
        if (!(used & categoryBit(upperCategory(upper))))
            most += DiceCount * (upper + 1);
    }
    return std::max(0, UpperBonusThreshold - most);
}

namespace {

// The upper totals a card can have, by its used upper categories (bits 0-5): each used
// category scored 0-5 dice of its face, and totals from the threshold on count as the
// threshold.
std::array<quint64, 1 << UpperCategoryCount> makeReachableTotals()
{
    std::array<quint64, 1 << UpperCategoryCount> reachable {};
    for (unsigned upperUsed = 0; upperUsed < reachable.size(); ++upperUsed) {
        quint64 totals = 1;
        for (int upper = 0; upper < UpperCategoryCount; ++upper) {
            if (!(upperUsed & (1u << upper)))
                continue;
            quint64 more = 0;
            for (int total = 0; total < UpperTotals; ++total) {
                if (!(totals & (quint64(1) << total)))
                    continue;
                for (int count = 0; count <= DiceCount; ++count)
                    more |= quint64(1) << std::min(total + count * (upper + 1), TopUpperTotal);
            }
            totals = more;
        }
        reachable[upperUsed] = totals;
    }
    return reachable;
}

} // namespace

// Totals no card can have are skipped, which saves about two fifths of the work.
bool upperTotalKnown(CategorySet used, int upperTotal)
{
    static const std::array<quint64, 1 << UpperCategoryCount> reachable = makeReachableTotals();
    const unsigned upperUsed = used & ((1u << UpperCategoryCount) - 1);
    return upperTotal < firstDistinctUpperTotal(used) || upperTotal == TopUpperTotal
        || (reachable[upperUsed] & (quint64(1) << upperTotal));
}

void TurnWork::setTotals(const std::vector<int> &upperTotals)
{
    totals = upperTotals;
    lanes = int(totals.size());
    rolls.resize(std::size_t(RollCount) * lanes);
    holdLastRoll.resize(std::size_t(FirstRoll) * lanes);
    holdTwoRolls.resize(std::size_t(FirstRoll) * lanes);
    best.resize(std::size_t(FirstRoll) * lanes);
    upperScored.resize(std::size_t(UpperCategoryCount) * (DiceCount + 1) * lanes);
    afterLower.resize(std::size_t(LowerCategoryCount) * lanes);
    anyZero.resize(lanes);
    start.resize(lanes);
}

namespace {

// The best way to score each roll after the last roll: its best open category plus the
// value of the card after it.
void scoreRolls(const double *values, CategorySet used, TurnWork &work)
{
    const HoldTables &tables = holdTables();
    const int lanes = work.lanes;
    const int *totals = work.totals.data();

    std::array<int, UpperCategoryCount> openUpper {};
    int upperOpen = 0;
    std::array<int, LowerCategoryCount> openLower {};
    std::array<const double *, LowerCategoryCount> afterLower {};
    int lowerOpen = 0;
    for (int category = 0; category < CategoryCount; ++category) {
        if (used & categoryBit(category))
            continue;
        const double *next = values + rowOf(used | categoryBit(category));
        if (isUpperCategory(category)) {
            // An upper score depends on the roll only through the count of its face.
            const int face = cardCategory(category).index + 1;
            for (int count = 0; count <= DiceCount; ++count) {
                double *out = work.upperScored.data() + (upperOpen * (DiceCount + 1) + count) * lanes;
                for (int i = 0; i < lanes; ++i)
                    out[i] = afterUpperScore(next, totals[i], count * face);
            }
            openUpper[upperOpen++] = category;
        } else {
            // A lower score leaves the upper total as it is.
            double *after = work.afterLower.data() + lowerOpen * lanes;
            for (int i = 0; i < lanes; ++i)
                after[i] = next[totals[i]];
            openLower[lowerOpen] = category;
            afterLower[lowerOpen++] = after;
        }
    }

    // Scoring 0 somewhere is open to every roll, and a category that scores more is never
    // worth less than scoring 0 in it, since a higher upper total never hurts. So each roll
    // starts from the best place for a 0 and only its scoring categories are tried.
    double *anyZero = work.anyZero.data();
    std::fill(anyZero, anyZero + lanes, -1.0);
    for (int j = 0; j < upperOpen; ++j) {
        const double *scored = work.upperScored.data() + j * (DiceCount + 1) * lanes;
        for (int i = 0; i < lanes; ++i)
            anyZero[i] = std::max(anyZero[i], scored[i]);
    }
    for (int j = 0; j < lowerOpen; ++j) {
        const double *next = afterLower[j];
        for (int i = 0; i < lanes; ++i)
            anyZero[i] = std::max(anyZero[i], next[i]);
    }

    for (int roll = 0; roll < RollCount; ++roll) {
        double *row = work.rolls.data() + roll * lanes;
        std::copy(anyZero, anyZero + lanes, row);
        const FaceCounts &counts = tables.counts[FirstRoll + roll];
        for (int j = 0; j < upperOpen; ++j) {
            const int count = counts[openUpper[j]];
            if (count == 0)
                continue;
            const double *scored = work.upperScored.data() + (j * (DiceCount + 1) + count) * lanes;
            for (int i = 0; i < lanes; ++i)
                row[i] = std::max(row[i], scored[i]);
        }
        for (int j = 0; j < lowerOpen; ++j) {
            const double score = tables.scores[roll][openLower[j]];
            if (score == 0)
                continue;
            const double *next = afterLower[j];
            for (int i = 0; i < lanes; ++i)
                row[i] = std::max(row[i], score + next[i]);
        }
    }
}

} // namespace

void averageHolds(double *holds, const double *rolls, int lanes)
{
    const HoldTables &tables = holdTables();
    for (int hold = FirstRoll - 1; hold >= 0; --hold) {
        std::array<const double *, Faces> from {};
        for (int face = 0; face < Faces; ++face) {
            const int grown = tables.grown[hold][face];
            from[face] = grown >= FirstRoll ? rolls + (grown - FirstRoll) * lanes : holds + grown * lanes;
        }
        const double *a = from[0], *b = from[1], *c = from[2], *d = from[3], *e = from[4], *f = from[5];
        double *out = holds + hold * lanes;
        for (int i = 0; i < lanes; ++i)
            out[i] = (a[i] + b[i] + c[i] + d[i] + e[i] + f[i]) * OneSixth;
    }
}

namespace {

template <int Count>
void takeBest(const double *own, const std::array<const double *, DiceCount> &from, double *out, int lanes)
{
    for (int i = 0; i < lanes; ++i) {
        double best = own[i];
        for (int k = 0; k < Count; ++k)
            best = std::max(best, from[k][i]);
        out[i] = best;
    }
}

// out = the better of own and the best within each hold one die smaller than `hold`.
void takeBestSmaller(const double *own, int hold, double *out, const double *best, int lanes)
{
    const HoldTables &tables = holdTables();
    std::array<const double *, DiceCount> from {};
    const int count = tables.shrunkCount[hold];
    for (int k = 0; k < count; ++k)
        from[k] = best + tables.shrunk[hold][k] * lanes;
    // One pass for each number of faces, so every value is loaded and stored once.
    switch (count) {
    case 1:
        takeBest<1>(own, from, out, lanes);
        break;
    case 2:
        takeBest<2>(own, from, out, lanes);
        break;
    case 3:
        takeBest<3>(own, from, out, lanes);
        break;
    case 4:
        takeBest<4>(own, from, out, lanes);
        break;
    default:
        takeBest<5>(own, from, out, lanes);
        break;
    }
}

// Replaces each roll's value by the best over everything it can hold, itself included:
// the best hold within a set of dice is either the whole set or the best within it less
// one die, so working up from no dice visits every hold once.
void holdBest(const double *holds, TurnWork &work)
{
    const int lanes = work.lanes;
    double *best = work.best.data();
    std::copy(holds, holds + lanes, best);
    for (int hold = 1; hold < FirstRoll; ++hold)
        takeBestSmaller(holds + hold * lanes, hold, best + hold * lanes, best, lanes);
    for (int roll = 0; roll < RollCount; ++roll) {
        double *row = work.rolls.data() + roll * lanes;
        takeBestSmaller(row, FirstRoll + roll, row, best, lanes);
    }
}

} // namespace

void evaluateTurn(const double *values, CategorySet used, TurnWork &work)
{
    scoreRolls(values, used, work);
    playRolls(work);
}

void playRolls(TurnWork &work)
{
    const int lanes = work.lanes;
    // Scoring at roll 2 is the same as holding all five dice, so the roll's own value
    // takes part as a hold.
    averageHolds(work.holdLastRoll.data(), work.rolls.data(), lanes);
    holdBest(work.holdLastRoll.data(), work);
    averageHolds(work.holdTwoRolls.data(), work.rolls.data(), lanes);
    holdBest(work.holdTwoRolls.data(), work);

    const HoldTables &tables = holdTables();
    std::fill(work.start.begin(), work.start.end(), 0.0);
    for (int roll = 0; roll < RollCount; ++roll) {
        const double chance = tables.probability[roll];
        const double *row = work.rolls.data() + roll * lanes;
        for (int i = 0; i < lanes; ++i)
            work.start[i] += chance * row[i];
    }
}

std::vector<int> solvedUpperTotals(CategorySet used)
{
    std::vector<int> totals;
    for (int upperTotal = firstDistinctUpperTotal(used); upperTotal < TopUpperTotal; ++upperTotal) {
        if (upperTotalKnown(used, upperTotal))
            totals.push_back(upperTotal);
    }
    totals.push_back(TopUpperTotal);
    return totals;
}

namespace {

// How many upper totals of the set are solved, a measure of its work.
int laneCount(CategorySet used)
{
    int lanes = 0;
    for (int upperTotal = firstDistinctUpperTotal(used); upperTotal < UpperTotals; ++upperTotal)
        lanes += upperTotalKnown(used, upperTotal);
    return lanes;
}

// Fills the row of one set; the rows of every set with one more category used are done.
void solveSet(double *values, CategorySet used, TurnWork &work)
{
    double *row = values + rowOf(used);
    if (used == AllCategories) {
        std::fill(row, row + UpperTotals, 0.0);
        return;
    }
    const int first = firstDistinctUpperTotal(used);
    const std::vector<int> totals = solvedUpperTotals(used);
    work.setTotals(totals);
    evaluateTurn(values, used, work);

    std::fill(row + first, row + UpperTotals, NotANumber);
    for (int i = 0; i < work.lanes; ++i)
        row[totals[i]] = work.start[i];
    std::fill(row, row + first, row[TopUpperTotal]);
}

} // namespace

} // namespace solver

using namespace solver;

StrategyTable::StrategyTable()
    : m_values(StateCount, NotANumber)
{
}

StrategyTable::StrategyTable(std::vector<double> values)
    : m_values(std::move(values))
{
}

std::optional<StrategyTable> StrategyTable::fromValues(std::vector<double> values)
{
    if (values.size() != std::size_t(StateCount))
        return std::nullopt;
    for (unsigned used = 0; used <= AllCategories; ++used) {
        const double *row = values.data() + rowOf(CategorySet(used));
        const bool solved = !std::isnan(row[TopUpperTotal]);
        for (int upperTotal = 0; upperTotal < UpperTotals; ++upperTotal) {
            const double value = row[upperTotal];
            const bool known = solved && upperTotalKnown(CategorySet(used), upperTotal);
            if (known ? !(value >= 0.0 && value <= MostPointsToCome) : !std::isnan(value))
                return std::nullopt;
        }
    }
    return StrategyTable(std::move(values));
}

double StrategyTable::stateValue(CategorySet used, int upperTotal) const
{
    const int total = std::clamp(upperTotal, 0, TopUpperTotal);
    return m_values[rowOf(used & AllCategories) + total];
}

double StrategyTable::expectedFinalTotal(const CardState &card) const
{
    return card.points + stateValue(card.used, card.upperTotal);
}

bool StrategyTable::isSolved(CategorySet used) const
{
    return !std::isnan(m_values[rowOf(used & AllCategories) + TopUpperTotal]);
}

bool solver::solveBackwards(
    const StrategyOptions &options, const std::function<std::function<void(CategorySet)>()> &makeSolver)
{
    const CategorySet start = options.startUsed & AllCategories;
    holdTables();

    // Sets by the number of categories used: each level needs only the level above it.
    std::array<std::vector<CategorySet>, CategoryCount + 1> levels;
    long long totalWork = 0;
    for (unsigned used = 0; used <= AllCategories; ++used) {
        if ((used & start) != start)
            continue;
        levels[std::popcount(used)].push_back(CategorySet(used));
        totalWork += laneCount(CategorySet(used));
    }

    const int threadCount
        = options.threads > 0 ? options.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<long long> done { 0 };
    double reported = -1.0;
    const auto report = [&](bool always) {
        if (!options.progress)
            return;
        const double fraction = double(done.load()) / double(totalWork);
        // A hundred steps are plenty for a progress bar.
        if (always || fraction - reported >= 0.01) {
            reported = fraction;
            options.progress(fraction);
        }
    };
    report(true);

    for (int level = CategoryCount; level >= 0; --level) {
        const std::vector<CategorySet> &sets = levels[level];
        if (sets.empty())
            continue;
        std::atomic<std::size_t> next { 0 };
        const auto work = [&](bool reporting) {
            const std::function<void(CategorySet)> solveSet = makeSolver();
            for (std::size_t i = next++; i < sets.size(); i = next++) {
                if (options.stop.stop_requested())
                    return;
                solveSet(sets[i]);
                done += laneCount(sets[i]);
                if (reporting)
                    report(false);
            }
        };
        // Joined when the level is done, also if the progress callback throws.
        std::vector<std::jthread> workers;
        for (int t = 1; t < threadCount && std::size_t(t) < sets.size(); ++t) {
            try {
                workers.emplace_back(work, false);
            } catch (const std::system_error &) {
                // Fewer threads only make it slower.
                break;
            }
        }
        work(true);
        workers.clear();
        if (options.stop.stop_requested())
            return false;
    }
    report(true);
    return true;
}

std::optional<StrategyTable> computeStrategyTable(const StrategyOptions &options)
{
    std::vector<double> values(StrategyTable::StateCount, NotANumber);
    const bool done = solveBackwards(options, [&values] {
        return
            [&values, work = std::make_shared<TurnWork>()](CategorySet used) { solveSet(values.data(), used, *work); };
    });
    if (!done)
        return std::nullopt;
    return StrategyTable::fromValues(std::move(values));
}
