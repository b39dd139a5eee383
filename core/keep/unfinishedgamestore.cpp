#include "core/keep/unfinishedgamestore.h"

#include "core/io/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The state of a file's name, links followed.
enum class Entry { Missing, File, Folder, Other, Unknown };

Entry entryAt(const QString &path, int &error)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        error = errno;
        return errno == ENOENT ? Entry::Missing : Entry::Unknown;
    }
    return S_ISREG(info.st_mode) ? Entry::File : S_ISDIR(info.st_mode) ? Entry::Folder : Entry::Other;
}

// Why a write failed with the system's error, as a clause: "the disk is full" for a full
// disk.
QString writeProblem(int error, const QString &otherwise)
{
    if (error != ENOSPC && error != EDQUOT && error != EROFS && error != EIO)
        return otherwise;
    QString clause = diskProblem(error);
    clause.chop(1);
    clause[0] = clause[0].toLower();
    return clause;
}

// Makes the folder and any missing above it, each readable by the user only.
std::optional<QString> makeFolder(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir())
        return std::nullopt;
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute) {
        if (auto problem = makeFolder(parent))
            return problem;
    }
    if (QDir().mkdir(absolute, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return std::nullopt;
    const int error = errno;
    // Another copy of the program may have made it meanwhile.
    if (QFileInfo(absolute).isDir())
        return std::nullopt;
    if (QFileInfo::exists(absolute))
        return QStringLiteral("%1 is not a folder").arg(absolute);
    return QStringLiteral("the folder %1 could not be made: %2").arg(absolute, qt_error_string(error));
}

// Renames the file to the set-aside name, replacing an older file there (or an empty
// folder). Returns why it could not.
std::optional<QString> moveAside(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::rename(source.constData(), target.constData()) == 0)
        return std::nullopt;
    int error = errno;
    // An older one of the other kind (file or folder) is in the way.
    if (error == EISDIR || error == ENOTDIR || error == ENOTEMPTY || error == EEXIST) {
        struct stat info;
        const bool folder = ::lstat(target.constData(), &info) == 0 && S_ISDIR(info.st_mode);
        if ((folder ? ::rmdir(target.constData()) : ::unlink(target.constData())) == 0
            && ::rename(source.constData(), target.constData()) == 0) {
            return std::nullopt;
        }
        error = errno;
    }
    return qt_error_string(error);
}

} // namespace

QString UnfinishedGameStore::defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative paths are not to be used, as for every folder of the XDG base directories.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/kobrisk"));
}

UnfinishedGameStore::UnfinishedGameStore(const QString &folder)
    : m_folder(folder)
{
}

UnfinishedGameStore::~UnfinishedGameStore() = default;

QString UnfinishedGameStore::filePath() const
{
    return m_folder + u'/' + UnfinishedGameFileName;
}

QString UnfinishedGameStore::setAsidePath() const
{
    return m_folder + u'/' + UnfinishedGameSetAsideName;
}

QString UnfinishedGameStore::lockPath() const
{
    return m_folder + u'/' + UnfinishedGameLockName;
}

bool UnfinishedGameStore::owns() const
{
    return m_lock && m_lock->isLocked();
}

UnfinishedGameStore::Lock UnfinishedGameStore::takeLock()
{
    if (owns())
        return Lock::Taken;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // A running copy keeps its game however long it plays; the lock of a copy that has
    // ended is taken over at once.
    m_lock->setStaleLockTime(0);
    errno = 0;
    if (m_lock->tryLock(0)) {
        // A write stopped before its file got its name left that file behind; no other copy
        // writes here while this one holds the lock.
        NewFile::removeLeftovers(m_folder, UnfinishedGameFileName);
        return Lock::Taken;
    }
    // Qt tells no more than "unknown" of a lock file it could not write; the system's error
    // of that write is still at hand.
    const int error = errno;
    if (m_lock->error() == QLockFile::LockFailedError)
        return Lock::HeldElsewhere;
    m_lockProblem = m_lock->error() == QLockFile::PermissionError
        ? QStringLiteral("the lock file %1 cannot be made there").arg(lockPath())
        : writeProblem(error, QStringLiteral("the lock file %1 cannot be used").arg(lockPath()));
    return Lock::Failed;
}

void UnfinishedGameStore::releaseLock()
{
    m_lock.reset();
}

std::optional<QString> UnfinishedGameStore::write(const UnfinishedGame &game)
{
    const auto failure = [this](const QString &reason) {
        return QStringLiteral("The game in progress could not be kept in %1: %2.").arg(filePath(), reason);
    };
    if (auto problem = game.problem())
        return failure(*problem);
    if (auto problem = makeFolder(m_folder))
        return failure(*problem);
    switch (takeLock()) {
    case Lock::Taken:
        break;
    case Lock::HeldElsewhere:
        return failure(QStringLiteral("another copy of Kobrisk is keeping its own game there"));
    case Lock::Failed:
        return failure(m_lockProblem);
    }

    NewFile file(m_folder, UnfinishedGameFileName, 0600);
    if (!file.isOpen() || !file.write(game.toJson()) || !file.replace())
        return failure(writeProblem(file.error(), qt_error_string(file.error())));
    return std::nullopt;
}

