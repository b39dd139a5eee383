#pragma once

#include <chrono>

// How long the game lets the player watch what happens. The game plays at its own pace;
// tests play at GamePace::instant(), where nothing waits.
struct GamePace
{
    // Between one frame of a roll's tumbling and the next: ten frames make a tumble of
    // about a third of a second, long enough to be seen.
    std::chrono::milliseconds frameInterval { 30 };

    static constexpr GamePace instant() { return { std::chrono::milliseconds(0) }; }
};
