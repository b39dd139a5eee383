#include "core/store/inplacewrite.h"

#include "core/io/fileio.h"
#include "core/store/filehelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView KeptMagic("Kobrisk high scores before a save in place 1");

QByteArray digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
}

QString keptKey(const HighScoreLocation &location)
{
    return QString::fromLatin1(digest(encoded(location.realPath)).left(32));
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

} // namespace

QString keptPath(const HighScoreLocation &location)
{
    return stateFolder() + QStringLiteral("/kept-") + keptKey(location);
}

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
    return QDir(stateFolder()).entryList({ NewFile::temporaryPattern(kept) }, QDir::Files | QDir::Hidden);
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
