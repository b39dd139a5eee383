#include "core/highscores.h"

#include "core/gamestate.h"
#include "core/highscoretable.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSysInfo>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

enum class FileKind { Missing, Regular, Folder, Other, Unknown };

// What the file system says of the high score file's name, links followed.
struct FileState
{
    FileKind kind = FileKind::Unknown;
    FileStamp stamp;
    // Why the file could not be looked at, when its kind is Unknown.
    int error = 0;
};

FileState stateOf(const struct stat &info)
{
    FileState state;
    state.kind = S_ISREG(info.st_mode) ? FileKind::Regular : S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Other;
    state.stamp = { true, true, qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
        qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec };
    return state;
}

FileState inspect()
{
    struct stat info;
    if (::stat(QFile::encodeName(HighScoreFileName).constData(), &info) == 0)
        return stateOf(info);
    FileState state;
    if (errno == ENOENT) {
        // Missing, or a link to nothing: a save makes the file.
        state.kind = FileKind::Missing;
        state.stamp.known = true;
    } else {
        state.error = errno;
    }
    return state;
}

bool matches(const HighScoreTable &table, const FileState &state)
{
    return table.source().known && table.source() == state.stamp;
}

// The table the file holds. Anything but a regular file is never opened: opening a pipe
// would wait for a writer.
HighScoreTable readTable(const FileState &state)
{
    if (state.kind == FileKind::Missing)
        return HighScoreTable::fromFile(QByteArray(), state.stamp);
    if (state.kind != FileKind::Regular)
        return HighScoreTable();
    if (state.stamp.size > HighScoreTable::LargestFileSize)
        return HighScoreTable::unreadable();

    QFile file(HighScoreFileName);
    if (!file.open(QIODevice::ReadOnly))
        return HighScoreTable::unreadable();
    // The stamp of the file that is read, whatever the name pointed to a moment before.
    struct stat info;
    if (::fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode))
        return HighScoreTable::unreadable();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return HighScoreTable::unreadable();
    return HighScoreTable::fromFile(std::move(bytes), stateOf(info).stamp);
}

// Brings the table up to the file: kept when the file is as this copy last read or wrote
// it (sorted, as a load would), read again otherwise.
void bringUpToDate(HighScoreTable &table, const FileState &state)
{
    if (table.isDeferred() || !matches(table, state))
        table = readTable(state);
    else if (table.isComplete())
        table.sort();
}

std::optional<QString> unusable(const FileState &state)
{
    switch (state.kind) {
    case FileKind::Missing:
    case FileKind::Regular:
        return std::nullopt;
    case FileKind::Folder:
        return QStringLiteral("There is a folder of that name where the file should be.");
    case FileKind::Other:
        return QStringLiteral(
            "It is not an ordinary file but a pipe, a device or the like, which the game does not use.");
    case FileKind::Unknown:
        break;
    }
    return QStringLiteral("The file cannot be looked at: %1.").arg(qt_error_string(state.error));
}

// Whether the lock's owner can be told alive or ended: its lock file names a process on
// this computer.
bool judgeable(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application))
        return false;
    return host.isEmpty() || host == QSysInfo::machineHostName();
}

// Takes the lock, waiting for another copy of the program for as long as the player lets
// it. A folder that cannot be written to takes no lock file; the save goes on without
// one. Returns why the save cannot go on.
std::optional<QString> takeLock(QLockFile &lock, HighScorePrompts &prompts, const QString &filePath)
{
    // Locks of live copies are waited for however old they are; Qt takes over those of
    // ended copies on this computer at once.
    lock.setStaleLockTime(0);
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    const auto done = [&](std::optional<QString> reason) {
        if (told)
            prompts.waitOver();
        return reason;
    };
    for (;;) {
        if (lock.tryLock(0) || lock.error() != QLockFile::LockFailedError)
            return done(std::nullopt);

        const QFileInfo info(HighScoreLockFileName);
        const QString lockPath = info.absoluteFilePath();
        if (info.isSymLink() || (info.exists() && !info.isFile())) {
            return done(QStringLiteral("%1 %2 is in the way of the lock file by which copies of the game take turns. "
                                       "Remove it, then try again.")
                            .arg(info.isDir() ? QStringLiteral("A folder named") : QStringLiteral("Something named"),
                                lockPath));
        }
        if (!info.exists())
            continue;
        if (!judgeable(lock)
            && qAbs(info.lastModified().msecsTo(QDateTime::currentDateTime())) >= UnjudgedLockStaleMs) {
            if (!lock.removeStaleLockFile() && QFileInfo::exists(lockPath)) {
                return done(QStringLiteral("The lock file %1 was left behind and cannot be removed. "
                                           "Remove it, then try again.")
                                .arg(lockPath));
            }
            continue;
        }

        const bool tell = waited.elapsed() >= LockNoticeMs;
        told = told || tell;
        if (!prompts.keepWaiting(filePath, tell))
            return done(QStringLiteral("Another copy of the game was still saving its high scores to the file."));
    }
}

