#pragma once

#include "core/bestplay/strategy.h"

#include <array>
#include <limits>
#include <vector>

// The solver's own tables of holds and rolls: everything about the dice that does not
// depend on the card, worked out once. Shared by the solve and the turn plan's queries.
namespace solver {

inline constexpr int Faces = 6;
// Every multiset of 0-5 dice ("a hold"), ordered by size, so the 252 rolls of five come last.
inline constexpr int HoldCount = 462;
inline constexpr int RollCount = 252;
inline constexpr int FirstRoll = HoldCount - RollCount;
static_assert(FirstRoll == TurnPlan::PartialHoldCount);
inline constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

using FaceCounts = std::array<quint8, Faces>;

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
    // What each roll scores, by category number.
    std::array<std::array<quint8, CategoryCount>, RollCount> scores {};
    // The hold of each set of face counts (each 0-5, read as a number in base 6); -1 where
    // the counts add up to more than five dice.
    std::vector<qint16> holdByCode;
};

HoldTables makeHoldTables();

// Made on first use; safe to ask from any thread. Inline, as the solve's inner loops and
// every query of a turn plan ask for them.
inline const HoldTables &holdTables()
{
    static const HoldTables tables = makeHoldTables();
    return tables;
}

// A hold's face counts (each 0-5) read as a number in base 6.
inline int countCode(const FaceCounts &counts)
{
    int code = 0;
    for (int face = Faces - 1; face >= 0; --face)
        code = code * 6 + counts[face];
    return code;
}

// The hold of the dice at the positions set in mask (bit i for die i).
inline int holdIndex(const Dice &dice, unsigned mask)
{
    FaceCounts counts {};
    for (int die = 0; die < DiceCount; ++die) {
        if (mask & (1u << die))
            ++counts[dice[die] - 1];
    }
    return holdTables().holdByCode[countCode(counts)];
}

// The roll of the five dice, 0 to RollCount - 1.
int rollIndex(const Dice &dice);

} // namespace solver
