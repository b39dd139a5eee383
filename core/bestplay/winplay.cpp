#include "core/bestplay/winplay.h"

#include "core/bestplay/strategysolve.h"

#include <algorithm>
#include <bit>
#include <cmath>

using namespace solver;

namespace {

// A card with this many turns left, or one, has the chances of its final total worked out
// exactly; one with more, a spread.
constexpr int ExactTurns = 2;

int turnsLeft(const CardState &card)
{
    return CategoryCount - std::popcount(unsigned(card.used & AllCategories));
}

int totalIndex(double total)
{
    return int(std::clamp(std::lround(total), 0L, long(MostFinalTotal)));
}

// The score of the roll in the category with the upper bonus it earns.
int gained(const CardState &card, int roll, int category)
{
    const int score = holdTables().scores[roll][category];
    return isUpperCategory(category) ? score + bonusEarned(card.upperTotal, score) : score;
}

int onlyOpenCategory(const CardState &card)
{
    return std::countr_zero(unsigned(~card.used & AllCategories));
}

Dice diceOfRoll(int roll)
{
    const FaceCounts &counts = holdTables().counts[FirstRoll + roll];
    Dice dice {};
    int die = 0;
    for (int face = 0; face < Faces; ++face) {
        for (int n = 0; n < counts[face]; ++n)
            dice[die++] = face + 1;
    }
    return dice;
}

unsigned maskOf(const std::array<bool, 5> &held)
{
    unsigned mask = 0;
    for (int die = 0; die < DiceCount; ++die)
        mask |= held[die] ? 1u << die : 0u;
    return mask;
}

// Calls take(total, chance) for the whole totals of a normal spread around `mean`, each
// total taking the chance of the interval half a point either side of it; the tails go to
// the first and last totals taken. The spread is not cut to the totals the card can reach:
// played out, a spread cut there (and shared out again) won fewer games than this one, as
// its mean rises above the card's expected final total.
template <typename Take> void spreadNormally(double mean, double variance, Take take)
{
    const double sigma = std::sqrt(std::max(variance, 0.0));
    if (!(sigma > 1e-6)) {
        take(totalIndex(mean), 1.0);
        return;
    }
    const int from = totalIndex(std::floor(mean - 8 * sigma));
    const int to = totalIndex(std::ceil(mean + 8 * sigma));
    double below = 0.0;
    for (int total = from; total <= to; ++total) {
        const double upTo = total == to ? 1.0 : 0.5 * std::erfc((mean - (total + 0.5)) / (sigma * M_SQRT2));
        take(total, upTo - below);
        below = upTo;
    }
}

// The most a roll scores in each category.
const std::array<int, CategoryCount> &mostScores()
{
    static const std::array<int, CategoryCount> most = [] {
        std::array<int, CategoryCount> scores {};
        for (int roll = 0; roll < RollCount; ++roll) {
            for (int category = 0; category < CategoryCount; ++category)
                scores[category] = std::max(scores[category], int(holdTables().scores[roll][category]));
        }
        return scores;
    }();
    return most;
}

// By final total of one's own: the chance of ending above the rival, ties counting half.
std::vector<double> winUtility(const TotalChances &rival)
{
    std::vector<double> utility(MostFinalTotal + 1);
    double below = 0.0;
    for (int total = 0; total <= MostFinalTotal; ++total) {
        utility[total] = below + 0.5 * rival[total];
        below += rival[total];
    }
    return utility;
}

// The chances of the final total of a card with one or two turns left, played by best play:
// each final total within the card's reach is a lane of its own, worth at each roll that ends
// the turn the chance of ending at that total once best play has scored the roll (1 or 0
// on the last turn), and the lanes follow the plan's choices back to the turn's start.
TotalChances lastTurnsChances(const StrategyTable &table, const CardState &card)
{
    const TurnPlan plan = table.turnPlan(card);
    if (!plan.isValid())
        return {};
    const HoldTables &tables = holdTables();
    const int lowest = totalIndex(card.points);
    const int lanes = std::max(lowest, highestFinalTotal(card)) - lowest + 1;

    TurnWork work;
    work.setTotals(std::vector<int>(lanes, 0));
    std::fill(work.rolls.begin(), work.rolls.end(), 0.0);
    // The chances after each score of the card with one turn left that a roll leads to.
    std::vector<std::pair<CardState, TotalChances>> after;
    for (int roll = 0; roll < RollCount; ++roll) {
        const CategoryChoice best = plan.bestCategory(diceOfRoll(roll));
        const CardState next = ::afterScoring(card, best.category, best.score);
        double *lane = work.rolls.data() + std::size_t(roll) * lanes;
        if (turnsLeft(next) == 0) {
            lane[std::clamp(totalIndex(next.points) - lowest, 0, lanes - 1)] = 1.0;
            continue;
        }
        auto known = std::find_if(after.begin(), after.end(), [&](const auto &entry) {
            return entry.first.used == next.used && entry.first.points == next.points
                && entry.first.upperTotal == next.upperTotal;
        });
        if (known == after.end())
            known = after.insert(after.end(), { next, lastTurnsChances(table, next) });
        if (known->second.empty())
            return {};
        for (int total = 0; total < lanes; ++total)
            lane[total] = known->second[lowest + total];
    }

    // Roll by roll, what the plan does with it: score it, or hold and roll again.
    const auto follow = [&](int rollNumber, const std::vector<double> &rolls, const std::vector<double> &holds,
                            double *out, int roll) {
        const Dice dice = diceOfRoll(roll);
        const HoldChoice choice = plan.bestHold(dice, rollNumber);
        const double *from = choice.scoreNow ? rolls.data() + std::size_t(roll) * lanes
                                             : holds.data() + std::size_t(holdIndex(dice, maskOf(choice.held))) * lanes;
        std::copy_n(from, lanes, out);
    };
    averageHolds(work.holdLastRoll.data(), work.rolls.data(), lanes);
    std::vector<double> second(work.rolls.size());
    for (int roll = 0; roll < RollCount; ++roll)
        follow(2, work.rolls, work.holdLastRoll, second.data() + std::size_t(roll) * lanes, roll);
    averageHolds(work.holdTwoRolls.data(), second.data(), lanes);

    TotalChances chances(MostFinalTotal + 1, 0.0);
    std::vector<double> first(lanes);
    for (int roll = 0; roll < RollCount; ++roll) {
        follow(1, second, work.holdTwoRolls, first.data(), roll);
        for (int lane = 0; lane < lanes; ++lane)
            chances[lowest + lane] += tables.probability[roll] * first[lane];
    }
    return chances;
}

// Sorts choices by their chance of winning, best first; choices whose chances differ only
// by rounding keep their order (by expected final total).
template <typename Choice> void sortByChance(std::vector<Choice> &choices)
{
    std::stable_sort(choices.begin(), choices.end(), [](const Choice &a, const Choice &b) {
        return std::llround(a.winChance * 1e12) > std::llround(b.winChance * 1e12);
    });
}

} // namespace

