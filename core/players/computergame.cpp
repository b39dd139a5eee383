/*
 * Plays complete games between computer seats and measures how well they decide. Rounds run in the
 * outer loop and seats in the inner one; a turn takes a seat's card and hands back the card after
 * scoring, which replaces the old one. The turn object's last loss is read straight after each
 * hold and after the category choice, as the next decision overwrites it. Totals are filled in
 * after the last round.
 */
#include "core/players/computergame.h"

#include "core/players/computerplay.h"
#include "core/players/sensiblechoice.h"
#include "core/rules/rolling.h"

namespace {

// One turn of one seat; returns its card after it.
// `others` are the other seats' cards when this one plays to win, else empty.
CardState playTurn(const StrategyTable &table, const CardState &card, ComputerLevel level, DiceSource &source,
    SeatOutcome &outcome, const SpreadTable *spread, const std::vector<CardState> &others)
{
    std::array<int, 6> held {};
    DiceFaces dice = rollFreeDice(source, held, {});
    // The seed comes from the same source as the dice, after the first roll and before any reroll.
    // Moving this line would shift the numbers the rerolls get.
    ComputerTurn turn(card, &table, level, choiceSeed(source));
    if (spread && !others.empty())
        turn.playToWin(table, *spread, others);
    const bool decided = !others.empty() && decidedAgainst(card, others) != Decided::No;
    const auto count = [&](double lost, bool sensible) {
        outcome.lost += lost;
        if (lost > BlunderPoints)
            ++outcome.blunders;
        if (!sensible && !turn.playsToWin())
            ++outcome.oddChoices;
        // The tolerance keeps rounding in the subtracted totals from counting as a departure.
        if (decided && lost > 1e-9)
            ++outcome.decidedDepartures;
    };
    for (int roll = 1; roll < RollsPerTurn; ++roll) {
        std::array<bool, 5> heldNow {};
        for (int die = 0; die < DiceCount; ++die)
            heldNow[die] = held[die] != 0;
        const HoldChoice choice = turn.hold(dice, roll, heldNow);
        count(turn.lastLoss(), sensibleHold(turn.plan(), card, dice, roll, choice));
        if (choice.scoreNow)
            break;
        for (int die = 0; die < DiceCount; ++die)
            held[die] = choice.held[die] ? 1 : 0;
        dice = rollFreeDice(source, held, dice);
    }
    const int category = turn.category(dice);
    count(turn.lastLoss(), sensibleCategory(turn.plan(), dice, category));
    return afterScoring(card, category, categoryScores(dice)[category]);
}

} // namespace

std::vector<SeatOutcome> playComputerGame(
    const StrategyTable &table, const std::vector<ComputerLevel> &seats, const TurnDice &dice, const PlayToWin &toWin)
{
    std::vector<CardState> cards(seats.size());
    std::vector<SeatOutcome> outcomes(seats.size());
    for (int round = 1; round <= RoundsPerGame; ++round) {
        for (std::size_t seat = 0; seat < seats.size(); ++seat) {
            std::vector<CardState> others;
            if (toWin.spread && seat < toWin.seats.size() && toWin.seats[seat]) {
                for (std::size_t other = 0; other < seats.size(); ++other) {
                    if (other != seat)
                        others.push_back(cards[other]);
                }
            }
            // Cards change within a round: in round 1, seat 1 already faces seat 0's card with one
            // category scored.
            cards[seat] = playTurn(
                table, cards[seat], seats[seat], dice(int(seat), round), outcomes[seat], toWin.spread, others);
        }
    }
    for (std::size_t seat = 0; seat < seats.size(); ++seat)
        outcomes[seat].total = cards[seat].points;
    return outcomes;
}
