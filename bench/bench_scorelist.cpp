// Opening the high score list after a game, against loading and sorting the table from its
// file. For each size given (entries; by default a million): the file is written in the
// game's order, loaded, and a game recorded; the list then opens with the new entry still
// at the end of the table, as it does from the summary. Run by hand; prints the times and
// their ratio, and exits with 1 when the goal is missed.
//
// Opening is counted from the window's construction (which sorts the table) until the
// list has painted for the first time; closing it is not counted.

#include "besttime.h"
#include "core/rules/gamestate.h"
#include "core/store/highscores.h"
#include "core/rules/numbertext.h"
#include "gui/common/appearance.h"
#include "gui/results/scorelistwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Runs = 5;
constexpr double Goal = 0.1;

// Notes the first paint of the widget it watches.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

class NoPrompts : public HighScorePrompts
{
public:
    bool keepWaiting(const QString &, bool) override { return true; }
    bool retry(const HighScoreSaveError &) override { return false; }
};

// A file as games leave it: sorted, but for the last game's entry.
bool writeFile(int entries)
{
    QRandomGenerator random(7);
    std::vector<int> scores(static_cast<size_t>(entries));
    for (int &score : scores)
        score = random.bounded(50, 400);
    std::stable_sort(scores.begin(), scores.end() - 1, std::greater<>());
    QByteArray bytes = NumberText(entries).toLatin1() + "\r\n";
    for (int k = 0; k < entries; ++k)
        bytes += NumberText(scores[size_t(k)]).toLatin1() + "\r\nPlayer " + QByteArray::number(k + 1) + "\r\n";
    QSaveFile file(HighScoreFileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Opens the list and waits for its first paint. The window is closed and discarded by
// the next preparation, outside the time taken.
std::unique_ptr<ScoreListWindow> openList(HighScoreStore &highScores)
{
    auto list = std::make_unique<ScoreListWindow>(highScores);
    auto *view = list->findChild<QAbstractItemView *>();
    PaintWatch watch;
    view->viewport()->installEventFilter(&watch);
    list->show();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    view->viewport()->removeEventFilter(&watch);
    return list;
}

int lineCount(const ScoreListWindow &list)
{
    return list.findChild<QAbstractItemView *>()->model()->rowCount();
}

bool measure(int entries)
{
    GameState game;
    if (!writeFile(entries)) {
        std::fprintf(stderr, "cannot write the high score file\n");
        return false;
    }
    const double load = bestOf(
        Runs,
        [&game] {
            game.HighScores.LoadHighScores();
            game.HighScores.SortHighScores();
        },
        [&game] { game.HighScores = HighScoreStore(); });

    NoPrompts prompts;
    game.PlayerCount = 1;
    game.Players[1] = PlayerRecord { QStringLiteral("Ann"), {}, {}, {}, {}, 375 };
    std::unique_ptr<ScoreListWindow> list;
    // From the summary: the game just recorded stands last until the list sorts it in.
    const double open = bestOf(
        Runs, [&] { list = openList(game.HighScores); },
        [&] {
            list.reset();
            game.HighScores.LoadHighScores();
            game.HighScores.RecordGameHighScore(game, prompts);
        });
    const int lines = lineCount(*list);
    list.reset();
    if (lines != game.HighScores.table().count() || lines < entries) {
        std::fprintf(stderr, "the list shows %d lines\n", lines);
        return false;
    }
    // The table's part of opening: sorting the new entry in.
    const double sort = bestOf(
        Runs, [&game] { game.HighScores.SortHighScores(); },
        [&] {
            game.HighScores.LoadHighScores();
            game.HighScores.RecordGameHighScore(game, prompts);
        });

    const double ratio = open / load;
    std::printf("%d entries, best of %d runs\n", entries, Runs);
    std::printf("  load and sort the table:                %8.1f ms\n", load);
    std::printf("  open the list after a game recorded:    %8.2f ms\n", open);
    std::printf("    of which sorting the new entry in:    %8.2f ms\n", sort);
    std::printf("  opening / loading: ratio %.3f, goal at most %.1f%s\n", ratio, Goal, ratio <= Goal ? "" : "  MISSED");
    return ratio <= Goal;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppearance();

    QList<int> sizes;
    for (const QString &argument : app.arguments().mid(1)) {
        bool number = false;
        sizes.append(argument.toInt(&number));
        if (!number || sizes.last() < 2) {
            std::fprintf(stderr, "usage: bench_scorelist [entries ...] (at least 2 each)\n");
            return 2;
        }
    }
    if (sizes.isEmpty())
        sizes.append(1'000'000);

    bool met = true;
    for (const int entries : sizes) {
        QTemporaryDir dir;
        if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
            std::fprintf(stderr, "cannot work in a temporary folder\n");
            return 2;
        }
        met = measure(entries) && met;
    }
    return met ? 0 : 1;
}