int highestFinalTotal(const CardState &card)
{
    int highest = card.points;
    int upper = card.upperTotal;
    for (int category = 0; category < CategoryCount; ++category) {
        if (card.used & categoryBit(category))
            continue;
        highest += mostScores()[category];
        if (isUpperCategory(category))
            upper += mostScores()[category];
    }
    if (card.upperTotal < UpperBonusThreshold && upper >= UpperBonusThreshold)
        highest += UpperBonus;
    return highest;
}

Decided decidedAgainst(const CardState &card, const std::vector<CardState> &others)
{
    if (others.empty())
        return Decided::No;
    bool won = true;
    for (const CardState &other : others) {
        if (other.points > highestFinalTotal(card))
            return Decided::Lost;
        won = won && card.points > highestFinalTotal(other);
    }
    return won ? Decided::Won : Decided::No;
}

TotalChances finalTotalChances(const StrategyTable &table, const SpreadTable &spread, const CardState &card)
{
    const int left = turnsLeft(card);
    if (left == 1 || left == ExactTurns)
        return lastTurnsChances(table, card);
    TotalChances chances(MostFinalTotal + 1, 0.0);
    if (left == 0) {
        chances[totalIndex(card.points)] = 1.0;
        return chances;
    }
    const double mean = table.expectedFinalTotal(card);
    const double variance = spread.finalVariance(table, card);
    if (std::isnan(mean) || std::isnan(variance))
        return {};
    spreadNormally(mean, variance, [&](int total, double chance) { chances[total] += chance; });
    return chances;
}

int strongestCard(const StrategyTable &table, const std::vector<CardState> &cards)
{
    int strongest = -1;
    double highest = -1.0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const double expected = table.expectedFinalTotal(cards[i]);
        if (expected > highest) {
            highest = expected;
            strongest = int(i);
        }
    }
    return strongest;
}

