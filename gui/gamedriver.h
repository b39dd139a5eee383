#pragma once

class MainWindow;

// Runs one whole game for the registered players over the main window: thirteen rounds
// of turns, then the high score, the summary and the question whether to play again.
// Returns after opening the registration window for another game, or ends the program.
void PlayGame(MainWindow &main);

// Plays the current player's turn: rolling, then scoring. False when the game is to end
// at once ("New Game", or the program is ending).
bool playTurn(MainWindow &main);
