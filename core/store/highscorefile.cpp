#include "core/store/highscorefile.h"

#include "core/io/fileio.h"

#include <QCryptographicHash>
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

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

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

// Why the high score file was not written, and that it is as it was.
QString leftUnchanged(int error, const QString &what)
{
    return diskProblem(error) + u' ' + what;
}

const QString NotWritten = QStringLiteral("The new high score file could not be written; the old one is unchanged.");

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

// The copy a save in place keeps of the file's previous content in the player's state
// folder, until the file is written and synced. Its first lines say which file it is for
// and what the file held before and is to hold after (sizes and digests); the previous
// content follows.
struct KeptCopy
{
    QByteArray path;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 beforeSize = 0;
    QByteArray beforeDigest;
    qint64 afterSize = 0;
    QByteArray afterDigest;
    QByteArray before;
};

constexpr QByteArrayView KeptMagic("Kobrisk high scores before a save in place 1");

QByteArray digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
}

QString keptKey(const HighScoreLocation &location)
{
    return QString::fromLatin1(digest(encoded(location.realPath)).left(32));
}

QString keptPath(const HighScoreLocation &location)
{
    return stateFolder() + QStringLiteral("/kept-") + keptKey(location);
}

QByteArray keptBytes(const KeptCopy &kept)
{
    QByteArray bytes = KeptMagic.toByteArray() + '\n';
    bytes += "path " + kept.path.toHex() + '\n';
    bytes += "file " + QByteArray::number(kept.device) + ' ' + QByteArray::number(kept.inode) + '\n';
    bytes += "before " + QByteArray::number(kept.beforeSize) + ' ' + kept.beforeDigest + '\n';
    bytes += "after " + QByteArray::number(kept.afterSize) + ' ' + kept.afterDigest + "\n\n";
    bytes += kept.before;
    return bytes;
}

// The kept copy the bytes hold; none when they are not a whole one.
std::optional<KeptCopy> readKept(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf("\n\n");
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    if (lines.size() != 5 || lines[0] != KeptMagic)
        return std::nullopt;
    const auto fields = [&](int line, QByteArrayView name) {
        const QList<QByteArray> parts = lines[line].split(' ');
        return parts.size() == 3 && parts[0] == name ? parts : QList<QByteArray> {};
    };
    const QList<QByteArray> file = fields(2, "file");
    const QList<QByteArray> before = fields(3, "before");
    const QList<QByteArray> after = fields(4, "after");
    if (!lines[1].startsWith("path ") || file.isEmpty() || before.isEmpty() || after.isEmpty())
        return std::nullopt;
    KeptCopy kept;
    kept.path = QByteArray::fromHex(lines[1].sliced(5));
    kept.device = file[1].toLongLong();
    kept.inode = file[2].toLongLong();
    kept.beforeSize = before[1].toLongLong();
    kept.beforeDigest = before[2];
    kept.afterSize = after[1].toLongLong();
    kept.afterDigest = after[2];
    kept.before = bytes.sliced(end + 2);
    if (kept.before.size() != kept.beforeSize || digest(kept.before) != kept.beforeDigest)
        return std::nullopt;
    return kept;
}

// Gives the file the first free name of base, base.2, base.3, ... (from the number first
// on) in its folder; false when it could not.
bool addNumbered(NewFile &file, const QString &base, qint64 first)
{
    for (qint64 n = first; n < first + 100; ++n) {
        file.rename(n == 1 ? base : base + u'.' + QString::number(n));
        if (file.add())
            return true;
        if (file.error() != EEXIST)
            return false;
    }
    return false;
}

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

