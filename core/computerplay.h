#pragma once

#include "core/gamestate.h"
#include "core/strategy.h"

#include <QString>

#include <array>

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

// One turn of a computer player. At its best it follows the table of best play; playing
// easy it holds the dice of the most common face and scores the open category the dice
// score most in now.
class ComputerTurn
{
public:
    // table is null to play easy. A card the table holds no advice for is played easy too.
    ComputerTurn(const PlayerRecord &player, const StrategyTable *table);

    // After roll 1 or 2: the dice to hold for the next roll, or to score now. Dice held
    // already stay held where they show a face that is kept.
    HoldChoice hold(const Dice &dice, int rollNumber, const std::array<bool, 5> &heldNow) const;

    // The open category to score the turn's last dice in; -1 for a full card.
    int category(const Dice &dice) const;

    bool playsBest() const { return m_plan.isValid(); }

private:
    CategorySet m_used = 0;
    TurnPlan m_plan;
};
