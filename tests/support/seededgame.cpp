/*
 * Plays games without any window, filling the score cards in the state and the game record side by
 * side. A turn rolls, lets the seat choose its holds, rolls again and then scores on both. The
 * dice, the person's choices and each computer turn get seeds of their own, worked out from the
 * one seed, so the person's choices take no draws from the dice.
 */
#include "seededgame.h"

#include "core/rules/categories.h"
#include "core/players/computerplay.h"
#include "core/rules/dicesource.h"
#include "core/rules/numbertext.h"
#include "core/rules/rollanalysis.h"
#include "core/rules/rolling.h"
#include "core/rules/scoring.h"

#include <random>

namespace {

// Scores the dice in the category as the score card does, totals included.
void scoreOnCard(PlayerRecord &player, int category, const Dice &dice)
{
    PotentialScores potential;
    analyzeDice(dice, potential);
    scoreCategory(player, cardCategory(category), potential);
    // The total is worked out anew from the whole card, so it has to follow the scoring.
    player.Total = roundToInteger(cardTotals(player).grand);
}

// Seats without a case of their own, Greedy and Person among them, come out as Best; playTurn()
// gives those two no strategy table.
ComputerLevel levelOf(Seat seat)
{
    switch (seat) {
    case Seat::Beginner:
        return ComputerLevel::Beginner;
    case Seat::Casual:
        return ComputerLevel::Casual;
    case Seat::Strong:
        return ComputerLevel::Strong;
    default:
        return ComputerLevel::Best;
    }
}

} // namespace

// Uses up every category not in the list by scoring it with blank potential scores. An empty list
// closes the whole card.
PlayerRecord cardOpenAt(const QList<int> &open)
{
    PlayerRecord player;
    for (int category = 0; category < CategoryCount; ++category) {
        if (!open.contains(category))
            scoreCategory(player, cardCategory(category), PotentialScores {});
    }
    return player;
}

void playSeededGame(GameState &state, GameRecord &record, const StrategyTable &table, quint64 seed,
    const QList<Seat> &seats, int rounds, bool abandon)
{
    SeededDice dice(seed);
    std::mt19937_64 person(seed * 7919 + 1);
    // True about once in the given number of calls: chance(6) in one of six.
    const auto chance = [&person](int in) { return std::uniform_int_distribution<int>(0, in - 1)(person) == 0; };

    state.PlayerCount = int(seats.size());
    // Players count from 1 and seats from 0. Only the players and their number are set; the rest
    // of the state stays as it was passed in.
    for (int i = 1; i <= state.PlayerCount; ++i) {
        state.Players[i] = PlayerRecord {};
        state.Players[i].Name = QStringLiteral("Player %1").arg(i);
    }
    const auto playTurn = [&](int i, int round, bool score) {
        PlayerRecord &player = state.Players[i];
        const Seat seat = seats[i - 1];
        // The number round * MaxPlayers + i differs for every turn of a game: with ten players at
        // most, round 1 uses 11 to 20 and round 2 starts at 21.
        ComputerTurn computer(player, seat == Seat::Greedy || seat == Seat::Person ? nullptr : &table, levelOf(seat),
            seed * 104729 + quint64(round * MaxPlayers + i));
        std::array<int, 6> held {};
        Dice faces = rollFreeDice(dice, held, {});
        // The card goes into the record as it stands before this turn is scored.
        record.startTurn(i, round, cardState(player), faces);
        for (int rollNumber = 1; rollNumber < RollsPerTurn; ++rollNumber) {
            std::array<bool, DiceCount> keep {};
            bool scoreNow = false;
            if (seat == Seat::Person) {
                scoreNow = chance(6);
                for (bool &die : keep)
                    die = chance(2);
                // Now and then all five dice are kept without scoring, which still records a roll
                // with unchanged faces.
                if (chance(8))
                    keep.fill(true);
            } else {
                const HoldChoice choice = computer.hold(faces, rollNumber, {});
                scoreNow = choice.scoreNow;
                keep = choice.held;
            }
            // Leaving before addRoll() means that a turn scored early has fewer rolls in the
            // record.
            if (scoreNow)
                break;
            for (int die = 0; die < DiceCount; ++die)
                held[die] = keep[die];
            faces = rollFreeDice(dice, held, faces);
            record.addRoll(keep, faces);
        }
        // An abandoned turn has used up dice but leaves the card untouched.
        if (!score) {
            record.dropTurn();
            return;
        }
        int category = computer.category(faces);
        if (seat == Seat::Person) {
            std::vector<int> open;
            for (int c = 0; c < CategoryCount; ++c) {
                if (isCategoryOpen(player, cardCategory(c)))
                    open.push_back(c);
            }
            // At least one category must be open, as size() - 1 would wrap round on a full card;
            // rounds may therefore not exceed CategoryCount.
            category = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(person)];
        }
        scoreOnCard(player, category, faces);
        record.scoreTurn(category, categoryScores(faces)[category]);
    };
    for (int round = 1; round <= rounds; ++round) {
        for (int i = 1; i <= state.PlayerCount; ++i)
            playTurn(i, round, true);
    }
    // The unfinished turn falls to player 1, in the round after the last one played.
    if (abandon)
        playTurn(1, rounds + 1, false);
}
