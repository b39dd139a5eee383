#pragma once

#include <QString>

// The high score table (HiScore, HiName, HiCount of the game state) and its file.
// Failures of reading and writing are handled here and never reported to the user.

// The file, by its name in the current folder.
inline const QString HighScoreFileName = QStringLiteral("HiScores.dat");

// Replaces the table by the file's content and sorts it.
void LoadHighScores();

// Writes the table to the file, replacing it.
void SaveHighScores();

// Sorts the table, highest score first; equal scores keep their order.
void SortHighScores();

// Appends the best player of the finished game to the table and saves it.
void RecordGameHighScore();
