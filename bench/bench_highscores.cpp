// The high score store against the disk. For each size given (entries; by default a
// million) it writes a high score file in the game's order (sorted but for the last entry,
// as a finished game leaves it) and one in random order, and measures in the same run, on
// the same files:
//   read floor:  reading the file's bytes and counting its line ends;
//   write floor: writing the same bytes through QSaveFile, with its sync to disk;
//   loading and sorting each file, recording a game into the unchanged file, and the peak
//   memory of a program that loaded the table over one that loaded an empty one.
// Run by hand: bench_highscores [entries ...]. Prints times and ratios against the goals;
// the exit status is 1 when a goal is missed.

#include "besttime.h"
#include "core/store/highscores.h"

#include "core/rules/gamestate.h"
#include "core/rules/numbertext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int Runs = 5;

constexpr double LoadInOrderGoal = 3.0;
constexpr double LoadRandomGoal = 6.0;
constexpr double RecordGoal = 2.0;
constexpr double MemoryGoal = 2.0;

// Never asked: nothing else runs in the benchmark's folder.
class NoPrompts : public HighScorePrompts
{
public:
    bool keepWaiting(const QString &, bool) override { return true; }
    bool retry(const HighScoreSaveError &error) override
    {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error.reason));
        return false;
    }
};

// Scores at random, many equal; in the game's order all but the last are sorted.
QByteArray makeFile(int entries, bool gameOrder)
{
    QRandomGenerator random(20240601);
    std::vector<int> scores(static_cast<size_t>(entries));
    for (int &score : scores)
        score = random.bounded(50, 400);
    if (gameOrder && entries > 1)
        std::stable_sort(scores.begin(), scores.end() - 1, std::greater<>());

    QByteArray bytes;
    bytes.reserve(qsizetype(entries) * 24);
    bytes += NumberText(entries).toLatin1() + "\r\n";
    for (int k = 0; k < entries; ++k) {
        bytes += NumberText(scores[size_t(k)]).toLatin1();
        bytes += "\r\nPlayer ";
        bytes += QByteArray::number(k + 1);
        bytes += "\r\n";
    }
    return bytes;
}

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QSaveFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Eight bytes at a time: each LF becomes a set top bit in a mask.
qsizetype countLineEnds(QByteArrayView bytes)
{
    constexpr quint64 lowBits = 0x7F7F7F7F7F7F7F7FULL;
    constexpr quint64 lineFeeds = 0x0A0A0A0A0A0A0A0AULL;
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype count = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        const quint64 x = word ^ lineFeeds;
        count += std::popcount(~(((x & lowBits) + lowBits) | x | lowBits));
    }
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

qsizetype readFloor(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return countLineEnds(file.readAll());
}

// Peak memory in kB of this program loading the high score file in the folder given.
qint64 peakMemory(const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--memory") });
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toLongLong();
}

// The --memory mode: load the table, sort it, and print the peak resident size in kB.
int reportPeakMemory()
{
    HighScoreStore store;
    store.LoadHighScores();
    store.SortHighScores();
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 2;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            std::printf("%s\n", line.mid(6).trimmed().split(' ').value(0).constData());
            return 0;
        }
    }
    return 2;
}

bool check(const char *what, double ratio, double goal)
{
    const bool met = ratio <= goal;
    std::printf("    %-34s ratio %5.2f, goal at most %.1f%s\n", what, ratio, goal, met ? "" : "  MISSED");
    return met;
}