WriteResult writeHighScoreFileInPlace(
    const HighScoreLocation &location, const OpenHighScoreFile &file, const HighScoreTable &table)
{
    const int fd = file.handle();
    const QByteArray after = table.toFile();
    KeptCopy kept;
    if (!readToEnd(fd, 0, kept.before)) {
        return { leftUnchanged(errno, QStringLiteral("The file could not be read before being written over.")), {} };
    }
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return { leftUnchanged(errno, NotWritten), {} };

    // Room for the new content first: a full disk is found before any byte is written over.
    if (!fileIo().reserve(fd, after.size()))
        return { leftUnchanged(errno, NotWritten), {} };

    // The previous content goes to the player's state folder, on the disk before the file
    // is touched, so that no moment of the write can lose it.
    kept.path = encoded(location.realPath);
    kept.device = qint64(info.st_dev);
    kept.inode = qint64(info.st_ino);
    kept.beforeSize = kept.before.size();
    kept.beforeDigest = digest(kept.before);
    kept.afterSize = after.size();
    kept.afterDigest = digest(after);
    const QString folder = stateFolder();
    QDir().mkpath(folder);
    NewFile keptFile(folder, nameOf(keptPath(location)), 0600);
    if (!keptFile.write(keptBytes(kept)) || !keptFile.replace()) {
        return { leftUnchanged(keptFile.error(),
                     QStringLiteral("No copy of the file could be kept in %1 before it is written over; the high "
                                    "score file is unchanged.")
                         .arg(folder)),
            {} };
    }

    const bool written = writeFully(fd, after, 0)
        && (after.size() >= kept.before.size() || ::ftruncate(fd, off_t(after.size())) == 0) && fileIo().sync(fd);
    if (!written) {
        const int error = errno;
        const bool restored
            = writeFully(fd, kept.before, 0) && ::ftruncate(fd, off_t(kept.before.size())) == 0 && fileIo().sync(fd);
        if (!restored) {
            return { leftUnchanged(error,
                         QStringLiteral("The file could not be written over, nor put back as it was yet. Its "
                                        "previous content is kept in %1 and is put back the next time the game "
                                        "reads the high scores.")
                             .arg(keptFile.path())),
                {} };
        }
        QFile::remove(keptFile.path());
        return { leftUnchanged(error,
                     QStringLiteral("The file could not be written over; it has been put back "
                                    "as it was.")),
            {} };
    }
    QFile::remove(keptFile.path());
    return { std::nullopt, file.state().stamp };
}

// The temporary files of kept copies of the file that a stopped save left unfinished.
QStringList keptTemporaries(const HighScoreLocation &location)
{
    const QString kept = nameOf(keptPath(location));
    return QDir(stateFolder()).entryList({ kept + QStringLiteral(".??????") }, QDir::Files | QDir::Hidden);
}

bool hasInterruptedSave(const HighScoreLocation &location)
{
    struct stat info;
    return ::lstat(encoded(keptPath(location)).constData(), &info) == 0 || !keptTemporaries(location).isEmpty();
}

std::optional<QString> finishInterruptedSave(const HighScoreLocation &location, const OpenHighScoreFile &file)
{
    // A copy stopped while it kept the file's content had not begun to write the file. No
    // other copy is keeping one now: that takes the turn this one holds.
    for (const QString &name : keptTemporaries(location))
        QFile::remove(stateFolder() + u'/' + name);

    const QString path = keptPath(location);
    QFile keptFile(path);
    if (!keptFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<KeptCopy> kept = readKept(keptFile.readAll());
    keptFile.close();
    struct stat info;
    if (!kept || kept->path != encoded(location.realPath) || ::fstat(file.handle(), &info) != 0
        || kept->device != qint64(info.st_dev) || kept->inode != qint64(info.st_ino)) {
        // Not a copy of this file as it is now (the file was replaced since, or the copy is
        // damaged): it is put aside, not used and not lost.
        QFile::remove(path + QStringLiteral(".not-used"));
        QFile::rename(path, path + QStringLiteral(".not-used"));
        return std::nullopt;
    }

    QByteArray found;
    if (!readToEnd(file.handle(), 0, found))
        return diskProblem(errno);
    const qint64 size = found.size();
    if ((size == kept->afterSize && digest(found) == kept->afterDigest)
        || (size == kept->beforeSize && digest(found) == kept->beforeDigest)) {
        // The save either ended or never began: the file is whole.
        QFile::remove(path);
        return std::nullopt;
    }

    // Cut short or half written: what it holds is kept beside the copy, and the file is
    // put back as it was before that save.
    const QString problem = QStringLiteral("A save in place of this file was stopped before it ended, and the file "
                                           "could not be put back from the copy kept in %1. ")
                                .arg(path);
    NewFile foundFile(stateFolder(), QStringLiteral("found-") + keptKey(location), 0600);
    if (!foundFile.write(found) || !addNumbered(foundFile, QStringLiteral("found-") + keptKey(location), 1))
        return problem + diskProblem(foundFile.error());
    OpenHighScoreFile writer;
    if (!writer.open(location.realPath, true) || !writer.isStillAt(location.realPath))
        return problem + diskProblem(writer.error());
    const int fd = writer.handle();
    if (!fileIo().reserve(fd, kept->before.size()) || !writeFully(fd, kept->before, 0)
        || ::ftruncate(fd, off_t(kept->before.size())) != 0 || !fileIo().sync(fd))
        return problem + diskProblem(errno);
    QFile::remove(path);
    return std::nullopt;
}

QString stateFolder()
{
    QString home = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path is not valid there and is ignored, as the XDG base directories say.
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(home + QStringLiteral("/kobrisk"));
}
