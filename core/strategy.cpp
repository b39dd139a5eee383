#include "core/strategy.h"

#include "core/rollanalysis.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <bit>
#include <bitset>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace {

constexpr int Faces = 6;
// Every multiset of 0-5 dice ("a hold"), ordered by size, so the 252 rolls of five come last.
constexpr int HoldCount = 462;
constexpr int RollCount = 252;
constexpr int FirstRoll = HoldCount - RollCount;
static_assert(FirstRoll == TurnPlan::PartialHoldCount);
// A hold's face counts (each 0-5) read as a number in base 6.
constexpr int CountCodes = 6 * 6 * 6 * 6 * 6 * 6;
constexpr int UpperTotals = StrategyTable::UpperTotals;
constexpr int TopUpperTotal = UpperTotals - 1;
constexpr double OneSixth = 1.0 / Faces;
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

using FaceCounts = std::array<quint8, Faces>;

int countCode(const FaceCounts &counts)
{
    int code = 0;
    for (int face = Faces - 1; face >= 0; --face)
        code = code * 6 + counts[face];
    return code;
}

// The roll analysis of the game, by category number.
std::array<int, CategoryCount> analyzedScores(const Dice &dice)
{
    std::array<QString, DiceCount> texts;
    for (int die = 0; die < DiceCount; ++die)
        texts[die] = QString::number(dice[die]);
    PotentialScores potential;
    analyzeDice(texts, potential);

    std::array<int, CategoryCount> scores {};
    for (int upper = 0; upper < UpperCategoryCount; ++upper)
        scores[upperCategory(upper)] = potential.UpperValue[upper];
    for (int lower = 0; lower < LowerCategoryCount; ++lower)
        scores[lowerCategory(lower)] = potential.LowerValue[lower];
    return scores;
}

// Everything about holds and rolls that does not depend on the card, worked out once.
struct HoldTables
{
    std::array<FaceCounts, HoldCount> counts {};
    // The hold with one more die of each face, for holds of fewer than five dice.
    std::array<std::array<qint16, Faces>, FirstRoll> grown {};
    // The holds with one die fewer, one for each face the hold shows.
    std::array<std::array<qint16, DiceCount>, HoldCount> shrunk {};
    std::array<quint8, HoldCount> shrunkCount {};
    // The chance of each roll of five dice.
    std::array<double, RollCount> probability {};
    std::array<std::array<quint8, CategoryCount>, RollCount> scores {};
    std::vector<qint16> holdByCode = std::vector<qint16>(CountCodes, -1);
};

HoldTables makeHoldTables()
{
    HoldTables tables;
    int hold = 0;
    // The holds of each size as non-decreasing face sequences, in lexical order.
    for (int size = 0; size <= DiceCount; ++size) {
        std::array<int, DiceCount> faces {};
        faces.fill(0);
        while (true) {
            FaceCounts counts {};
            for (int i = 0; i < size; ++i)
                ++counts[faces[i]];
            tables.counts[hold] = counts;
            tables.holdByCode[countCode(counts)] = qint16(hold);
            ++hold;

            int last = size - 1;
            while (last >= 0 && faces[last] == Faces - 1)
                --last;
            if (last < 0)
                break;
            ++faces[last];
            for (int i = last + 1; i < size; ++i)
                faces[i] = faces[last];
        }
    }

    for (int h = 0; h < HoldCount; ++h) {
        const FaceCounts &counts = tables.counts[h];
        for (int face = 0; face < Faces; ++face) {
            FaceCounts changed = counts;
            if (h < FirstRoll) {
                ++changed[face];
                tables.grown[h][face] = tables.holdByCode[countCode(changed)];
                --changed[face];
            }
            if (counts[face] > 0) {
                --changed[face];
                tables.shrunk[h][tables.shrunkCount[h]++] = tables.holdByCode[countCode(changed)];
            }
        }
    }

    constexpr std::array<int, 6> factorial { 1, 1, 2, 6, 24, 120 };
    for (int roll = 0; roll < RollCount; ++roll) {
        const FaceCounts &counts = tables.counts[FirstRoll + roll];
        int orders = factorial[DiceCount];
        Dice dice {};
        int die = 0;
        for (int face = 0; face < Faces; ++face) {
            orders /= factorial[counts[face]];
            for (int k = 0; k < counts[face]; ++k)
                dice[die++] = face + 1;
        }
        tables.probability[roll] = orders / 7776.0;
        const std::array<int, CategoryCount> scores = analyzedScores(dice);
        for (int category = 0; category < CategoryCount; ++category)
            tables.scores[roll][category] = quint8(scores[category]);
    }
    return tables;
}

