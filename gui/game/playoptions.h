#pragma once

#include "core/players/computerlevel.h"

#include <QString>

#include <algorithm>
#include <vector>

// How a game is played, as the command line asks: with the coach's advice beside it, with
// computer players after the people registered, and where the high scores are kept.
struct PlayOptions
{
    bool coach = false;
    int computers = 0;
    // The level of each computer in seating order. A computer past the end of the list plays
    // at the last level in it, and at the default level when the list is empty.
    std::vector<ComputerLevel> levels;
    // The folder of the high score file, checked by whoever gives it; empty for the folder
    // the program was started in.
    QString highScoreFolder;

    // The level of the computer seated number-th, from 1.
    ComputerLevel levelOf(int number) const
    {
        if (levels.empty())
            return DefaultComputerLevel;
        return levels[std::size_t(std::clamp(number, 1, int(levels.size())) - 1)];
    }
};