bool measure(int entries, const QString &folder)
{
    const QString inOrderFolder = folder + QStringLiteral("/in-order");
    const QString randomFolder = folder + QStringLiteral("/random");
    const QString emptyFolder = folder + QStringLiteral("/empty");
    const QByteArray inOrder = makeFile(entries, true);
    const QByteArray random = makeFile(entries, false);
    if (!QDir().mkpath(inOrderFolder) || !QDir().mkpath(randomFolder) || !QDir().mkpath(emptyFolder)
        || !writeFile(inOrderFolder + u'/' + HighScoreFileName, inOrder)
        || !writeFile(randomFolder + u'/' + HighScoreFileName, random)) {
        std::fprintf(stderr, "cannot write the high score files\n");
        return false;
    }
    const qsizetype size = inOrder.size();

    QDir::setCurrent(inOrderFolder);
    GameState game;
    game.HighScores.setFolder(inOrderFolder);
    // A fresh store of the folder, as at the program's start.
    const auto fresh = [&game] { game.HighScores = HighScoreStore(game.HighScores.folder()); };
    qsizetype lines = 0;
    const double readTime = bestOf(Runs, [&] { lines = readFloor(HighScoreFileName); });
    const double writeTime = bestOf(Runs, [&] { writeFile(QStringLiteral("floor.dat"), inOrder); });
    // Every save takes the lock, and QLockFile syncs the lock file to disk as it takes it.
    const double lockTime = bestOf(Runs, [] { QLockFile(HighScoreLockFileName).tryLock(0); });
    // Loading reads the file when the table is first used: the list sorts it as it opens.
    const auto load = [&game] {
        game.HighScores.LoadHighScores();
        game.HighScores.SortHighScores();
    };
    const double loadInOrder = bestOf(Runs, load, fresh);
    const bool loadedAll = game.HighScores.table().count() == entries;
    NoPrompts prompts;
    game.PlayerCount = 1;
    game.Players[1] = PlayerRecord { QStringLiteral("Ann"), {}, {}, {}, {}, 187 };
    // Game after game: each starts by loading the table, unchanged since the last was recorded.
    const double record = bestOf(
        Runs, [&] { game.HighScores.RecordGameHighScore(game, prompts); }, [&] { game.HighScores.LoadHighScores(); });

    QDir::setCurrent(randomFolder);
    game.HighScores.setFolder(randomFolder);
    const double loadRandom = bestOf(Runs, load, fresh);
    const bool loadedRandom = game.HighScores.table().count() == entries;

    const qint64 emptyMemory = peakMemory(emptyFolder);
    const qint64 inOrderMemory = peakMemory(inOrderFolder);
    const qint64 randomMemory = peakMemory(randomFolder);
    if (lines != 2 * qsizetype(entries) + 1 || !loadedAll || !loadedRandom || emptyMemory < 0 || inOrderMemory < 0
        || randomMemory < 0) {
        std::fprintf(stderr, "%d entries: the files were not read as written\n", entries);
        return false;
    }
    const double fileMb = size / 1e6;
    const double memoryInOrder = (inOrderMemory - emptyMemory) * 1024.0 / size;
    const double memoryRandom = (randomMemory - emptyMemory) * 1024.0 / size;

    std::printf("%d entries, file of %.1f MB, best of %d runs\n", entries, fileMb, Runs);
    std::printf("  read floor (read, count line ends):      %9.1f ms\n", readTime);
    std::printf("  write floor (QSaveFile with its sync):   %9.1f ms\n", writeTime);
    std::printf("  load and sort, the game's order:         %9.1f ms\n", loadInOrder);
    std::printf("  load and sort, random order:             %9.1f ms\n", loadRandom);
    std::printf("  record a game into the unchanged file:   %9.1f ms\n", record);
    std::printf("  take and free the lock (synced):         %9.1f ms\n", lockTime);
    std::printf("  peak memory over an empty table:  %.1f MB in the game's order, %.1f MB in random order\n",
        (inOrderMemory - emptyMemory) / 1024.0, (randomMemory - emptyMemory) / 1024.0);
    bool met = check("load, the game's order / read floor", loadInOrder / readTime, LoadInOrderGoal);
    met = check("load, random order / read floor", loadRandom / readTime, LoadRandomGoal) && met;
    met = check("record / write floor", record / writeTime, RecordGoal) && met;
    std::printf("    %-34s ratio %5.2f\n", "record / (write floor + lock)", record / (writeTime + lockTime));
    met = check("memory, the game's order / file", memoryInOrder, MemoryGoal) && met;
    met = check("memory, random order / file", memoryRandom, MemoryGoal) && met;
    return met;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--memory"))
        return reportPeakMemory();

    QList<int> sizes;
    for (const QString &argument : arguments) {
        bool number = false;
        const int entries = argument.toInt(&number);
        if (!number || entries < 2) {
            std::fprintf(stderr, "usage: bench_highscores [entries ...] (at least 2 each)\n");
            return 2;
        }
        sizes.append(entries);
    }
    if (sizes.isEmpty())
        sizes.append(1'000'000);

    bool met = true;
    for (const int entries : sizes) {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::fprintf(stderr, "cannot make a temporary folder\n");
            return 2;
        }
        const QString previous = QDir::currentPath();
        met = measure(entries, dir.path()) && met;
        QDir::setCurrent(previous);
    }
    return met ? 0 : 1;
}