const HoldTables &holdTables()
{
    static const HoldTables tables = makeHoldTables();
    return tables;
}

// The hold of the dice at the positions set in mask.
int holdIndex(const Dice &dice, unsigned mask)
{
    FaceCounts counts {};
    for (int die = 0; die < DiceCount; ++die) {
        if (mask & (1u << die))
            ++counts[dice[die] - 1];
    }
    return holdTables().holdByCode[countCode(counts)];
}

// The ways to hold fewer than five dice, as masks of die positions, larger holds first:
// among choices of equal value the one that rolls fewer dice then leads.
constexpr std::array<quint8, 31> partialHoldsBySize = [] {
    std::array<quint8, 31> masks {};
    std::size_t next = 0;
    for (int size = DiceCount - 1; size >= 0; --size) {
        for (unsigned mask = 0; mask < (1u << DiceCount) - 1; ++mask) {
            if (std::popcount(mask) == size)
                masks[next++] = quint8(mask);
        }
    }
    return masks;
}();

int rollIndex(const Dice &dice)
{
    return holdIndex(dice, (1u << DiceCount) - 1) - FirstRoll;
}

std::size_t rowOf(CategorySet used)
{
    return std::size_t(used) * UpperTotals;
}

// The bonus is earned by the upper score that brings the upper total to the threshold.
int bonusEarned(int upperTotal, int upperScore)
{
    return upperTotal < UpperBonusThreshold && upperTotal + upperScore >= UpperBonusThreshold ? UpperBonus : 0;
}

// The points to come after scoring `score` in an upper category from upper total
// `upperTotal`: the score, the bonus if this score earns it, and the value of the card
// after it (`next` is that card's row).
double afterUpperScore(const double *next, int upperTotal, int score)
{
    return score + bonusEarned(upperTotal, score) + next[std::min(upperTotal + score, TopUpperTotal)];
}

// The lowest upper total from which the bonus can still change anything for this set: from
// lower totals the open upper categories cannot reach the threshold, so these cards play
// exactly as a card that has the bonus already (and as one with no upper category open).
int firstDistinctUpperTotal(CategorySet used)
{
    int most = 0;
    for (int upper = 0; upper < UpperCategoryCount; ++upper) {
        if (!(used & categoryBit(upperCategory(upper))))
            most += DiceCount * (upper + 1);
    }
    return std::max(0, UpperBonusThreshold - most);
}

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

// Whether the table holds a value for the upper total of this set: every total a card can
// have, every total below the first distinct one (they share the top total's value), and
// the top total itself. Totals no card can have are skipped, which saves about two fifths
// of the work.
bool upperTotalKnown(CategorySet used, int upperTotal)
{
    static const std::array<quint64, 1 << UpperCategoryCount> reachable = makeReachableTotals();
    const unsigned upperUsed = used & ((1u << UpperCategoryCount) - 1);
    return upperTotal < firstDistinctUpperTotal(used) || upperTotal == TopUpperTotal
        || (reachable[upperUsed] & (quint64(1) << upperTotal));
}

