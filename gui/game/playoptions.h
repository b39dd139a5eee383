#pragma once

#include "core/players/computerlevel.h"

#include <algorithm>
#include <vector>

// How a game is played, as the command line asks: with the coach's advice beside it, and
// with computer players after the people registered.
struct PlayOptions
{
    bool coach = false;
    int computers = 0;
    // The level of each computer in seating order. A computer past the end of the list plays
    // at the last level in it, and at the default level when the list is empty.
    std::vector<ComputerLevel> levels;

    // The level of the computer seated number-th, from 1.
    ComputerLevel levelOf(int number) const
    {
        if (levels.empty())
            return DefaultComputerLevel;
        return levels[std::size_t(std::clamp(number, 1, int(levels.size())) - 1)];
    }
};
