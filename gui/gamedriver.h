#pragma once

// Runs one whole game for the registered players: thirteen rounds of turns, then the
// high score, the summary and the question whether to play again. Returns after opening
// the registration window for another game, or ends the program.
void PlayGame();
