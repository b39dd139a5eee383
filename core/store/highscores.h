#pragma once

#include "core/store/highscoretable.h"

#include <QString>

#include <functional>
#include <optional>

struct GameState;

// The high score store: the table of a game's state (GameState::HighScores) and its file,
// HiScores.dat in the folder the store holds. The folder is a value given at start (the
// command line's folder, the game's data folder, or a continued game's folder) and checked
// when given; the program never changes its current folder for it.
//
// Loading never fails: a missing, unreadable or odd file gives an empty table, and a file
// that is not a regular file (a folder, pipe or device) is never opened. Recording the
// game's best player either saves it or tells why not, through HighScorePrompts, which asks
// the player whether to try again; no failure passes silently. A save counts only when
// every byte reached the file and was synced to the disk: a full disk, a quota or a
// failing disk is told in plain words, and the file stays exactly as it was.
//
// The file is found by following links once (highscorefile.h): the lock, the temporary
// file and the backups sit beside the file itself, so copies reaching one file through
// different links take turns like any others. A link on the way that someone other than
// the player, root or the owner of its folder made is not followed; the save says so.
//
// No save loses what is on disk. Where a new file can be made beside it, the file is
// replaced in one step, so a failed save leaves the old one whole, and a file holding
// anything the new one would not give back as it was (HighScoreTable::losesFileContent)
// is first copied to the backup name beside it, or, when that is taken, to that name
// followed by ".2", ".3", ... one past the highest number there; the numbers go on, so
// backups never stop a save.
//
// Copies of the program take turns twice over: through the lock file beside the file
// (which says who holds it) and through a flock() on the file itself (see
// OpenHighScoreFile for why flock). A copy waits for a lock of another live copy as long as
// the player lets it (told after LockNoticeMs), whatever computer that copy runs on: a lock
// file whose holder still holds its flock is live. It takes over the lock of a copy that
// has ended at once, and a lock it cannot judge (empty, unreadable, or from another
// computer and not held) once it is UnjudgedLockStaleMs old. A lock file that cannot be
// made for lack of space is a failure like any other.
//
// Only where the folder forbids new files (the usual shared set-up: a file the players'
// group may write, in a folder it may not) is the file written in place (inplacewrite.h),
// and then so that no moment of the write can lose the table:
//   1. the copy takes its exclusive turn at the file (flock); without one it does not
//      write, as copies could not take turns;
//   2. room for the new content is made on the disk (fallocate), so a full disk is found
//      before any byte is written over;
//   3. the file's previous content goes to a copy in the player's own state folder
//      ($XDG_STATE_HOME/kobrisk), with the sizes and digests of the content before and
//      after, written whole and synced, under a name made from the file's path;
//   4. the new content is written over the file from its start, the file is cut to its
//      length and synced;
//   5. only then is the copy removed.
// A write that fails puts the previous content back at once. When the program is stopped
// meanwhile (a crash, a kill, the power), the copy stays, and the next time this player's
// game reads or saves the file it compares the file with the copy's digests: a file that
// holds the content before or after is whole; one that holds anything else (cut short or
// half written) is kept as "found-..." in the state folder and the previous content is put
// back. Copies of other players, who cannot see this player's state folder, wait for the
// turn, but a file left half written by a stopped copy reads as what it holds until that
// copy's player starts the game again.
//
// A game's entry is recorded once, whatever moment the program stops. The file has no room
// for a mark of the game that wrote an entry, so a count stands for it: on every try, under
// the turn and just before the file is written, the store tells the caller the entry and how
// many entries equal to it (the same score and name) the file holds (HighScoreRecording).
// The keeper of the game notes that in the kept game, and removes the game once the save is
// over. A start that finds a kept game with such a note does not offer it again: it calls
// CompleteHighScore, which takes the turn as a save does (finishing an interrupted save in
// place first, so the file holds the content before or after it) and counts again: more
// equal entries than noted means the save reached the file, and nothing is written; as many
// means it did not, and the entry is saved now. A stop before the note leaves the game as it
// was kept, whose next play records the entry; a note that cannot be kept removes the game
// before the file is written. The one case the count cannot tell apart: another copy
// recording an equal entry between the stop and the next start, which is then taken for
// this one.

// The file, by its name in the store's folder; the backup's and the lock's names beside a
// file of that name (beside the file a link leads to, when it is a link).
inline const QString HighScoreFileName = QStringLiteral("HiScores.dat");
inline const QString HighScoreBackupFileName = QStringLiteral("HiScores.dat.bak");
inline const QString HighScoreLockFileName = QStringLiteral("HiScores.dat.lock");