// The arrays of one turn of one set of used categories, for several upper totals side by
// side ("lanes"): every row holds one value per lane, so the inner loops run along
// contiguous memory.
struct TurnWork
{
    // Makes one lane for each of the upper totals.
    void setTotals(const std::vector<int> &upperTotals)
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
            const int face = category + 1;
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

// A hold of fewer than five dice is worth the average of the holds one die larger, one for
// each face the next die can show: working down from the rolls gives every hold's value.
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

// One turn of the set for the upper totals of the work's lanes; the values of the cards
// after this turn must be in `values`.
void evaluateTurn(const double *values, CategorySet used, TurnWork &work)
{
    const int lanes = work.lanes;
    scoreRolls(values, used, work);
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
    std::vector<int> totals;
    for (int upperTotal = first; upperTotal < TopUpperTotal; ++upperTotal) {
        if (upperTotalKnown(used, upperTotal))
            totals.push_back(upperTotal);
    }
    // The top total also stands for every total below the first distinct one.
    totals.push_back(TopUpperTotal);
    work.setTotals(totals);
    evaluateTurn(values, used, work);

    std::fill(row + first, row + UpperTotals, NotANumber);
    for (int i = 0; i < work.lanes; ++i)
        row[totals[i]] = work.start[i];
    std::fill(row, row + first, row[TopUpperTotal]);
}

} // namespace

bool validDice(const Dice &dice)
{
    return std::all_of(dice.begin(), dice.end(), [](int value) { return value >= 1 && value <= Faces; });
}

std::array<int, CategoryCount> categoryScores(const Dice &dice)
{
    std::array<int, CategoryCount> scores {};
    if (!validDice(dice))
        return scores;
    const auto &rollScores = holdTables().scores[rollIndex(dice)];
    std::copy(rollScores.begin(), rollScores.end(), scores.begin());
    return scores;
}

CardState cardState(const PlayerRecord &player)
{
    CardState card;
    int lowerTotal = 0;
    for (int i = 0; i < UpperCategoryCount; ++i) {
        if (!isCategoryOpen(player, { Section::Upper, i }))
            card.used |= categoryBit(upperCategory(i));
        card.upperTotal += player.UpperScore[i];
    }
    for (int i = 0; i < LowerCategoryCount; ++i) {
        if (!isCategoryOpen(player, { Section::Lower, i }))
            card.used |= categoryBit(lowerCategory(i));
        lowerTotal += player.LowerScore[i];
    }
    card.points = card.upperTotal + upperBonus(card.upperTotal) + lowerTotal;
    return card;
}

CardState afterScoring(const CardState &card, int category, int score)
{
    CardState after = card;
    if (category < 0 || category >= CategoryCount)
        return after;
    after.used |= categoryBit(category);
    after.points += score;
    if (isUpperCategory(category)) {
        after.points += bonusEarned(card.upperTotal, score);
        after.upperTotal += score;
    }
    return after;
}

double TurnPlan::expectedTotal() const
{
    return m_card.points + m_startValue;
}

double TurnPlan::valueOfScoring(int category, int rollIndex) const
{
    const HoldTables &tables = holdTables();
    if (isUpperCategory(category))
        return m_afterUpper[category][tables.counts[FirstRoll + rollIndex][category]];
    return tables.scores[rollIndex][category] + m_afterLower[category - UpperCategoryCount];
}

double TurnPlan::valueOfScoringNow(int rollIndex) const
{
    double best = -1.0;
    for (int category = 0; category < CategoryCount; ++category) {
        if (!(m_card.used & categoryBit(category)))
            best = std::max(best, valueOfScoring(category, rollIndex));
    }
    return best;
}

std::vector<HoldChoice> TurnPlan::holdChoicesInOrder(const Dice &dice, int rollNumber) const
{
    std::vector<HoldChoice> choices;
    if (!m_valid || (rollNumber != 1 && rollNumber != 2) || !validDice(dice))
        return choices;

    HoldChoice scoreNow;
    scoreNow.held.fill(true);
    scoreNow.scoreNow = true;
    scoreNow.expectedTotal = m_card.points + valueOfScoringNow(rollIndex(dice));
    choices.push_back(scoreNow);

    const auto &holdValues = rollNumber == 1 ? m_holdTwoRolls : m_holdLastRoll;
    std::bitset<PartialHoldCount> seen;
    for (const unsigned mask : partialHoldsBySize) {
        const int hold = holdIndex(dice, mask);
        if (seen.test(hold))
            continue;
        seen.set(hold);
        HoldChoice choice;
        for (int die = 0; die < DiceCount; ++die)
            choice.held[die] = mask & (1u << die);
        choice.expectedTotal = m_card.points + holdValues[hold];
        choices.push_back(choice);
    }
    return choices;
}

