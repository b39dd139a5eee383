#pragma once

#include "core/players/computerlevel.h"
#include "core/bestplay/spreadtable.h"
#include "core/bestplay/strategy.h"

#include <functional>
#include <vector>

class DiceSource;

// Whole games of computer players without windows, by the game's rules and with its way of
// rolling, for measuring how the levels play.

// A decision that gives up more expected final total than this is a blunder.
inline constexpr double BlunderPoints = 10.0;

// How one seat's card ended.
struct SeatOutcome
{
    int total = 0;
    // The expected final total its decisions gave up against best play, added up.
    double lost = 0.0;
    // Its decisions that gave up more than BlunderPoints.
    int blunders = 0;
    // Its choices no person would make (core/players/sensiblechoice.h), but for those of
    // turns played to win, which take chances on purpose.
    int oddChoices = 0;
    // Of its decisions while playing to win in a game already won or lost whatever the dice
    // (decidedAgainst), those that gave up expected final total against best play.
    int decidedDepartures = 0;
};

// Where a turn's dice get their numbers: asked at the start of every turn with the seat
// (from 0) and the round (from 1).
using TurnDice = std::function<DiceSource &(int seat, int round)>;

// Which seats at Best play their last turns to win against the others (ComputerTurn::
// playToWin), with the spread table of best play. Without a table no seat does.
struct PlayToWin
{
    const SpreadTable *spread = nullptr;
    // By seat; seats past its end do not.
    std::vector<bool> seats;
};

// Thirteen rounds of one computer per level given, in seat order. Every turn rolls as the
// roll window does and seeds the computer's choices from the turn's dice source.
std::vector<SeatOutcome> playComputerGame(const StrategyTable &table, const std::vector<ComputerLevel> &seats,
    const TurnDice &dice, const PlayToWin &toWin = {});
