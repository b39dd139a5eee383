#pragma once

#include "core/keep/unfinishedgame.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLockFile;

// Where the game in progress is kept between runs; its format is in unfinishedgame.h.

// The names beside each other in the folder: the game, a file set aside as not usable, and
// the lock by which one copy of the program owns the game.
inline const QString UnfinishedGameFileName = QStringLiteral("unfinished-game");
inline const QString UnfinishedGameSetAsideName = QStringLiteral("unfinished-game.bad");
inline const QString UnfinishedGameLockName = QStringLiteral("unfinished-game.lock");

// A file larger than this cannot be a game (ten names of the longest a name box takes
// make a few megabytes) and is not read.
inline constexpr qint64 LargestUnfinishedGameFile = 16 * 1024 * 1024;

// What the next start finds: a game to offer, a notice to give (the file was set aside, or
// could not be), or neither.
struct InterruptedGame
{
    std::optional<UnfinishedGame> game;
    // One plain sentence; empty when there is nothing to tell.
    QString notice;
};

// The file of the game in progress, in the user's state folder. One store serves a copy of
// the program for its whole life.
//
// Copies of the program share the one file; the copy whose game it is holds the lock
// beside it. A store takes the lock when it first writes or claims the game and gives it
// up when the game is discarded; a copy that ends without discarding (a crash, a kill)
// leaves a lock that the next copy takes over. While another running copy holds the lock,
// its game is not offered, discarded or overwritten here.
class UnfinishedGameStore
{
public:
    // $XDG_STATE_HOME/kobrisk, or ~/.local/state/kobrisk when XDG_STATE_HOME is not set
    // (or not a full path).
    static QString defaultFolder();

    // Tests give a folder of their own.
    explicit UnfinishedGameStore(const QString &folder = defaultFolder());
    ~UnfinishedGameStore();

    UnfinishedGameStore(const UnfinishedGameStore &) = delete;
    UnfinishedGameStore &operator=(const UnfinishedGameStore &) = delete;

    QString folder() const { return m_folder; }
    QString filePath() const;
    QString setAsidePath() const;
    QString lockPath() const;

    // Keeps the game, replacing the file in one step; folders missing on the way are made,
    // readable by the user only. Returns why it could not, as one plain sentence: the file
    // is then as it was.
    std::optional<QString> write(const UnfinishedGame &game);

    // The game a copy of the program left unfinished. A file that cannot be used (damaged,
    // of another version, naming a high score folder that is gone, or not a file at all) is
    // set aside as UnfinishedGameSetAsideName, replacing an older one, and told of in the
    // notice. levels are the computer levels the program knows (empty: any name).
    InterruptedGame find(const QStringList &levels = {});

    // What came of claiming the game offered.
    enum class Claim {
        // This copy owns it now.
        Owned,
        // No lock can be made in the folder (a full disk): no other copy can own the game
        // either, so this copy plays it, but cannot keep it (problem() says why).
        Unkept,
        // No lock can be made and the file cannot be removed once the game is over (the
        // folder cannot be written): played here, the game would be offered again after its
        // end and its high score recorded twice, so it is left as it is (problem() says why).
        Unsafe,
        // Another copy took it first, or the file no longer holds that game.
        Lost,
    };
    // Takes the game offered (as find() gave it) for this copy.
    Claim claim(const UnfinishedGame &offered);
    // Why the last claim was Unkept or Unsafe, as a clause.
    QString problem() const { return m_claimProblem; }

    // Whether this copy holds the lock: the game in the file is its own.
    bool owns() const;

    // Removes the file (a deliberate end) and gives up the lock, unless another running
    // copy owns the game. Returns why the file could not be removed.
    std::optional<QString> discard();

private:
    enum class Lock { Taken, HeldElsewhere, Failed };
    Lock takeLock();
    void releaseLock();
    // Whether the file holds the game offered.
    bool stillHolds(const UnfinishedGame &offered) const;

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    // Why the lock could not be taken, after Failed.
    QString m_lockProblem;
    // Why the last claim was Unkept or Unsafe.
    QString m_claimProblem;
};
