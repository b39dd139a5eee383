#pragma once

#include <functional>

// Ending the program at once, from anywhere, even from inside nested modal windows.
//
// The program ends the process; tests put in a handler that records the end and closes
// the open windows instead. Whoever waits on a modal window must return as soon as it
// closes when programEnding() is true, so nothing more runs, opens or is saved.
void EndProgram();

bool programEnding();

// Replaces what EndProgram does after it marks the program as ending. An empty function
// restores the default, which ends the process.
void setProgramEndHandler(std::function<void()> handler);

// Clears the ending mark (tests, before the next case).
void resetProgramEnd();
