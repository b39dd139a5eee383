#include "scores/highscores.h"

#include "core/gamestate.h"

// Placeholder until the store is written.
void LoadHighScores() { }
void SaveHighScores() { }
void SortHighScores() { }
void RecordGameHighScore() { }
