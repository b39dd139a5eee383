// Saves a picture of every window of the game into a folder, so the windows can be
// compared by eye with their intended layout. Usage: kobrisk_snapshots [--dark-desktop] <folder>
//
// The windows are filled with a sample game: three players in round 5, known dice. With
// --dark-desktop the desktop's colours are dark and its font large, as a platform theme
// may set them; the windows should look the same.

#include "darkdesktop.h"
#include "samplegame.h"
#include "scripteddice.h"
#include "testmainwindow.h"

#include "core/rules/gamestate.h"
#include "gui/coach/gamereviewwindow.h"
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyAppearance();
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.removeAll(QStringLiteral("--dark-desktop")) > 0)
        imitateDarkDesktop();
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: %s [--dark-desktop] <folder>\n", argv[0]);
        return 2;
    }
    QDir folder(arguments.first());
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(arguments.first()));
        return 1;
    }

    bool ok = true;
    GameState game;
    fillSampleGame(game);
    ScriptedDice dice({ { 2, 5, 5, 3, 5 } });

    MainWindow main(&dice, PlayOptions(), GamePace::instant(), &game);
    main.setGeometry(main.screen()->availableGeometry());
    main.show();

    {
        IntroWindow intro;
        ok &= save(intro, folder, QStringLiteral("intro"));
    }

    std::array<QPixmap, 5> pictures;
    std::array<QString, 5> names;
    {
        RollWindow roll(game, dice, GamePace::instant(), &main, clientArea(main));
        // Hold the three fives, so the held faces show too.
        for (int i : { 1, 2, 4 }) {
            if (auto *die = roll.findChild<QWidget *>(QStringLiteral("die%1").arg(i)))
                QMetaObject::invokeMethod(die, "clicked");
        }
        ok &= save(roll, folder, QStringLiteral("roll"));
        roll.scoreNow();
        pictures = roll.diePictures();
        names = roll.dieNames();
    }

    CurrentRoll *current = CurrentRoll::open(clientArea(main), pictures, names);
    ok &= save(frameOf(*current), folder, QStringLiteral("Croll"));

    {
        ScoreCard card(game, ScoreCard::Mode::Scoring, &main, clientArea(main));
        ok &= save(card, folder, QStringLiteral("ScoreCard-scoring"));
    }
    {
        ScoreCard card(game, ScoreCard::Mode::Viewing, &main, clientArea(main));
        ok &= save(card, folder, QStringLiteral("ScoreCard-viewing"));
    }

    {
        SummaryWindow summary(game, &main);
        ok &= save(summary, folder, QStringLiteral("summary"));
    }
    {
        ScoreListWindow list(game.HighScores, &main);
        ok &= save(list, folder, QStringLiteral("scorelist"));
    }
    {
        GameReviewWindow review;
        review.setReview(sampleReview());
        review.resize(review.sizeHint());
        ok &= save(review, folder, QStringLiteral("GameReview"));
    }

    ok &= save(main, folder, QStringLiteral("MDIForm1"));
    current->closeWindow();

    // Registration makes the cards fresh, so it comes last.
    openPlayerLog(main);
    if (auto *playerLog = main.findChild<QWidget *>(QStringLiteral("PlayerLog")))
        ok &= save(frameOf(*playerLog), folder, QStringLiteral("PlayerLog"));
    else
        ok = false;
    return ok ? 0 : 1;
}
