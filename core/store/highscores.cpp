#include "core/store/highscores.h"

#include "core/io/fileio.h"
#include "core/rules/gamestate.h"
#include "core/store/highscorefile.h"
#include "core/store/highscoretable.h"
#include "core/store/inplacewrite.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool matches(const HighScoreTable &table, const FileState &state)
{
    return table.source().known && table.source() == state.stamp;
}

// Does the work, on a thread of its own when there is a notice to show meanwhile: a wait
// longer than BusyNoticeMs is shown to the player, whose windows are drawn while it lasts.
template <typename Work>
auto whileShown(HighScoreBusyNotice *notice, HighScoreBusyNotice::Work what, const QString &filePath, Work &&work)
{
    if (!notice)
        return work();
    auto result = std::async(std::launch::async, std::forward<Work>(work));
    QElapsedTimer waited;
    waited.start();
    bool shown = false;
    while (result.wait_for(std::chrono::milliseconds(BusyPollMs)) != std::future_status::ready) {
        if (waited.elapsed() >= BusyNoticeMs) {
            notice->stillBusy(what, filePath);
            shown = true;
        }
    }
    if (shown)
        notice->busyOver();
    return result.get();
}

// A save's wait for other copies of the program, first for the lock file, then for the
// turn at the file: the player is told once it has lasted LockNoticeMs in all.
class Wait
{
public:
    Wait(HighScorePrompts &prompts, const QString &filePath)
        : m_prompts(prompts)
        , m_filePath(filePath)
    {
        m_waited.start();
    }
    ~Wait() { over(); }

    // Lets a moment pass; false when the player gave up.
    bool next()
    {
        const bool tell = m_waited.elapsed() >= LockNoticeMs;
        m_told = m_told || tell;
        return m_prompts.keepWaiting(m_filePath, tell);
    }

    // The wait is over (the turn was taken, or the save went wrong).
    void over()
    {
        if (m_told)
            m_prompts.waitOver();
        m_told = false;
    }

private:
    HighScorePrompts &m_prompts;
    const QString m_filePath;
    QElapsedTimer m_waited;
    bool m_told = false;
};

const QString GaveUp = QStringLiteral("Another copy of the game was still saving its high scores to the file.");

// Whether the lock's owner can be told alive or ended by its process: its lock file names a
// process on this computer.
bool judgeable(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application))
        return false;
    return host.isEmpty() || host == QSysInfo::machineHostName();
}