InterruptedGame UnfinishedGameStore::find(const QStringList &levels)
{
    int error = 0;
    if (entryAt(filePath(), error) == Entry::Missing)
        return {};
    // Another running copy is playing the game in the file: it is not interrupted. The
    // lock is held while the file is read and set aside, so no copy writes meanwhile.
    const bool ownedBefore = owns();
    const Lock lock = takeLock();
    if (lock == Lock::HeldElsewhere)
        return {};
    const auto done = [&](InterruptedGame found) {
        if (lock == Lock::Taken && !ownedBefore)
            releaseLock();
        return found;
    };
    // The copy that had the lock may have discarded its game before giving it up.
    const Entry entry = entryAt(filePath(), error);
    if (entry == Entry::Missing)
        return done({});

    std::optional<QString> problem;
    switch (entry) {
    case Entry::Missing:
    case Entry::File:
        break;
    case Entry::Folder:
        problem = QStringLiteral("there is a folder in its place");
        break;
    case Entry::Other:
        problem = QStringLiteral("it is not an ordinary file");
        break;
    case Entry::Unknown:
        problem = QStringLiteral("it cannot be looked at: %1").arg(qt_error_string(error));
        break;
    }
    if (!problem) {
        QFile file(filePath());
        if (QFileInfo(file).size() > LargestUnfinishedGameFile) {
            problem = QStringLiteral("it is too large to be a game");
        } else if (!file.open(QIODevice::ReadOnly)) {
            problem = QStringLiteral("it cannot be read: %1").arg(file.errorString());
        } else {
            const QByteArray bytes = file.read(LargestUnfinishedGameFile + 1);
            if (file.error() != QFileDevice::NoError) {
                problem = QStringLiteral("it cannot be read: %1").arg(file.errorString());
            } else if (bytes.size() > LargestUnfinishedGameFile) {
                problem = QStringLiteral("it is too large to be a game");
            } else {
                UnfinishedGameReading reading = readUnfinishedGame(bytes, levels);
                if (reading.game) {
                    const QFileInfo folder(reading.game->highScoreFolder);
                    if (!folder.exists())
                        problem = QStringLiteral("its high score folder %1 no longer exists").arg(folder.filePath());
                    else if (!folder.isDir())
                        problem = QStringLiteral("its high score folder %1 is not a folder").arg(folder.filePath());
                    else if (!folder.isExecutable())
                        problem = QStringLiteral("its high score folder %1 cannot be entered").arg(folder.filePath());
                    else
                        return done({ std::move(reading.game), QString() });
                } else {
                    problem = reading.problem;
                }
            }
        }
    }

    if (const auto notMoved = moveAside(filePath(), setAsidePath())) {
        return done({ std::nullopt,
            QStringLiteral("The unfinished game in %1 could not be used, as %2, nor set aside as %3: %4.")
                .arg(filePath(), *problem, UnfinishedGameSetAsideName, *notMoved) });
    }
    return done({ std::nullopt,
        QStringLiteral("The unfinished game could not be used, as %1; it was set aside as %2.")
            .arg(*problem, setAsidePath()) });
}

bool UnfinishedGameStore::stillHolds(const UnfinishedGame &offered) const
{
    int error = 0;
    QFile file(filePath());
    if (entryAt(filePath(), error) != Entry::File || !file.open(QIODevice::ReadOnly))
        return false;
    return readUnfinishedGame(file.read(LargestUnfinishedGameFile + 1)).game == offered;
}

UnfinishedGameStore::Claim UnfinishedGameStore::claim(const UnfinishedGame &offered)
{
    const bool ownedBefore = owns();
    switch (takeLock()) {
    case Lock::HeldElsewhere:
        return Claim::Lost;
    case Lock::Failed:
        if (!stillHolds(offered))
            return Claim::Lost;
        // Removing the file needs the folder written, as making the lock does; a full disk
        // still lets a file be removed.
        if (::access(QFile::encodeName(m_folder).constData(), W_OK) != 0) {
            const int error = errno;
            m_claimProblem = QStringLiteral("the folder %1 cannot be written (%2), so the game could not be "
                                           "removed once it is over, and would be offered again with its high "
                                           "score recorded a second time")
                                .arg(m_folder, writeProblem(error, qt_error_string(error)));
            return Claim::Unsafe;
        }
        m_claimProblem = m_lockProblem;
        return Claim::Unkept;
    case Lock::Taken:
        break;
    }
    // Another copy may have discarded the game, or played and left another, since it was
    // offered here.
    if (stillHolds(offered))
        return Claim::Owned;
    if (!ownedBefore)
        releaseLock();
    return Claim::Lost;
}

std::optional<QString> UnfinishedGameStore::discard()
{
    if (takeLock() == Lock::HeldElsewhere)
        return std::nullopt;
    std::optional<QString> problem;
    QFile file(filePath());
    if (!file.remove() && file.exists()) {
        problem
            = QStringLiteral("The unfinished game %1 could not be removed: %2.").arg(filePath(), file.errorString());
    }
    releaseLock();
    return problem;
}
