// Saves a picture of every window of the game into a folder, so the windows can be
// compared by eye with their intended layout. Usage: kobrisk_snapshots <folder>
//
// The windows are filled with a sample game: three players in round 5, known dice.

#include "scripteddice.h"

#include "core/gamestate.h"
#include "gui/results/scorelistwindow.h"
#include "gui/results/summarywindow.h"
#include "gui/common/appearance.h"
#include "gui/shell/introwindow.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"
#include "gui/turn/currentroll.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTextStream>

#include <cstdio>

namespace {

bool save(QWidget &window, const QDir &folder, const QString &name)
{
    window.show();
    QApplication::processEvents();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = window.grab().save(path);
    QTextStream(stdout) << (saved ? "saved " : "could not save ") << path << Qt::endl;
    return saved;
}

// The MDI frame of a child window, where there is one, so its title bar shows too.
QWidget &frameOf(QWidget &child)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(child.parentWidget()))
        return *frame;
    return child;
}

void sampleGame()
{
    resetGame();
    GameState &state = game();
    state.PlayerCount = 3;
    state.Players[1].Name = QStringLiteral("Ann");
    state.Players[2].Name = QStringLiteral("Bert");
    state.Players[3].Name = QStringLiteral("Carla");
    state.CurrentPlayer = 2;
    state.RoundNumber = 5;
    PlayerRecord &bert = state.Players[2];
    bert.UpperScore[2] = 9;
    bert.UpperUsed[2] = 1;
    bert.UpperScore[5] = 24;
    bert.UpperUsed[5] = 1;
    bert.LowerScore[FullHouse] = 25;
    bert.LowerUsed[FullHouse] = 1;
    bert.LowerScore[Chance] = 22;
    bert.LowerUsed[Chance] = 1;
    state.Players[1].Total = 187;
    state.Players[2].Total = 80;
    state.Players[3].Total = 0;

    state.HighScores = HighScoreTable();
    state.HighScores.append(250, QStringLiteral("Ann"));
    state.HighScores.append(175, QStringLiteral("Carla"));
    state.HighScores.append(100, QStringLiteral("Bert"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyAppearance();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    sampleGame();
    ScopedDice dice({ { 2, 5, 5, 3, 5 } });

    MainWindow main;
    main.setGeometry(main.screen()->availableGeometry());
    main.show();

    {
        IntroWindow intro;
        ok &= save(intro, folder, QStringLiteral("intro"));
    }

    std::array<QPixmap, 5> pictures;
    {
        RollWindow roll(&main);
        // Hold the three fives, so the held faces show too.
        for (int i : { 1, 2, 4 }) {
            if (auto *die = roll.findChild<QWidget *>(QStringLiteral("die%1").arg(i)))
                QMetaObject::invokeMethod(die, "clicked");
        }
        ok &= save(roll, folder, QStringLiteral("roll"));
        roll.AnalyzeRoll();
        pictures = roll.diePictures();
    }

    if (CurrentRoll *current = CurrentRoll::open(pictures))
        ok &= save(frameOf(*current), folder, QStringLiteral("Croll"));

    {
        game().ViewOnly = 0;
        ScoreCard card(&main);
        ok &= save(card, folder, QStringLiteral("ScoreCard-scoring"));
    }
    {
        game().ViewOnly = 1;
        ScoreCard card(&main);
        ok &= save(card, folder, QStringLiteral("ScoreCard-viewing"));
        game().ViewOnly = 0;
    }

    {
        SummaryWindow summary(&main);
        ok &= save(summary, folder, QStringLiteral("summary"));
    }
    {
        ScoreListWindow list(&main);
        ok &= save(list, folder, QStringLiteral("scorelist"));
    }

    ok &= save(main, folder, QStringLiteral("MDIForm1"));
    CurrentRoll::closeOpenWindow();

    // Registration makes the cards fresh, so it comes last.
    openPlayerLog();
    if (auto *playerLog = main.findChild<QWidget *>(QStringLiteral("PlayerLog")))
        ok &= save(frameOf(*playerLog), folder, QStringLiteral("PlayerLog"));
    else
        ok = false;
    return ok ? 0 : 1;
}
