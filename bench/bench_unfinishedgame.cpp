// Keeping the game in progress: the write after every roll or hold of a ten-player game in
// the middle of round 7, with the record of its turns, against the write floor of the same bytes (QFile: write, flush and
// sync to disk of one file), each measured the same number of times in the same run.
//
// Run by hand: bench_unfinishedgame [folder]. The files are written in a new folder inside
// the given one, by default inside the folder that holds the game's own state folder (or the
// home folder), so that the disk is the one the game writes to. Prints times and the ratio
// against its goal; the exit status is 1 when the goal is missed.

#include "core/keep/unfinishedgamestore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Writes = 200;
constexpr double WriteGoal = 2.0;

// Ten players, three of them computers, in the middle of round 7: every card holds six
// scores, the first four players' seven.
UnfinishedGame tenPlayerGame(const QString &folder)
{
    UnfinishedGame game;
    for (int p = 1; p <= MaxPlayers; ++p) {
        UnfinishedPlayer player;
        player.computer = p > 7;
        player.name = player.computer ? QStringLiteral("Computer %1").arg(p - 7) : QStringLiteral("Player %1").arg(p);
        player.level = player.computer ? QStringLiteral("casual") : QString();
        const int scored = p <= 4 ? 7 : 6;
        for (int i = 0; i < scored; ++i) {
            if (i < UpperCategoryCount) {
                player.upperScore[i] = 3 * (i + 1);
                player.upperUsed[i] = true;
            } else {
                player.lowerScore[Chance] = 22;
                player.lowerUsed[Chance] = true;
            }
        }
        game.players.append(player);
    }
    game.round = 7;
    game.currentPlayer = 5;
    game.rollNumber = 1;
    game.dice = { 3, 3, 5, 1, 6 };
    game.highScoreFolder = folder;
    // The record of every turn so far, each rolled three times, and the turn being played.
    const UnfinishedRoll roll { {}, { 3, 3, 5, 1, 6 } };
    const UnfinishedRoll held { { true, true, false, false, false }, { 3, 3, 2, 4, 6 } };
    for (int round = 1; round <= game.round; ++round) {
        for (int p = 1; p <= MaxPlayers; ++p) {
            const UnfinishedPlayer &player = game.players[p - 1];
            const int i = round - 1;
            if (i >= UpperCategoryCount ? !player.lowerUsed[Chance] : !player.upperUsed[i])
                continue;
            const int category = i < UpperCategoryCount ? i : UpperCategoryCount + Chance;
            const int score = i < UpperCategoryCount ? player.upperScore[i] : player.lowerScore[Chance];
            game.turns.append({ p, round, { roll, held, held }, category, score });
        }
    }
    game.turns.append({ game.currentPlayer, game.round, { roll }, -1, 0 });
    return game;
}

// The next roll: other dice, another roll number, some held.
void nextRoll(UnfinishedGame &game, int roll)
{
    game.rollNumber = roll % RollsPerTurn + 1;
    for (int i = 0; i < DiceCount; ++i) {
        game.dice[i] = (roll + i * 5) % 6 + 1;
        game.held[i] = (roll >> i) & 1;
    }
}

struct Timings
{
    double median = 0;
    double best = 0;
    // The slowest but one in twenty, and the slowest.
    double slow = 0;
    double worst = 0;
};

// Milliseconds per call of run, over Writes calls.
template <typename Run> Timings timed(Run run)
{
    std::vector<double> times;
    times.reserve(Writes);
    for (int i = 0; i < Writes; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run(i))
            return { -1, -1, -1, -1 };
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return { times[times.size() / 2], times.front(), times[times.size() * 19 / 20], times.back() };
}

bool writeFloor(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush()
        && ::fsync(file.handle()) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The folder that holds the game's state folder, or the home folder while there is
    // none: the benchmark makes no folder of the game's.
    QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QFileInfo(UnfinishedGameStore::defaultFolder()).path();
    if (argc <= 1 && !QFileInfo(base).isDir())
        base = QDir::homePath();
    QTemporaryDir dir(base + QStringLiteral("/bench-unfinished-game-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 2;
    }

    UnfinishedGame game = tenPlayerGame(dir.path());
    if (const auto problem = game.problem()) {
        std::fprintf(stderr, "the game is not valid: %s\n", qPrintable(*problem));
        return 2;
    }
    UnfinishedGameStore store(dir.filePath(QStringLiteral("state")));
    // The first write makes the folder and takes the lock, once a game.
    if (const auto reason = store.write(game)) {
        std::fprintf(stderr, "%s\n", qPrintable(*reason));
        return 2;
    }

    const QByteArray bytes = game.toJson();
    const QString floorFile = dir.filePath(QStringLiteral("floor"));
    // Twice each, alternated, so that both see the disk warmed up alike; the second pass counts.
    Timings floor;
    Timings write;
    Timings encode;
    for (int pass = 0; pass < 2; ++pass) {
        floor = timed([&](int) { return writeFloor(floorFile, bytes); });
        write = timed([&](int roll) {
            nextRoll(game, roll);
            return !store.write(game);
        });
    }
    encode = timed([&](int roll) {
        nextRoll(game, roll);
        return !game.problem() && !game.toJson().isEmpty();
    });
    if (floor.median < 0 || write.median < 0 || encode.median < 0) {
        std::fprintf(stderr, "a write failed\n");
        return 2;
    }

    std::printf("ten players in round 7, file of %lld bytes, %d writes each, in %s\n", qlonglong(bytes.size()), Writes,
        qPrintable(base));
    const auto show = [](const char *what, const Timings &t) {
        std::printf(
            "  %-40s median %7.3f, best %7.3f, 95th %7.3f, worst %7.3f ms\n", what, t.median, t.best, t.slow, t.worst);
    };
    show("write floor (QFile write, flush, fsync)", floor);
    show("keep the game (a write per roll)", write);
    show("  of which checking and encoding", encode);
    const double ratio = write.median / floor.median;
    const bool met = ratio <= WriteGoal;
    std::printf("    %-44s ratio %5.2f, goal at most %.1f%s\n", "write per roll / write floor (medians)", ratio,
        WriteGoal, met ? "" : "  MISSED");
    return met ? 0 : 1;
}
