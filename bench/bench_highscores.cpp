// Loading and sorting a high score file of a million entries, against reading the same
// file's lines as text. Run by hand; prints the times and their ratio.

#include "besttime.h"
#include "core/highscores.h"

#include "core/gamestate.h"
#include "core/numbertext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Entries = 1'000'000;
constexpr int Runs = 5;
constexpr double Goal = 3.0;

// Entries in the order games would have left them: scores at random, many equal.
bool writeFile()
{
    QRandomGenerator random(20240601);
    QByteArray out;
    out.reserve(Entries * 24);
    out += NumberText(Entries).toUtf8() + "\r\n";
    for (int k = 1; k <= Entries; ++k) {
        out += NumberText(random.bounded(50, 400)).toUtf8() + "\r\n";
        out += "Player " + QByteArray::number(k) + "\r\n";
    }
    QSaveFile file(HighScoreFileName);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}

qsizetype readLines()
{
    QFile file(HighScoreFileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QTextStream in(&file);
    QStringList lines;
    QString line;
    while (in.readLineInto(&line))
        lines.append(line);
    return lines.size();
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !writeFile()) {
        std::fprintf(stderr, "cannot write the high score file in a temporary folder\n");
        return 2;
    }

    qsizetype lines = 0;
    const double read = bestOf(Runs, [&] { lines = readLines(); });
    const double load = bestOf(Runs, [] {
        resetGame();
        LoadHighScores();
    });
    if (lines != 2 * Entries + 1 || game().HiCount != Entries) {
        std::fprintf(stderr, "read %lld lines and %d entries\n", static_cast<long long>(lines), game().HiCount);
        return 2;
    }
    // Loading again a file that is already in order, as after a game.
    SaveHighScores();
    const double loadSorted = bestOf(Runs, [] {
        resetGame();
        LoadHighScores();
    });
    const double record = bestOf(Runs, [] {
        game().PlayerCount = 1;
        game().Players[1] = PlayerRecord { QStringLiteral("Ann"), {}, {}, {}, {}, 187 };
        RecordGameHighScore();
    });

    const double ratio = load / read;
    std::printf("%d entries, best of %d runs\n", Entries, Runs);
    std::printf("read the file's lines:          %8.1f ms\n", read);
    std::printf("load and sort:                  %8.1f ms  (ratio %.2f, goal at most %.1f)\n", load, ratio, Goal);
    std::printf("load a file already in order:   %8.1f ms  (ratio %.2f)\n", loadSorted, loadSorted / read);
    std::printf("record a game (read, save):     %8.1f ms\n", record);
    return ratio <= Goal ? 0 : 1;
}
