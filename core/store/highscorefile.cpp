#include "core/store/highscorefile.h"

#include "core/io/fileio.h"
#include "core/store/filehelpers.h"
#include "core/store/inplacewrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More links than this on the way to the file are taken for a loop, as the system does.
constexpr int MostLinks = 40;
// How long a read waits for a copy that is writing the file in place, at most.
constexpr int ReadTurnWaitMs = 5000;
constexpr int ReadTurnPollMs = 20;
// Pieces of the table collected before they are written.
constexpr qsizetype WritePiece = qsizetype(1) << 20;

QString joined(const QString &folder, const QString &name)
{
    return folder == u'/' ? u'/' + name : folder + u'/' + name;
}

// The path with its folder's links resolved (the folder as the system finds it), so that
// every way to one file gives one path.
QString withRealFolder(const QString &path)
{
    // The system resolves "..", after any link before it, as it would when opening the path.
    char real[PATH_MAX];
    if (::realpath(encoded(folderOf(path)).constData(), real))
        return joined(QFile::decodeName(real), nameOf(path));
    return QDir::cleanPath(path);
}

QString userName(uid_t uid)
{
    struct passwd entry;
    struct passwd *found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("number %1").arg(uid);
}

FileState stateOf(const struct stat &info)
{
    FileState state;
    state.kind = S_ISREG(info.st_mode) ? FileKind::Regular
        : S_ISDIR(info.st_mode)        ? FileKind::Folder
        : S_ISLNK(info.st_mode)        ? FileKind::Link
                                       : FileKind::Other;
    state.stamp = { true, true, qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
        qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec };
    state.mode = info.st_mode & 07777;
    return state;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Collects the table's pieces into large writes.
template <typename Write> class Pieces
{
public:
    explicit Pieces(Write write)
        : m_write(std::move(write))
    {
        m_buffer.reserve(WritePiece);
    }

    bool add(QByteArrayView bytes)
    {
        if (m_buffer.size() + bytes.size() > WritePiece && !flush())
            return false;
        if (bytes.size() >= WritePiece / 4)
            return m_write(bytes);
        m_buffer += bytes;
        return true;
    }

    bool flush()
    {
        const bool written = m_buffer.isEmpty() || m_write(QByteArrayView(m_buffer));
        m_buffer.clear();
        return written;
    }

private:
    Write m_write;
    QByteArray m_buffer;
};

// Takes a turn at the open file, waiting a moment at most; false when it could not.
bool waitForTurn(OpenHighScoreFile &file, bool exclusive)
{
    for (int waited = 0;; waited += ReadTurnPollMs) {
        const OpenHighScoreFile::Turn turn = file.tryTurn(exclusive);
        if (turn != OpenHighScoreFile::Turn::Busy)
            return turn == OpenHighScoreFile::Turn::Taken;
        if (waited >= ReadTurnWaitMs)
            return false;
        QThread::msleep(ReadTurnPollMs);
    }
}

} // namespace

QString HighScoreLocation::folder() const
{
    return folderOf(realPath);
}

QString HighScoreLocation::name() const
{
    return nameOf(realPath);
}

