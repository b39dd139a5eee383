#pragma once

#include <functional>

// Ending the program from anywhere, even from inside nested modal windows.
//
// EndProgram marks the program as ending and makes every running event loop return: each
// modal run returns, and so does the program's main loop, so that main() returns and the
// windows and the work they started are destroyed in order. Whoever waits on a modal window
// must return as soon as it closes when programEnding() is true, so nothing more runs,
// opens or is saved. Tests put in a handler that records the end and closes the open
// windows instead.
void EndProgram();

bool programEnding();

// Marks the program as ending because its event loops were ended from outside, not by the
// player (the application told to quit, as at the end of the desktop session): everything
// returns as after EndProgram, but the game in progress is kept for the next start.
void StopProgram();

// Whether the program is ending by StopProgram.
bool programStopped();

// Replaces what EndProgram does after it marks the program as ending. An empty function
// restores the default, which makes the application's event loops return.
void setProgramEndHandler(std::function<void()> handler);

// Clears the ending mark (tests, before the next case).
void resetProgramEnd();
