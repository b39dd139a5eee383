// Opening the high score list with a million entries, against loading and sorting that
// table from its file. Run by hand; prints the times and their ratio.
//
// Opening is counted from the window's construction (which sorts the table) until the
// list has painted for the first time; closing it is not counted.

#include "besttime.h"
#include "core/gamestate.h"
#include "core/numbertext.h"
#include "core/highscores.h"
#include "gui/results/scorelistwindow.h"
#include "gui/common/appearance.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Entries = 1'000'000;
constexpr int Runs = 5;
constexpr double Goal = 2.0;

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

// A table as games would have left it, in the order they were played: scores at random,
// many of them equal.
void fillTable()
{
    QRandomGenerator random(7);
    GameState &state = game();
    state.HiCount = Entries;
    state.HiScore = QStringList { QString() };
    state.HiName = QStringList { QString() };
    state.HiScore.reserve(Entries + 1);
    state.HiName.reserve(Entries + 1);
    for (int k = 1; k <= Entries; ++k) {
        state.HiScore.append(NumberText(random.bounded(50, 400)));
        state.HiName.append(QStringLiteral("Player ") + QString::number(k));
    }
}

// Opens the list and waits for its first paint. The window is closed and discarded by
// the next preparation, outside the time taken.
std::unique_ptr<ScoreListWindow> openList()
{
    auto list = std::make_unique<ScoreListWindow>();
    auto *view = list->findChild<QAbstractItemView *>(QStringLiteral("List1"));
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
    return list.findChild<QAbstractItemView *>(QStringLiteral("List1"))->model()->rowCount();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppearance();

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "cannot work in a temporary folder\n");
        return 2;
    }
    fillTable();
    SaveHighScores();
    const QString original = QStringLiteral("original.dat");
    if (!QFile::copy(HighScoreFileName, original)) {
        std::fprintf(stderr, "cannot copy the high score file\n");
        return 2;
    }

    const auto load = [] {
        resetGame();
        LoadHighScores();
    };
    const double loadTime = bestOf(Runs, load);
    if (game().HiCount != Entries) {
        std::fprintf(stderr, "loaded %d entries\n", game().HiCount);
        return 2;
    }

    std::unique_ptr<ScoreListWindow> list;
    // From the roll window: the table as loaded at the start of the game.
    const double openLoaded = bestOf(
        Runs, [&] { list = openList(); },
        [&] {
            list.reset();
            load();
        });
    if (lineCount(*list) != Entries) {
        std::fprintf(stderr, "the list shows %d lines\n", lineCount(*list));
        return 2;
    }
    // From the summary: the game just recorded stands last until the list sorts it in.
    const double openAfterGame = bestOf(
        Runs, [&] { list = openList(); },
        [&] {
            list.reset();
            QFile::remove(HighScoreFileName);
            QFile::copy(original, HighScoreFileName);
            load();
            game().PlayerCount = 1;
            game().Players[1] = PlayerRecord { QStringLiteral("Ann"), {}, {}, {}, {}, 375 };
            RecordGameHighScore();
        });
    if (lineCount(*list) != Entries + 1) {
        std::fprintf(stderr, "the list shows %d lines after a game\n", lineCount(*list));
        return 2;
    }
    list.reset();

    const double ratio = std::max(openLoaded, openAfterGame) / loadTime;
    std::printf("%d entries, best of %d runs\n", Entries, Runs);
    std::printf("load and sort the table:              %8.1f ms\n", loadTime);
    std::printf("open the list, table as loaded:       %8.1f ms  (ratio %.2f)\n", openLoaded, openLoaded / loadTime);
    std::printf(
        "open the list after a game recorded:  %8.1f ms  (ratio %.2f)\n", openAfterGame, openAfterGame / loadTime);
    std::printf("slower opening to loading: ratio %.2f, goal at most %.1f\n", ratio, Goal);
    return ratio <= Goal ? 0 : 1;
}
