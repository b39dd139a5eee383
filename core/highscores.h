#pragma once

#include <QString>

// The high score table (HiScore, HiName, HiCount of the game state) and its file.
// Failures of reading and writing are handled here and never reported to the user.
//
// The file is UTF-8 text: a count line, then a score line and a name line per entry, each
// line ended by CR LF. Reading also takes LF line ends, a last line without a line end and
// a byte-order mark.
//
// No save loses what is on disk: the file is replaced in one step, so a failed save leaves
// the old one whole, and a file that holds more than the table read from it (it is not a
// high score file, its count is negative or too small for its entries, it is not UTF-8, it
// cannot be read) is first copied to HighScoreBackupFileName, or to that name followed by
// ".2", ".3", ... when earlier copies are there. Saves of several copies of the program in
// one folder take turns through HighScoreLockFileName.

// The file, by its name in the current folder.
inline const QString HighScoreFileName = QStringLiteral("HiScores.dat");
inline const QString HighScoreBackupFileName = QStringLiteral("HiScores.dat.bak");
inline const QString HighScoreLockFileName = QStringLiteral("HiScores.dat.lock");

// Replaces the table by the file's content and sorts it. A file that ends before the
// entries its count line promises leaves the table as far as it was read, unsorted: up to
// 32767 entries the table has the stated size with empty entries, above that it holds the
// entries the file has. A negative count gives an empty table.
void LoadHighScores();

// Writes the table to the file, replacing it.
void SaveHighScores();

// Sorts the table, highest score first; equal scores keep their order.
void SortHighScores();

// Appends the best player of the finished game to the table and saves it. The table is
// first read again from the file, so entries that another copy of the program recorded
// meanwhile are kept.
void RecordGameHighScore();
