/*
 * Builds one window of the game from its object name, shows it and hands it to the caller to own.
 * Most branches construct the window directly, while Croll and PlayerLog are opened by the game's
 * own functions and their frame is taken over afterwards. A frame in the main window's area also
 * belongs to its Qt parent, so the result has to be destroyed before the main window.
 */
#include "openwindow.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "samplegame.h"
#include "testmainwindow.h"

#include "core/review/gamereview.h"
#include "core/rules/gamestate.h"
#include "gui/coach/gamereviewwindow.h"
#include "gui/results/scorelistwindow.h"
#include "gui/results/summarywindow.h"
#include "gui/shell/introwindow.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"
#include "gui/turn/currentroll.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include <QMdiSubWindow>

QStringList openableWindows()
{
    return { QStringLiteral("intro"), QStringLiteral("roll"), QStringLiteral("ScoreCard"), QStringLiteral("PlayerLog"),
        QStringLiteral("Croll"), QStringLiteral("summary"), QStringLiteral("scorelist"), QStringLiteral("GameReview") };
}

std::unique_ptr<QWidget> openWindow(const QString &name, MainWindow &main, GameState &game, DiceSource &dice)
{
    std::unique_ptr<QWidget> window;
    if (name == u"intro") {
        window = std::make_unique<IntroWindow>();
    } else if (name == u"roll") {
        window = std::make_unique<RollWindow>(game, dice, GamePace::instant(), &main, clientArea(main));
    } else if (name == u"ScoreCard") {
        const auto mode = game.ViewOnly != 0 ? ScoreCard::Mode::Viewing : ScoreCard::Mode::Scoring;
        window = std::make_unique<ScoreCard>(game, mode, &main, clientArea(main));
    } else if (name == u"summary") {
        window = std::make_unique<SummaryWindow>(game, &main);
    } else if (name == u"scorelist") {
        window = std::make_unique<ScoreListWindow>(game.HighScores, &main);
    } else if (name == u"Croll") {
        // This roll window is never shown; it only supplies the die pictures and names.
        const RollWindow roll(game, dice, GamePace::instant(), &main);
        CurrentRoll *current = CurrentRoll::open(clientArea(main), roll.diePictures(), roll.dieNames());
        // The parent of the widget is its frame, and deleting the frame deletes the widget with
        // it.
        window.reset(current->parentWidget());
    } else if (name == u"GameReview") {
        auto review = std::make_unique<GameReviewWindow>();
        review->setReview(sampleReview());
        review->resize(review->sizeHint());
        window = std::move(review);
    } else if (name == u"PlayerLog") {
        openPlayerLog(main);
        QMdiSubWindow *playerLog = subWindow(main, QStringLiteral("PlayerLog"));
        if (!playerLog)
            return nullptr;
        // The log starts at player 1, so MaxPlayers - 1 clicks lead to the last one: nine clicks
        // for the tenth player.
        for (int i = 1; i < MaxPlayers; ++i)
            clickButton(playerLog, QStringLiteral("Command2"));
        window.reset(playerLog);
    }
    // A name that matched no branch leaves the pointer null, and null is returned.
    if (window)
        window->show();
    return window;
}
