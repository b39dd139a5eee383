#pragma once

#include <QString>

// The high score store: the table of the game state (GameState::HighScores) and its file.
//
// Loading never fails: a missing, unreadable or odd file gives an empty table, and a file
// that is not a regular file (a folder, pipe or device) is never opened. Recording the
// game's best player either saves it or tells why not, through HighScorePrompts, which asks
// the player whether to try again; no failure passes silently.
//
// No save loses what is on disk: the file is replaced in one step, so a failed save leaves
// the old one whole, and a file holding anything the new one would not give back as it was
// (HighScoreTable::losesFileContent) is first copied to HighScoreBackupFileName, or, when
// that is taken, to that name followed by ".2", ".3", ... one past the highest number
// there; the numbers go on, so backups never stop a save.
//
// Copies of the program in one folder take turns through HighScoreLockFileName. A copy
// waits for a lock of another live copy as long as the player lets it (told after
// LockNoticeMs), takes over the lock of a copy that has ended at once, and a lock it cannot
// judge (empty, unreadable, or from another computer) once it is UnjudgedLockStaleMs old.
// In a folder where no lock file can be made (it cannot be written to), the file itself is
// written in place when it can be: without a lock and not in one step.

// The file, by its name in the current folder.
inline const QString HighScoreFileName = QStringLiteral("HiScores.dat");
inline const QString HighScoreBackupFileName = QStringLiteral("HiScores.dat.bak");
inline const QString HighScoreLockFileName = QStringLiteral("HiScores.dat.lock");

// Waiting for another copy of the program: the player is told after this long.
inline constexpr int LockNoticeMs = 5000;
// How often a waiting save tries the lock again.
inline constexpr int LockPollMs = 100;
// A lock that cannot be judged counts as left behind once it is this old.
inline constexpr int UnjudgedLockStaleMs = 10000;

// Why the game's entry could not be saved.
struct HighScoreSaveError
{
    // The file's full path.
    QString filePath;
    // The reason, in plain words.
    QString reason;
};

// What the store asks the player while it records a game.
class HighScorePrompts
{
public:
    virtual ~HighScorePrompts() = default;

    // Another copy of the program holds the lock. Called after each try of the lock; lets
    // about LockPollMs pass before it returns. tellPlayer is true once the wait has lasted
    // LockNoticeMs: the player is to be told and offered to give up. Returns false when
    // the player gave up.
    virtual bool keepWaiting(const QString &filePath, bool tellPlayer) = 0;
    // The wait the player was told of is over (the lock was taken, or the save went wrong).
    virtual void waitOver() { }
    // The entry could not be saved; true to try again.
    virtual bool retry(const HighScoreSaveError &error) = 0;
};

// Replaces the table by the file's content and sorts it. When the file has not changed
// since this copy of the program last read or wrote it, the table is kept as it is;
// otherwise the file is read when the table is first used, as the file is then.
void LoadHighScores();

// Sorts the table, highest score first; equal scores keep their order.
void SortHighScores();

// Appends the best player of the finished game to the table and saves it, trying again as
// long as the player asks to. The file is read again first when another copy of the program
// changed it since this one read it, so the entries it recorded meanwhile are kept. Returns
// whether the entry was saved; when it was not, the table holds it all the same.
bool RecordGameHighScore(HighScorePrompts &prompts);
