/*
 * Works out one turn of best play for a card and answers questions about it. The plan is built by
 * evaluating the turn in a single lane and keeping the hold values and the values after each
 * score, so later questions are table lookups rather than new solves. Kept values are points still
 * to come, and the card's own points are added only when a choice or an expected total is handed
 * out. The choice lists come back empty until the plan is marked valid, which is the last step of
 * building it.
 */
#include "core/bestplay/strategysolve.h"

#include "core/rules/scoring.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>

using namespace solver;

namespace {

// The ways to hold fewer than five dice, as masks of die positions, larger holds first:
// among choices of equal value the one that rolls fewer dice then leads.
constexpr std::array<quint8, 31> partialHoldsBySize = [] {
    std::array<quint8, 31> masks {};
    std::size_t next = 0;
    for (int size = DiceCount - 1; size >= 0; --size) {
        // The bound of 31 leaves out the mask of all five dice, as keeping everything is the
        // separate choice to score now. The sizes give 5 + 10 + 10 + 5 + 1 masks, which fills the
        // array exactly, from mask 15 to mask 0.
        for (unsigned mask = 0; mask < (1u << DiceCount) - 1; ++mask) {
            if (std::popcount(mask) == size)
                masks[next++] = quint8(mask);
        }
    }
    return masks;
}();

} // namespace

CardState cardState(const PlayerRecord &player)
{
    CardState card;
    for (int category = 0; category < CategoryCount; ++category) {
        if (!isCategoryOpen(player, cardCategory(category)))
            card.used |= categoryBit(category);
    }
    const CardTotals totals = cardTotals(player);
    card.upperTotal = int(totals.upper);
    card.points = int(totals.grand);
    return card;
}

CardState afterScoring(const CardState &card, int category, int score)
{
    CardState after = card;
    if (!isCategory(category))
        return after;
    after.used |= categoryBit(category);
    after.points += score;
    if (isUpperCategory(category)) {
        // The bonus is judged from the upper total before this score, so it is added once, by the
        // score that crosses the threshold.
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
    const int index = cardCategory(category).index;
    // The upper values already contain the score and any bonus, while the lower ones hold only
    // what follows, so the score is added there.
    if (isUpperCategory(category))
        return m_afterUpper[index][tables.counts[FirstRoll + rollIndex][index]];
    return tables.scores[rollIndex][category] + m_afterLower[index];
}

double TurnPlan::valueOfScoringNow(int rollIndex) const
{
    // Lies below every real value, so the first open category replaces it; a valid plan has at
    // least one open.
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
    // Different masks can hold equal dice: with 4 4 1 2 6, masks 1 and 2 both keep a single four,
    // so only the first is listed.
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
        // Not a number compares false with everything, so callers must test for it explicitly.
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
    // Categories of equal value stay in category order, which makes the best category repeatable.
    std::stable_sort(choices.begin(), choices.end(),
        [](const CategoryChoice &a, const CategoryChoice &b) { return a.expectedTotal > b.expectedTotal; });
    return choices;
}

CategoryChoice TurnPlan::bestCategory(const Dice &dice) const
{
    const std::vector<CategoryChoice> choices = categoryChoices(dice);
    return choices.empty() ? CategoryChoice {} : choices.front();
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

    // The total indexes a table row, so it must stay within it; the plan's card keeps its own
    // total.
    const int upperTotal = std::clamp(card.upperTotal, 0, TopUpperTotal);
    TurnWork work;
    // With one lane, each work array holds one value per hold, so the copies below need no stride.
    work.setTotals({ upperTotal });
    evaluateTurn(m_values.data(), used, work);

    for (int category = 0; category < CategoryCount; ++category) {
        if (used & categoryBit(category))
            continue;
        const double *next = m_values.data() + rowOf(used | categoryBit(category));
        const int index = cardCategory(category).index;
        if (isUpperCategory(category)) {
            // Each possible count gets its value in advance: two dice at index 3 score 2 * 4 = 8.
            for (int count = 0; count <= DiceCount; ++count)
                plan.m_afterUpper[index][count] = afterUpperScore(next, upperTotal, count * (index + 1));
        } else {
            plan.m_afterLower[index] = next[upperTotal];
        }
    }
    std::copy_n(work.holdLastRoll.begin(), FirstRoll, plan.m_holdLastRoll.begin());
    std::copy_n(work.holdTwoRolls.begin(), FirstRoll, plan.m_holdTwoRolls.begin());
    plan.m_valid = true;
    return plan;
}