// Waiting for another copy of the program: the player is told after this long.
inline constexpr int LockNoticeMs = 5000;
// How often a waiting save tries the lock again.
inline constexpr int LockPollMs = 100;
// A lock that cannot be judged counts as left behind once it is this old.
inline constexpr int UnjudgedLockStaleMs = 10000;

// A wait on the file longer than this is shown to the player.
inline constexpr int BusyNoticeMs = 500;
// How often the player's windows are drawn meanwhile.
inline constexpr int BusyPollMs = 40;

// Why the game's entry could not be saved.
struct HighScoreSaveError
{
    // The file's full path.
    QString filePath;
    // The reason, in plain words.
    QString reason;
};

// What the store shows while the player waits for the file.
class HighScoreBusyNotice
{
public:
    enum class Work { Reading, Saving };

    virtual ~HighScoreBusyNotice() = default;

    // The file has been read or written for BusyNoticeMs and still is: called about every
    // BusyPollMs until that is done, to show the player what the wait is for and let the
    // windows be drawn. Returns at once.
    virtual void stillBusy(Work work, const QString &filePath) = 0;
    // The wait the player was shown is over.
    virtual void busyOver() { }
};

// What the store asks the player while it records a game.
class HighScorePrompts : public HighScoreBusyNotice
{
public:
    // Another copy of the program holds the lock. Called after each try of the lock; lets
    // about LockPollMs pass before it returns. tellPlayer is true once the wait has lasted
    // LockNoticeMs: the player is to be told and offered to give up. Returns false when
    // the player gave up.
    virtual bool keepWaiting(const QString &filePath, bool tellPlayer) = 0;
    // The wait the player was told of is over (the lock was taken, or the save went wrong).
    virtual void waitOver() { }
    // The entry could not be saved; true to try again.
    virtual bool retry(const HighScoreSaveError &error) = 0;

    // By default the player waits for the file without a word.
    void stillBusy(Work, const QString &) override { }
};

// A game's entry on its way into the file: what whoever keeps the game notes before the file
// is written, so that a program stopped at any moment of the save records the entry once.
// equalBefore is how many entries equal to it (the same score and name) the file held just
// before, counted under the turn at the file: a file that holds more holds this one.
struct HighScoreRecording
{
    int score = 0;
    QString name;
    int equalBefore = 0;

    bool operator==(const HighScoreRecording &) const = default;
};

// Why a folder cannot hold the high scores: it is gone, is not a folder, or cannot be
// entered. Nothing when it can.
std::optional<QString> highScoreFolderProblem(const QString &folder);

// The high score table and the file it is loaded from and saved to.
class HighScoreStore
{
public:
    // The store of the high score file in the process's current folder as the store is made:
    // the folder the program was started in.
    HighScoreStore();
    // The store of the high score file in folder, taken as a full path.
    explicit HighScoreStore(const QString &folder);

    // The folder of the high score file, as a full path.
    const QString &folder() const { return m_folder; }
    // The file: HighScoreFileName in the folder.
    QString filePath() const;
    // Moves the store to another folder; its table is read from there when next loaded.
    void setFolder(const QString &folder);

    const HighScoreTable &table() const { return m_table; }
    HighScoreTable &table() { return m_table; }

    // Replaces the table by the file's content and sorts it. When the file has not changed
    // since this copy of the program last read or wrote it, it is not read again and the
    // table is kept as it is; otherwise the file is read when the table is first used, as
    // the file is then.
    void LoadHighScores();

    // Sorts the table, highest score first; equal scores keep their order. A table not read
    // yet is read first, shown to the player through notice when that takes long.
    void SortHighScores(HighScoreBusyNotice *notice = nullptr);

    // Called on every try, under the turn at the file, just before the file is written.
    using BeforeWrite = std::function<void(const HighScoreRecording &)>;

    // Appends the best player of the finished game to the table and saves it, trying again
    // as long as the player asks to. The file is read again first when another copy of the
    // program changed it since this one read it, so the entries it recorded meanwhile are
    // kept. Returns whether the entry was saved; when it was not, the table holds it all the
    // same. beforeWrite is told what each try is about to write.
    bool RecordGameHighScore(
        const GameState &state, HighScorePrompts &prompts, const BeforeWrite &beforeWrite = {});

    // Finishes recording an entry that a program stopped in the middle of its save had
    // noted: when the file holds more entries equal to it than it did then, the entry is
    // there already and nothing is written; otherwise it is appended and saved as
    // RecordGameHighScore saves. Returns whether the file holds it.
    bool CompleteHighScore(const HighScoreRecording &recording, HighScorePrompts &prompts);

private:
    bool record(int score, const QString &name, std::optional<int> savedIfMoreThan, HighScorePrompts &prompts,
        const BeforeWrite &beforeWrite);

    QString m_folder;
    HighScoreTable m_table;
};
