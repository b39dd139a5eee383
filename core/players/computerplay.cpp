/*
 * Seats computer players and makes their decisions within a turn. A turn object is built from a
 * card, a strategy table and a seed, may then be switched to playing for the win, and is asked for
 * holds and finally a category. Each answer comes from the win plan if it has choices, otherwise
 * from a weighted draw among the sensible choices of best play, and from the greedy player when
 * best play offers none. Each decision also records the expected points it gave up.
 */
#include "core/players/computerplay.h"

#include "core/rules/dicesource.h"
#include "core/players/greedyplayer.h"
#include "core/players/sensiblechoice.h"
#include "core/rules/scoring.h"

#include <algorithm>
#include <bit>
#include <cmath>

QString computerName(int number)
{
    return QStringLiteral("Computer ") + QString::number(number);
}

int addComputerPlayers(GameState &state, int computers)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With
    // three free seats and five computers asked for, three are seated; a negative request seats
    // none.
    const int seated = std::clamp(MaxPlayers - state.PlayerCount, 0, std::max(computers, 0));
    for (int number = 1; number <= seated; ++number) {
        // Players are stored from index 1, and PlayerCount stays unchanged until the loop ends:
        // with two players present, the first computer goes into slot 3.
        PlayerRecord &player = state.Players[state.PlayerCount + number];
        player = PlayerRecord {};
        player.Name = computerName(number);
        player.Computer = true;
    }
    state.PlayerCount += seated;
    return seated;
}

// Turns a choice of faces into a choice of dice, preferring those already held so that equal dice
// do not swap places. For dice 3 3 5 3 1 with the first two wanted and the second and fourth held
// now, two threes are needed, and the first pass takes the second and fourth.
std::array<bool, 5> holdKeeping(const Dice &dice, const std::array<bool, 5> &wanted, const std::array<bool, 5> &heldNow)
{
    // How many dice of each face are still to be held.
    std::array<int, 7> toHold {};
    for (std::size_t die = 0; die < dice.size(); ++die) {
        if (wanted[die] && dice[die] >= 1 && dice[die] <= 6)
            ++toHold[dice[die]];
    }
    std::array<bool, 5> held {};
    const auto take = [&](bool fromHeldNow) {
        for (std::size_t die = 0; die < dice.size(); ++die) {
            const int face = dice[die];
            if (!held[die] && heldNow[die] == fromHeldNow && face >= 1 && face <= 6 && toHold[face] > 0) {
                held[die] = true;
                --toHold[face];
            }
        }
    };
    take(true);
    take(false);
    return held;
}

namespace {

// The choices for which sensible(choice) holds, best first; best play's own choice, the
// first, always among them.
template <typename Choice, typename Sensible>
std::vector<Choice> sensibleOnes(const std::vector<Choice> &choices, Sensible sensible)
{
    std::vector<Choice> kept;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i == 0 || sensible(choices[i]))
            kept.push_back(choices[i]);
    }
    return kept;
}

} // namespace

std::uint64_t choiceSeed(DiceSource &dice)
{
    // Two draws of 53 bits each, mixed into 64.
    const auto draw = [&dice] { return std::uint64_t(dice.next() * 0x1.0p53); };
    // The first draw has its own statement because C++ leaves the order of the operands of ^ open;
    // drawing both in one expression could give different seeds from the same dice.
    const std::uint64_t high = draw();
    return (high << 11) ^ draw();
}

ComputerTurn::ComputerTurn(const CardState &card, const StrategyTable *table, double temperature, std::uint64_t seed)
    : m_card(card)
    , m_temperature(temperature)
    , m_random(seed)
{
    if (table)
        m_plan = table->turnPlan(card);
}

ComputerTurn::ComputerTurn(const CardState &card, const StrategyTable *table, ComputerLevel level, std::uint64_t seed)
    : ComputerTurn(card, table, choiceTemperature(level), seed)
{
}

ComputerTurn::ComputerTurn(
    const PlayerRecord &player, const StrategyTable *table, ComputerLevel level, std::uint64_t seed)
    : ComputerTurn(cardState(player), table, choiceTemperature(level), seed)
{
}