// Whether a live copy of the program holds the lock file: a copy holds a flock() on its lock
// file as long as it holds the lock, and the flock ends with the copy, whatever computer it
// runs on (where the file system hands locks on between computers).
bool heldByLiveCopy(const QString &lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Takes the lock beside the file, waiting for another copy of the program for as long as
// the player lets it. Sets noLockFile when the folder forbids new files (permission): the
// file is then written in place. Returns why the save cannot go on.
std::optional<QString> takeLock(QLockFile &lock, Wait &wait, bool &noLockFile)
{
    // Locks of live copies are waited for however old they are; Qt takes over those of
    // ended copies on this computer at once.
    lock.setStaleLockTime(0);
    const QString lockPath = lock.fileName();
    for (;;) {
        errno = 0;
        if (lock.tryLock(0))
            return std::nullopt;
        // Qt tells no more than "unknown" of a lock file it could not write; the system's
        // error of that write is still at hand.
        const int error = errno;
        if (lock.error() == QLockFile::PermissionError) {
            noLockFile = true;
            return std::nullopt;
        }
        if (lock.error() != QLockFile::LockFailedError) {
            return (error ? diskProblem(error) + u' ' : QString())
                + QStringLiteral("The lock file %1, by which copies of the game take turns at the high score file, "
                                 "could not be made; the high score file is unchanged.")
                      .arg(lockPath);
        }

        const QFileInfo info(lockPath);
        if (info.isSymLink() || (info.exists() && !info.isFile())) {
            return QStringLiteral("%1 %2 is in the way of the lock file by which copies of the game take turns. "
                                  "Remove it, then try again.")
                .arg(info.isDir() ? QStringLiteral("A folder named") : QStringLiteral("Something named"), lockPath);
        }
        if (!info.exists())
            continue;
        if (!heldByLiveCopy(lockPath) && !judgeable(lock)
            && qAbs(info.lastModified().msecsTo(QDateTime::currentDateTime())) >= UnjudgedLockStaleMs) {
            if (!lock.removeStaleLockFile() && QFileInfo::exists(lockPath)) {
                return QStringLiteral("The lock file %1 was left behind and cannot be removed. "
                                      "Remove it, then try again.")
                    .arg(lockPath);
            }
            continue;
        }
        if (!wait.next())
            return GaveUp;
    }
}

// Opens the file and takes this copy's exclusive turn at it, waiting for another copy as
// long as the player lets it; state is the file's state then. Without a lock file (inPlace)
// the file must be opened for writing and the turn taken. With one, a file that cannot be
// read is left to the save to judge (it is replaced only when none of it is to be kept).
std::optional<QString> takeTurn(
    OpenHighScoreFile &file, const HighScoreLocation &location, bool inPlace, Wait &wait, FileState &state)
{
    for (;;) {
        state = inspectFile(location.realPath);
        if (const auto reason = unusable(state))
            return reason;
        if (state.kind == FileKind::Missing) {
            if (!inPlace)
                return std::nullopt;
            return QStringLiteral("You are not allowed to write there: the folder %1 takes no new file, and there "
                                  "is no high score file in it to be written over.")
                .arg(location.folder());
        }
        if (!file.open(location.realPath, inPlace)) {
            // Replaced or removed since it was looked at: it is looked at again.
            if (file.error() == ENOENT || file.error() == ELOOP || file.error() == EINVAL)
                continue;
            if (!inPlace)
                return std::nullopt;
            return diskProblem(file.error())
                + QStringLiteral(" The file cannot be written over, and its folder takes no new file; it is "
                                 "unchanged.");
        }
        for (bool taken = false; !taken;) {
            switch (file.tryTurn(true)) {
            case OpenHighScoreFile::Turn::Taken:
                taken = true;
                break;
            case OpenHighScoreFile::Turn::Unsupported:
                if (inPlace) {
                    return QStringLiteral("Copies of the game cannot take turns at this file (its file system does "
                                          "not lock files), and its folder takes no new file, so it is not written "
                                          "over; it is unchanged.");
                }
                // The lock file alone keeps the copies apart.
                state = file.state();
                return std::nullopt;
            case OpenHighScoreFile::Turn::Busy:
                if (!wait.next())
                    return GaveUp;
                break;
            }
        }
        // Another copy may have replaced the file while this one waited.
        if (file.isStillAt(location.realPath)) {
            state = file.state();
            return std::nullopt;
        }
        file.close();
    }
}

// One try at saving the table with the entry appended. appended tells whether the table
// holds the entry now. With savedIfMoreThan, a file that holds more entries equal to it than
// that holds it already: nothing is written. beforeWrite, when given, is told what is about
// to be written, under the turn.
std::optional<HighScoreSaveError> saveEntry(const QString &filePath, HighScoreTable &table, int score,
    const QString &name, HighScorePrompts &prompts, bool &appended, std::optional<int> savedIfMoreThan,
    const HighScoreStore::BeforeWrite &beforeWrite)
{
    const HighScoreLocation location = locateHighScoreFile(filePath);
    const auto failure = [&location](const QString &reason) {
        return HighScoreSaveError { location.shownPath, reason };
    };
    if (!location.refusal.isEmpty())
        return failure(location.refusal);

    Wait wait(prompts, location.shownPath);
    QLockFile lock(location.lockPath());
    bool inPlace = false;
    if (const auto reason = takeLock(lock, wait, inPlace))
        return failure(*reason);
    OpenHighScoreFile file;
    FileState state;
    if (const auto reason = takeTurn(file, location, inPlace, wait, state))
        return failure(*reason);
    wait.over();

    if (file.isOpen() && hasInterruptedSave(location)) {
        if (const auto reason = finishInterruptedSave(location, file))
            return failure(*reason);
        state = file.state();
    }

    if (table.isDeferred() || !matches(table, state)) {
        table = whileShown(&prompts, HighScoreBusyNotice::Work::Reading, location.shownPath,
            [&file, &state] { return readTable(file, state); });
    } else if (table.isComplete()) {
        table.sort();
    }
    const int equalBefore = table.countOf(score, name);
    if (savedIfMoreThan && equalBefore > *savedIfMoreThan)
        return std::nullopt;
    if (beforeWrite)
        beforeWrite({ score, name, equalBefore });
    table.append(score, name);
    appended = true;

    BackupResult backup;
    if (table.losesFileContent()) {
        if (inPlace)
            backup.problem = diskProblem(EACCES) + QStringLiteral(" Its folder takes no new file.");
        else
            backup = backUpHighScoreFile(location, file);
        if (backup.problem) {
            return failure(QStringLiteral("The file holds entries or text that this save would not keep as they "
                                          "are, and no copy of it could be made. %1")
                               .arg(*backup.problem));
        }
    }

    const WriteResult written = whileShown(
        &prompts, HighScoreBusyNotice::Work::Saving, location.shownPath, [&location, &file, &table, &state, inPlace] {
            return inPlace ? writeHighScoreFileInPlace(location, file, table)
                           : replaceHighScoreFile(location, table, state);
        });
    if (written.problem) {
        // The file is as it was, so the copy made for this save is not needed.
        if (!backup.path.isEmpty())
            QFile::remove(backup.path);
        return failure(*written.problem);
    }
    // Under the lock and the turn, the file is sure to be the one just written.
    table.markSaved(written.stamp);
    return std::nullopt;
}

} // namespace

