#pragma once

// How a game is played, as the command line asks: with the coach's advice beside it, and
// with computer players after the people registered.
struct PlayOptions
{
    enum class ComputerLevel { Best, Easy };

    bool coach = false;
    int computers = 0;
    ComputerLevel level = ComputerLevel::Best;
};