void ComputerTurn::playToWin(
    const StrategyTable &table, const SpreadTable &spread, const std::vector<CardState> &others)
{
    // Counts the categories still open. The tests below leave the win plan unset for levels with a
    // temperature above 0 and for turns too early in the game.
    const int left = CategoryCount - std::popcount(unsigned(m_card.used & AllCategories));
    if (m_temperature != 0.0 || others.empty() || left > WinTurns || !m_plan.isValid())
        return;
    // A game won or lost whatever the dice is played for points.
    if (decidedAgainst(m_card, others) != Decided::No)
        return;
    const int strongest = strongestCard(table, others);
    if (strongest < 0)
        return;
    m_win = WinPlan(table, spread, m_card, finalTotalChances(table, spread, others[strongest]));
}

template <typename Choice> std::size_t ComputerTurn::pick(const std::vector<Choice> &choices)
{
    if (choices.empty())
        return 0;
    const double best = choices.front().expectedTotal;
    std::size_t chosen = 0;
    if (m_temperature > 0.0 && choices.size() > 1) {
        std::vector<double> weights(choices.size());
        double sum = 0.0;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            // A choice 2.04 points behind at temperature 2.04 weighs exp(-1), about 0.37, against
            // the best one's 1, so between just these two it is picked about 27 times in 100.
            weights[i] = std::exp((choices[i].expectedTotal - best) / m_temperature);
            sum += weights[i];
        }
        // 53 random bits make a number in [0, 1), as the dice's numbers are made.
        double left = double(m_random() >> 11) * 0x1.0p-53 * sum;
        // Stopping at the last choice keeps the index in range even if rounding leaves a remainder
        // after the subtractions.
        while (chosen + 1 < choices.size() && left >= weights[chosen]) {
            left -= weights[chosen];
            ++chosen;
        }
    }
    m_lastLoss = best - choices[chosen].expectedTotal;
    return chosen;
}

HoldChoice ComputerTurn::hold(const Dice &dice, int rollNumber, const std::array<bool, 5> &heldNow)
{
    HoldChoice choice;
    m_lastLoss = 0.0;
    const std::vector<HoldChoice> choices = m_plan.holdChoices(dice, rollNumber);
    const std::vector<WinHold> toWin = m_win.holdChoices(dice, rollNumber);
    if (!toWin.empty() && !choices.empty()) {
        choice.held = toWin.front().held;
        choice.scoreNow = toWin.front().scoreNow;
        choice.expectedTotal = toWin.front().expectedTotal;
        // The loss is still measured against best play for points, so a hold made to win can show
        // a loss on purpose.
        m_lastLoss = choices.front().expectedTotal - choice.expectedTotal;
    } else if (!choices.empty()) {
        const std::vector<HoldChoice> sensible = sensibleOnes(
            choices, [&](const HoldChoice &hold) { return sensibleHold(m_plan, m_card, dice, rollNumber, hold); });
        // The index is valid because the filter keeps the first choice, so the list is not empty
        // here; that also makes pick() measure its loss from best play's own choice.
        choice = sensible[pick(sensible)];
    } else {
        choice.held = greedyHold(dice);
        // Five dice of one face: another roll would change nothing.
        choice.scoreNow = std::all_of(choice.held.begin(), choice.held.end(), [](bool held) { return held; });
    }
    if (choice.scoreNow)
        choice.held.fill(true);
    else
        choice.held = holdKeeping(dice, choice.held, heldNow);
    return choice;
}

int ComputerTurn::category(const Dice &dice)
{
    m_lastLoss = 0.0;
    const std::vector<CategoryChoice> choices = m_plan.categoryChoices(dice);
    const std::vector<WinCategory> toWin = m_win.categoryChoices(dice);
    if (!toWin.empty() && !choices.empty()) {
        m_lastLoss = choices.front().expectedTotal - toWin.front().expectedTotal;
        return toWin.front().category;
    }
    if (!choices.empty()) {
        const std::vector<CategoryChoice> sensible = sensibleOnes(
            choices, [&](const CategoryChoice &choice) { return sensibleCategory(m_plan, dice, choice.category); });
        return sensible[pick(sensible)].category;
    }
    // Without choices from the plan there is nothing to compare with, so the loss stays at the 0
    // set above.
    return greedyCategory(m_card.used, dice);
}