HighScoreLocation locateHighScoreFile(const QString &name)
{
    HighScoreLocation location;
    location.shownPath = QFileInfo(name).absoluteFilePath();
    QString path = withRealFolder(location.shownPath);
    for (int links = 0; links <= MostLinks; ++links) {
        location.realPath = path;
        struct stat link;
        if (::lstat(encoded(path).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return location;

        const QString folder = folderOf(path);
        struct stat holder;
        const bool folderOwners = ::stat(encoded(folder).constData(), &holder) == 0 && holder.st_uid == link.st_uid;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(encoded(path).constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return location;
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        if (link.st_uid != ::geteuid() && link.st_uid != 0 && !folderOwners) {
            location.refusal = QStringLiteral(
                "%1 is a link to %2 made by the user %3. The game writes through a link only when you, "
                "root or the owner of its folder made it, as anyone else's could point your scores "
                "at any of your files. Remove the link, or make it yourself.")
                                   .arg(path, next, userName(link.st_uid));
            return location;
        }
        path = withRealFolder(QDir::isAbsolutePath(next) ? next : joined(folder, next));
    }
    location.refusal = QStringLiteral("%1 is a link that leads to more links than the system follows.").arg(path);
    return location;
}

FileState inspectFile(const QString &path)
{
    struct stat info;
    if (::lstat(encoded(path).constData(), &info) == 0)
        return stateOf(info);
    FileState state;
    if (errno == ENOENT) {
        // Missing: a save makes the file.
        state.kind = FileKind::Missing;
        state.stamp.known = true;
    } else {
        state.error = errno;
    }
    return state;
}

std::optional<QString> unusable(const FileState &state)
{
    switch (state.kind) {
    case FileKind::Missing:
    case FileKind::Regular:
        return std::nullopt;
    case FileKind::Folder:
        return QStringLiteral("There is a folder of that name where the file should be.");
    case FileKind::Link:
        return QStringLiteral("The file was replaced by a link while the game was saving. Try again.");
    case FileKind::Other:
        return QStringLiteral(
            "It is not an ordinary file but a pipe, a device or the like, which the game does not use.");
    case FileKind::Unknown:
        break;
    }
    return QStringLiteral("The file cannot be looked at: %1.").arg(qt_error_string(state.error));
}

OpenHighScoreFile::~OpenHighScoreFile()
{
    close();
}

bool OpenHighScoreFile::open(const QString &path, bool writable)
{
    close();
    // Never blocks, even on a pipe put in the file's place since it was looked at.
    m_fd = ::open(
        encoded(path).constData(), (writable ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    m_error = m_fd < 0 ? errno : 0;
    struct stat info;
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close();
        m_error = EINVAL;
    }
    return m_fd >= 0;
}

void OpenHighScoreFile::close()
{
    // Closing the file ends the turn.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

OpenHighScoreFile::Turn OpenHighScoreFile::tryTurn(bool exclusive)
{
    if (::flock(m_fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
        return Turn::Taken;
    return errno == EWOULDBLOCK || errno == EINTR ? Turn::Busy : Turn::Unsupported;
}

bool OpenHighScoreFile::isStillAt(const QString &path) const
{
    struct stat open;
    struct stat named;
    return ::fstat(m_fd, &open) == 0 && ::lstat(encoded(path).constData(), &named) == 0 && sameFile(open, named);
}

FileState OpenHighScoreFile::state() const
{
    struct stat info;
    if (::fstat(m_fd, &info) == 0)
        return stateOf(info);
    FileState state;
    state.error = errno;
    return state;
}

HighScoreTable readTable(const OpenHighScoreFile &file, const FileState &state)
{
    if (state.kind == FileKind::Missing)
        return HighScoreTable::fromFile(QByteArray(), state.stamp);
    if (!file.isOpen() || state.stamp.size > HighScoreTable::LargestFileSize)
        return HighScoreTable::unreadable();
    QByteArray bytes;
    if (!readToEnd(file.handle(), 0, bytes))
        return HighScoreTable::unreadable();
    return HighScoreTable::fromFile(std::move(bytes), state.stamp);
}

HighScoreTable readHighScoreFile(const HighScoreLocation &location)
{
    if (!location.refusal.isEmpty())
        return HighScoreTable();
    const FileState state = inspectFile(location.realPath);
    if (state.kind == FileKind::Missing)
        return readTable(OpenHighScoreFile(), state);
    if (state.kind != FileKind::Regular)
        return HighScoreTable();

    OpenHighScoreFile file;
    if (!file.open(location.realPath, false))
        return HighScoreTable::unreadable();
    // A save in place of this player's that was stopped is finished first; otherwise a copy
    // writing the file in place is waited for, so no half-written file is read.
    const bool unfinished = hasInterruptedSave(location);
    if (waitForTurn(file, unfinished) && unfinished && finishInterruptedSave(location, file)) {
        // The file could not be put back yet: its previous content is the table.
        QFile keptFile(keptPath(location));
        if (keptFile.open(QIODevice::ReadOnly)) {
            if (const std::optional<KeptCopy> kept = readKept(keptFile.readAll()))
                return HighScoreTable::fromFile(kept->before);
        }
    }
    return readTable(file, file.state());
}

WriteResult replaceHighScoreFile(const HighScoreLocation &location, const HighScoreTable &table, const FileState &old)
{
    const bool exists = old.kind == FileKind::Regular;
    // A save of this player's stopped before its new file got its name left that file
    // behind; no other copy is making one while this one has the turn.
    NewFile::removeLeftovers(location.folder(), location.name());
    NewFile file(location.folder(), location.name(), exists ? int(old.mode) : -1);
    if (!file.isOpen()) {
        return { leftUnchanged(file.error(),
                     QStringLiteral("No new file could be made in the folder %1; the high score file is unchanged.")
                         .arg(location.folder())),
            {} };
    }
    Pieces pieces([&file](QByteArrayView bytes) { return file.write(bytes); });
    if (!table.writeTo([&pieces](QByteArrayView bytes) { return pieces.add(bytes); }) || !pieces.flush()
        || !file.replace())
        return { leftUnchanged(file.error(), NotWritten), {} };
    return { std::nullopt, inspectFile(location.realPath).stamp };
}

BackupResult backUpHighScoreFile(const HighScoreLocation &location, const OpenHighScoreFile &file)
{
    QByteArray bytes;
    if (!file.isOpen() || !readToEnd(file.handle(), 0, bytes)) {
        return { {},
            QStringLiteral("The file cannot be read: %1.").arg(qt_error_string(file.isOpen() ? errno : file.error())) };
    }

    const QString base = location.backupPath();
    const QString numbered = nameOf(base) + u'.';
    qint64 highest = 0;
    const QStringList names
        = QDir(location.folder()).entryList({ nameOf(base) + u'*' }, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name == nameOf(base)) {
            highest = std::max<qint64>(highest, 1);
        } else if (name.startsWith(numbered)) {
            bool number = false;
            const qint64 n = QStringView(name).sliced(numbered.size()).toLongLong(&number);
            if (number && n > highest && n < (qint64(1) << 50))
                highest = n;
        }
    }

    const FileState state = file.state();
    NewFile::removeLeftovers(location.folder(), nameOf(base));
    NewFile backup(location.folder(), nameOf(base), int(state.mode));
    if (!backup.isOpen() || !backup.write(bytes))
        return { {}, diskProblem(backup.error()) };
    // Another copy that could take no lock may be making a backup at the same time.
    if (!addNumbered(backup, nameOf(base), highest + 1)) {
        return { {},
            backup.error() == EEXIST ? QStringLiteral("Every backup name tried is taken.")
                                     : diskProblem(backup.error()) };
    }
    return { backup.path(), std::nullopt };
}
