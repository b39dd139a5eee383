#pragma once

#include "core/players/computerlevel.h"
#include "core/rules/gamestate.h"
#include "core/bestplay/strategy.h"
#include "core/bestplay/winplay.h"

#include <QString>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

class DiceSource;

// Computer players: their places after the people registered, and how they play a turn.

// The name of the computer seated number-th, from 1: "Computer 1", "Computer 2", ...
QString computerName(int number);

// Seats computers after the players registered so far, named in order, while there is
// room: a game never has more than ten players. Returns how many were seated.
int addComputerPlayers(GameState &state, int computers);

// Holds the same faces as wanted, keeping the dice held now where they show a wanted face,
// so that as few dice as possible change between held and free.
std::array<bool, 5> holdKeeping(
    const Dice &dice, const std::array<bool, 5> &wanted, const std::array<bool, 5> &heldNow);

// A seed for a computer's choices in one turn, drawn from the dice source between rolls, so
// that the choices of a game with seeded dice are repeatable. It leaves the dice of the
// next roll as they would be: every roll reseeds the source first.
std::uint64_t choiceSeed(DiceSource &dice);

// One turn of a computer player. It follows the table of best play at its level: at Best the
// best choice every time, at the other levels a choice picked at random among those a person
// could make (core/players/sensiblechoice.h), weighed by the level (see choiceTemperature),
// from a generator of its own. Without a table, or for a card the table
// holds no advice for, it holds the dice of the most common face and scores the open
// category the dice score most in now. At Best against other players, its last turns may be
// played to win instead (playToWin).
class ComputerTurn
{
public:
    ComputerTurn(const CardState &card, const StrategyTable *table, ComputerLevel level = ComputerLevel::Best,
        std::uint64_t seed = 0);
    ComputerTurn(const PlayerRecord &player, const StrategyTable *table, ComputerLevel level = ComputerLevel::Best,
        std::uint64_t seed = 0);
    // Weighs the choices by the temperature given rather than by a level's.
    ComputerTurn(const CardState &card, const StrategyTable *table, double temperature, std::uint64_t seed);

    // At Best, with other players' cards: when the card has WinTurns turns or fewer left,
    // plays this turn for the highest chance of ending above the other card of the highest
    // expected final total, ties counting half (core/winplay.h). Otherwise, in a game won or
    // lost whatever the dice (decidedAgainst), and at the other levels, it changes nothing.
    void playToWin(const StrategyTable &table, const SpreadTable &spread, const std::vector<CardState> &others);

    // Whether this turn is played to win.
    bool playsToWin() const { return m_win.isValid(); }

    // After roll 1 or 2: the dice to hold for the next roll, or to score now. Dice held
    // already stay held where they show a face that is kept.
    HoldChoice hold(const Dice &dice, int rollNumber, const std::array<bool, 5> &heldNow);

    // The open category to score the turn's last dice in; -1 for a full card.
    int category(const Dice &dice);

    // How much expected final total the last hold or category chosen gave up against the
    // best choice; 0 without a table.
    double lastLoss() const { return m_lastLoss; }

    bool followsTable() const { return m_plan.isValid(); }

    // Best play's plan of the turn, invalid without a table.
    const TurnPlan &plan() const { return m_plan; }

private:
    // The index of the choice to take among choices sorted best first.
    template <typename Choice> std::size_t pick(const std::vector<Choice> &choices);

    CardState m_card;
    TurnPlan m_plan;
    WinPlan m_win;
    double m_temperature = 0.0;
    std::mt19937_64 m_random;
    double m_lastLoss = 0.0;
};