WinPlan::WinPlan(
    const StrategyTable &table, const SpreadTable &spread, const CardState &card, const TotalChances &rival)
    : m_card(card)
{
    m_card.used &= AllCategories;
    m_plan = table.turnPlan(m_card);
    const int left = turnsLeft(m_card);
    if (!m_plan.isValid() || left == 0 || rival.size() != std::size_t(MostFinalTotal + 1))
        return;
    const std::vector<double> utility = winUtility(rival);
    const HoldTables &tables = holdTables();

    // Every score a roll can make in an open category, and the card it leads to.
    struct After
    {
        int category;
        int score;
        CardState card;
    };
    std::vector<After> afters;
    for (auto &row : m_after)
        row.fill(NotANumber);
    for (int category = 0; category < CategoryCount; ++category) {
        if (m_card.used & categoryBit(category))
            continue;
        std::array<bool, 51> seen {};
        for (int roll = 0; roll < RollCount; ++roll) {
            const int score = tables.scores[roll][category];
            if (!seen[score]) {
                seen[score] = true;
                afters.push_back({ category, score, ::afterScoring(m_card, category, score) });
            }
        }
    }

    if (left == 1) {
        for (const After &after : afters)
            m_after[after.category][after.score] = utility[totalIndex(after.card.points)];
    } else if (left == 2) {
        // The last turn of each card a score leads to, worked out exactly, all at once: a
        // lane for each, worth the chance of winning with each roll at its end.
        const int lanes = int(afters.size());
        TurnWork work;
        work.setTotals(std::vector<int>(lanes, 0));
        for (int lane = 0; lane < lanes; ++lane) {
            const CardState &next = afters[lane].card;
            const int last = onlyOpenCategory(next);
            for (int roll = 0; roll < RollCount; ++roll)
                work.rolls[std::size_t(roll) * lanes + lane]
                    = utility[totalIndex(next.points + gained(next, roll, last))];
        }
        playRolls(work);
        for (int lane = 0; lane < lanes; ++lane)
            m_after[afters[lane].category][afters[lane].score] = work.start[lane];
    } else {
        for (const After &after : afters) {
            const double mean = table.expectedFinalTotal(after.card);
            const double variance = spread.finalVariance(table, after.card);
            if (std::isnan(mean) || std::isnan(variance))
                return;
            double chance = 0.0;
            spreadNormally(mean, variance, [&](int total, double p) { chance += p * utility[total]; });
            m_after[after.category][after.score] = chance;
        }
    }

    // This turn: each roll at its end scored in the category of the best chance.
    TurnWork work;
    work.setTotals({ 0 });
    m_scoreNow.resize(RollCount);
    for (int roll = 0; roll < RollCount; ++roll) {
        double best = -1.0;
        for (int category = 0; category < CategoryCount; ++category) {
            if (!(m_card.used & categoryBit(category)))
                best = std::max(best, m_after[category][tables.scores[roll][category]]);
        }
        m_scoreNow[roll] = best;
        work.rolls[roll] = best;
    }
    playRolls(work);
    m_holdLastRoll.assign(work.holdLastRoll.begin(), work.holdLastRoll.begin() + FirstRoll);
    m_holdTwoRolls.assign(work.holdTwoRolls.begin(), work.holdTwoRolls.begin() + FirstRoll);
    m_start = work.start[0];
    m_valid = true;
}

double WinPlan::chanceAfter(int category, int score) const
{
    return m_after[category][std::clamp(score, 0, 50)];
}

std::vector<WinHold> WinPlan::holdChoices(const Dice &dice, int rollNumber) const
{
    std::vector<WinHold> choices;
    if (!m_valid)
        return choices;
    const std::vector<double> &holds = rollNumber == 1 ? m_holdTwoRolls : m_holdLastRoll;
    for (const HoldChoice &choice : m_plan.holdChoices(dice, rollNumber)) {
        WinHold hold;
        hold.held = choice.held;
        hold.scoreNow = choice.scoreNow;
        hold.expectedTotal = choice.expectedTotal;
        hold.winChance = choice.scoreNow ? m_scoreNow[rollIndex(dice)] : holds[holdIndex(dice, maskOf(choice.held))];
        choices.push_back(hold);
    }
    sortByChance(choices);
    return choices;
}

std::vector<WinCategory> WinPlan::categoryChoices(const Dice &dice) const
{
    std::vector<WinCategory> choices;
    if (!m_valid)
        return choices;
    for (const CategoryChoice &choice : m_plan.categoryChoices(dice)) {
        WinCategory category;
        category.category = choice.category;
        category.score = choice.score;
        category.expectedTotal = choice.expectedTotal;
        category.winChance = chanceAfter(choice.category, choice.score);
        choices.push_back(category);
    }
    sortByChance(choices);
    return choices;
}
