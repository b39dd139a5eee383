/*
 * Seats computer players in the game state and makes their choices during a turn. ComputerTurn
 * takes its plan and used categories from the player's card when constructed, so a later change to
 * the card calls for a new object. Both of its choices come from the plan when it is valid and
 * from the greedy functions otherwise.
 */
#include "core/computerplay.h"

#include "core/greedyplayer.h"
#include "core/scoring.h"

#include <algorithm>

QString computerName(int number)
{
    return QStringLiteral("Computer ") + QString::number(number);
}

int addComputerPlayers(GameState &state, int computers)
{
    // Free places limit the request: with 8 of 10 places taken and 5 computers asked for, 2 are
    // seated. A negative request counts as 0, which also keeps the upper bound of clamp from
    // falling below its lower one.
    const int seated = std::clamp(MaxPlayers - state.PlayerCount, 0, std::max(computers, 0));
    for (int number = 1; number <= seated; ++number) {
        PlayerRecord &player = state.Players[state.PlayerCount + number];
        player = PlayerRecord {};
        player.Name = computerName(number);
        player.Computer = true;
    }
    state.PlayerCount += seated;
    return seated;
}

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
    // Dice held now must be taken first, so free dice only fill what is left. With dice 3 3 3 5 6,
    // the first two wanted and the third held, the third stays held and the first joins it.
    take(true);
    take(false);
    return held;
}

ComputerTurn::ComputerTurn(const PlayerRecord &player, const StrategyTable *table)
{
    const CardState card = cardState(player);
    m_used = card.used;
    if (table)
        m_plan = table->turnPlan(card);
}

HoldChoice ComputerTurn::hold(const Dice &dice, int rollNumber, const std::array<bool, 5> &heldNow) const
{
    HoldChoice choice;
    if (m_plan.isValid()) {
        choice = m_plan.bestHold(dice, rollNumber);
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

int ComputerTurn::category(const Dice &dice) const
{
    if (m_plan.isValid()) {
        const CategoryChoice choice = m_plan.bestCategory(dice);
        if (choice.category >= 0)
            return choice.category;
    }
    return greedyCategory(m_used, dice);
}
