#pragma once

#include "core/store/highscoretable.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// The high score file on the disk: where it really is, reading it, taking turns at it with
// other copies of the program, and writing it so that no failure and no crash loses it.
// The store (highscores.h) decides when; this says how, and inplacewrite.h how a file is
// written in place.

// Where the high score file is. Links are followed once, here; everything else works on the
// file itself, so the lock, the temporary file and the backups sit beside the file, whatever
// link it was reached through.
struct HighScoreLocation
{
    // The file's name as the player knows it, as a full path: what messages show.
    QString shownPath;
    // The file itself, links followed.
    QString realPath;
    // Why the file is not used: a link on the way made by a user the game does not trust
    // (see locateHighScoreFile), or links that do not end. Empty when the file can be used.
    QString refusal;

    QString folder() const;
    QString name() const;
    QString lockPath() const { return realPath + QStringLiteral(".lock"); }
    // The first backup's name; further ones add ".2", ".3", ...
    QString backupPath() const { return realPath + QStringLiteral(".bak"); }
};

// Follows the links from name (relative to the current folder) to the file. A link counts
// only when it was made by the player, by root or by the owner of the folder that holds it:
// in a folder others may write to, anyone else's link could point the next save at any
// file of the player's. (The same rule as the kernel's protected symlinks in shared sticky
// folders, applied in every folder.) Links in the folders above are followed as they are.
HighScoreLocation locateHighScoreFile(const QString &name);

enum class FileKind { Missing, Regular, Folder, Link, Other, Unknown };

// What the file system says of the file (never following a link).
struct FileState
{
    FileKind kind = FileKind::Unknown;
    FileStamp stamp;
    // Why the file could not be looked at, when its kind is Unknown.
    int error = 0;
    mode_t mode = 0;
};

FileState inspectFile(const QString &path);

// The file opened, and the turn this copy of the program takes at it. The turn is a flock()
// on the file itself: held by the open file, it stays held whatever else this program opens
// and closes (a POSIX fcntl() lock would end when any descriptor of the file closed), it
// covers the whole file however it grows, and Linux clients of a network file system hand
// it on to the server, so copies on other computers take turns too.
class OpenHighScoreFile
{
public:
    OpenHighScoreFile() = default;
    ~OpenHighScoreFile();

    OpenHighScoreFile(const OpenHighScoreFile &) = delete;
    OpenHighScoreFile &operator=(const OpenHighScoreFile &) = delete;

    // Opens the file for reading, or for reading and writing; false with error() set. A
    // link (not followed) or anything but a regular file is not opened.
    bool open(const QString &path, bool writable);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    int error() const { return m_error; }

    enum class Turn { Taken, Busy, Unsupported };
    // One try at the turn: shared for reading, exclusive for writing.
    Turn tryTurn(bool exclusive);
    // Whether the file opened is still the one with the path's name (not replaced or
    // removed by another copy while this one waited for its turn).
    bool isStillAt(const QString &path) const;
    // The file's state now.
    FileState state() const;

private:
    int m_fd = -1;
    int m_error = 0;
};

// The table the open file holds; the state is the file's. A closed file is one that could
// not be read, or a missing one.
HighScoreTable readTable(const OpenHighScoreFile &file, const FileState &state);

// Reads the table of the file at location as it is now, after putting back a file that a
// save in place left unfinished. Anything but a regular file is never opened (a pipe would
// wait for a writer). Waits a moment for a copy that is writing the file in place.
HighScoreTable readHighScoreFile(const HighScoreLocation &location);

// A file the save must not go on with: why, in plain words.
std::optional<QString> unusable(const FileState &state);

// What a write of the high score file did.
struct WriteResult
{
    // Why the table could not be written, in plain words; none when it was.
    std::optional<QString> problem;
    // The file's state as written.
    FileStamp stamp;
};

// Replaces the file by a new one holding the table, in one step, once every byte of it is
// on the disk. The new file keeps the old one's permissions. On any failure the
// old file stays as it was.
WriteResult replaceHighScoreFile(const HighScoreLocation &location, const HighScoreTable &table, const FileState &old);

// Copies the open file to the backup name one past the highest number there; the copy's
// path, or why it could not be made.
struct BackupResult
{
    QString path;
    std::optional<QString> problem;
};
BackupResult backUpHighScoreFile(const HighScoreLocation &location, const OpenHighScoreFile &file);