// Copies the file to the backup name one past the highest number there. Returns why it
// could not.
std::optional<QString> keepCopy()
{
    const QString numbered = HighScoreBackupFileName + u'.';
    qint64 highest = 0;
    const QStringList names
        = QDir().entryList({ HighScoreBackupFileName + u'*' }, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name == HighScoreBackupFileName) {
            highest = std::max<qint64>(highest, 1);
        } else if (name.startsWith(numbered)) {
            bool number = false;
            const qint64 n = QStringView(name).sliced(numbered.size()).toLongLong(&number);
            if (number && n > highest && n < (qint64(1) << 50))
                highest = n;
        }
    }
    // Another copy that could take no lock may be making a backup at the same time.
    for (qint64 n = highest + 1; n <= highest + 100; ++n) {
        const QString backup = n == 1 ? HighScoreBackupFileName : numbered + QString::number(n);
        QFile file(HighScoreFileName);
        if (file.copy(backup))
            return std::nullopt;
        if (!QFileInfo(backup).isSymLink() && !QFileInfo::exists(backup))
            return file.errorString();
    }
    return QStringLiteral("every backup name tried is taken");
}

// One try at saving the table with the entry appended. appended tells whether the table
// holds the entry now.
std::optional<HighScoreSaveError> saveEntry(int score, const QString &name, HighScorePrompts &prompts, bool &appended)
{
    const QString filePath = QFileInfo(HighScoreFileName).absoluteFilePath();
    const auto failure = [&filePath](const QString &reason) { return HighScoreSaveError { filePath, reason }; };

    QLockFile lock(HighScoreLockFileName);
    if (const auto reason = takeLock(lock, prompts, filePath))
        return failure(*reason);

    const FileState state = inspect();
    if (const auto reason = unusable(state))
        return failure(*reason);
    HighScoreTable &table = game().HighScores;
    bringUpToDate(table, state);
    table.append(score, name);
    appended = true;

    if (table.losesFileContent()) {
        if (const auto reason = keepCopy()) {
            return failure(QStringLiteral("The file holds entries or text that this save would not keep as they "
                                          "are, and no copy of it could be made: %1.")
                               .arg(*reason));
        }
    }

    QSaveFile file(HighScoreFileName);
    // Without a lock the folder cannot be written to, nor can a new file replace the old
    // one there: it is written in place.
    file.setDirectWriteFallback(!lock.isLocked());
    if (!file.open(QIODevice::WriteOnly) || !table.writeTo(file) || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(QStringLiteral("The file could not be written: %1.").arg(reason));
    }
    // Only under the lock is the file sure to be still the one just written.
    table.markSaved(lock.isLocked() ? inspect().stamp : FileStamp {});
    return std::nullopt;
}

} // namespace

void LoadHighScores()
{
    HighScoreTable &table = game().HighScores;
    // A table not read yet will be read from the file as it is when the table is used.
    if (table.isDeferred())
        return;
    const FileState state = inspect();
    if (matches(table, state)) {
        if (table.isComplete())
            table.sort();
        return;
    }
    // Read when first used: start-up and the start of a game need not wait for a large
    // table nobody looks at yet.
    table = HighScoreTable::deferred([] { return readTable(inspect()); });
}

void SortHighScores()
{
    game().HighScores.sort();
}

bool RecordGameHighScore(HighScorePrompts &prompts)
{
    const GameState &state = game();
    int best = 0;
    QString bestName;
    for (int i = 1; i <= state.PlayerCount && i <= MaxPlayers; ++i) {
        if (best < state.Players[i].Total) {
            best = state.Players[i].Total;
            bestName = state.Players[i].Name;
        }
    }

    HighScoreTable &table = game().HighScores;
    bool appended = false;
    for (;;) {
        // Each try starts from the file as it is then.
        if (appended) {
            table.removeLast();
            appended = false;
        }
        const auto error = saveEntry(best, bestName, prompts, appended);
        if (!error)
            return true;
        if (!prompts.retry(*error))
            break;
    }
    // The list shows the entry until the table is next loaded.
    if (!appended)
        table.append(best, bestName);
    return false;
}