std::optional<QString> highScoreFolderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("the folder %1 no longer exists").arg(folder);
    if (!info.isDir())
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (!info.isExecutable())
        return QStringLiteral("cannot enter the folder %1").arg(folder);
    return std::nullopt;
}

HighScoreStore::HighScoreStore()
    : HighScoreStore(QDir::currentPath())
{
}

HighScoreStore::HighScoreStore(const QString &folder)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{
}

QString HighScoreStore::filePath() const
{
    return QDir(m_folder).filePath(HighScoreFileName);
}

void HighScoreStore::setFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (path == m_folder)
        return;
    m_folder = path;
    m_table = HighScoreTable();
}

void HighScoreStore::LoadHighScores()
{
    HighScoreTable &table = m_table;
    // A table not read yet will be read from the file as it is when the table is used.
    if (table.isDeferred())
        return;
    const HighScoreLocation location = locateHighScoreFile(filePath());
    if (location.refusal.isEmpty() && matches(table, inspectFile(location.realPath))) {
        if (table.isComplete())
            table.sort();
        return;
    }
    // Read when first used: start-up and the start of a game need not wait for a large
    // table nobody looks at yet.
    table = HighScoreTable::deferred([path = filePath()] { return readHighScoreFile(locateHighScoreFile(path)); });
}

void HighScoreStore::SortHighScores(HighScoreBusyNotice *notice)
{
    HighScoreTable &table = m_table;
    if (table.isDeferred() && notice) {
        const HighScoreLocation location = locateHighScoreFile(filePath());
        table = whileShown(notice, HighScoreBusyNotice::Work::Reading, location.shownPath, [&location] {
            HighScoreTable read = readHighScoreFile(location);
            read.sort();
            return read;
        });
    }
    table.sort();
}

bool HighScoreStore::RecordGameHighScore(
    const GameState &state, HighScorePrompts &prompts, const BeforeWrite &beforeWrite)
{
    int best = 0;
    QString bestName;
    for (int i = 1; i <= state.PlayerCount && i <= MaxPlayers; ++i) {
        if (best < state.Players[i].Total) {
            best = state.Players[i].Total;
            bestName = state.Players[i].Name;
        }
    }
    return record(best, bestName, std::nullopt, prompts, beforeWrite);
}

bool HighScoreStore::CompleteHighScore(const HighScoreRecording &recording, HighScorePrompts &prompts)
{
    return record(recording.score, recording.name, recording.equalBefore, prompts, {});
}

bool HighScoreStore::record(int best, const QString &bestName, std::optional<int> savedIfMoreThan,
    HighScorePrompts &prompts, const BeforeWrite &beforeWrite)
{
    HighScoreTable &table = m_table;
    bool appended = false;
    for (;;) {
        // Each try starts from the file as it is then.
        if (appended) {
            table.removeLast();
            appended = false;
        }
        const auto error
            = saveEntry(filePath(), table, best, bestName, prompts, appended, savedIfMoreThan, beforeWrite);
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