std::vector<HoldChoice> TurnPlan::holdChoices(const Dice &dice, int rollNumber) const
{
    std::vector<HoldChoice> choices = holdChoicesInOrder(dice, rollNumber);
    std::stable_sort(choices.begin(), choices.end(),
        [](const HoldChoice &a, const HoldChoice &b) { return a.expectedTotal > b.expectedTotal; });
    return choices;
}

HoldChoice TurnPlan::bestHold(const Dice &dice, int rollNumber) const
{
    const std::vector<HoldChoice> choices = holdChoicesInOrder(dice, rollNumber);
    if (choices.empty()) {
        HoldChoice none;
        none.expectedTotal = NotANumber;
        return none;
    }
    // The first of the best, as holdChoices sorts them.
    return *std::max_element(choices.begin(), choices.end(),
        [](const HoldChoice &a, const HoldChoice &b) { return a.expectedTotal < b.expectedTotal; });
}

std::vector<CategoryChoice> TurnPlan::categoryChoices(const Dice &dice) const
{
    std::vector<CategoryChoice> choices;
    if (!m_valid || !validDice(dice))
        return choices;
    const int roll = rollIndex(dice);
    for (int category = 0; category < CategoryCount; ++category) {
        if (m_card.used & categoryBit(category))
            continue;
        CategoryChoice choice;
        choice.category = category;
        choice.score = holdTables().scores[roll][category];
        choice.expectedTotal = m_card.points + valueOfScoring(category, roll);
        choices.push_back(choice);
    }
    std::stable_sort(choices.begin(), choices.end(),
        [](const CategoryChoice &a, const CategoryChoice &b) { return a.expectedTotal > b.expectedTotal; });
    return choices;
}

CategoryChoice TurnPlan::bestCategory(const Dice &dice) const
{
    const std::vector<CategoryChoice> choices = categoryChoices(dice);
    return choices.empty() ? CategoryChoice {} : choices.front();
}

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

TurnPlan StrategyTable::turnPlan(const CardState &card) const
{
    TurnPlan plan;
    plan.m_card = card;
    plan.m_card.used &= AllCategories;
    const CategorySet used = plan.m_card.used;
    plan.m_startValue = stateValue(used, card.upperTotal);
    // Not a number for a set not solved and for an upper total no card can have.
    if (used == AllCategories || std::isnan(plan.m_startValue))
        return plan;

    const int upperTotal = std::clamp(card.upperTotal, 0, TopUpperTotal);
    TurnWork work;
    work.setTotals({ upperTotal });
    evaluateTurn(m_values.data(), used, work);

    for (int category = 0; category < CategoryCount; ++category) {
        if (used & categoryBit(category))
            continue;
        const double *next = m_values.data() + rowOf(used | categoryBit(category));
        if (isUpperCategory(category)) {
            for (int count = 0; count <= DiceCount; ++count)
                plan.m_afterUpper[category][count] = afterUpperScore(next, upperTotal, count * (category + 1));
        } else {
            plan.m_afterLower[category - UpperCategoryCount] = next[upperTotal];
        }
    }
    std::copy_n(work.holdLastRoll.begin(), FirstRoll, plan.m_holdLastRoll.begin());
    std::copy_n(work.holdTwoRolls.begin(), FirstRoll, plan.m_holdTwoRolls.begin());
    plan.m_valid = true;
    return plan;
}

std::optional<StrategyTable> computeStrategyTable(const StrategyOptions &options)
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
    std::vector<double> values(StrategyTable::StateCount, NotANumber);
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
            TurnWork turn;
            for (std::size_t i = next++; i < sets.size(); i = next++) {
                if (options.stop.stop_requested())
                    return;
                solveSet(values.data(), sets[i], turn);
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
            return std::nullopt;
    }
    report(true);
    return StrategyTable::fromValues(std::move(values));
}
