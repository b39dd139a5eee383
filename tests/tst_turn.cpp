/*
 * Plays single turns with scripted dice through the real windows, while a ModalPilot callback acts
 * as the player. A test sets the state the turn starts from, builds the pilot and then calls
 * playTurn; the pilot has to exist first, because its clicks happen while playTurn is still
 * running. What the callback sees is copied into locals and compared after playTurn returns, along
 * with the game state. A new game and main window are made for each test row, so nothing carries
 * over from one turn to another.
 */
#include "core/rules/gamestate.h"
#include "gui/common/programend.h"
#include "gui/common/dieimage.h"
#include "gui/game/gamedriver.h"
#include "gui/game/gameevents.h"
#include "gui/shell/mainwindow.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <optional>

// Whole turns played through the real windows by the game driver.
class TestTurn : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneTurnThroughTheWindows();
    void currentRollOnlyWhileScoring_data();
    void currentRollOnlyWhileScoring();

private:
    std::optional<TestGame> m_game;
    // Shown for m_game, so it is declared after it and destroyed before it; cleanup keeps the same
    // order.
    std::unique_ptr<MainWindow> m_main;
};

void TestTurn::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
    m_game->state().PlayerCount = 2;
    m_game->state().Players[1].Name = QStringLiteral("Ann");
    m_game->state().Players[2].Name = QStringLiteral("Bob");
    // Bob's fours are already taken with 8, which lets the test see a disabled category and check
    // that a new score is added to an old one: 8 + 19 = 27.
    m_game->state().Players[2].UpperScore[3] = 8;
    m_game->state().Players[2].UpperUsed[3] = 1;
    m_game->state().RoundNumber = 2;
}

void TestTurn::cleanup()
{
    m_main.reset();
    m_game.reset();
}

// In the second scripted row the two fives stand where dice are held, so they are not used: the
// held fours stay and 4, 3, 4 fill the other places.
void TestTurn::oneTurnThroughTheWindows()
{
    // Rolls: 4 4 2 6 1; holding the fours, then 4 4 4 3 4.
    m_game->script({ { 4, 4, 2, 6, 1 }, { 5, 5, 4, 3, 4 } });
    QList<QImage> shownDice;
    QList<QImage> currentRollDice;
    QString currentRollCaption;
    QRect currentRollFrame;
    // A check that fails in here leaves the callback, not the test, so the checks after playTurn
    // still run.
    ModalPilot pilot([&](QWidget *window) {
        if (window->objectName() == QLatin1String("roll")) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Bob"));
            QTest::mouseClick(die(window, 0), Qt::LeftButton);
            QTest::mouseClick(die(window, 1), Qt::LeftButton);
            clickButton(window, "Command1");
            // Taken after the second roll and before "Scoreit", while the window still shows the
            // dice that will be scored.
            for (int i = 0; i < 5; ++i)
                shownDice << die(window, i)->pixmap().toImage();
            triggerAction(window, "Scoreit");
        } else if (window->objectName() == QLatin1String("ScoreCard")) {
            // The current-roll window is gone once the turn ends, so its pictures, title and place
            // are copied while the card is open.
            if (QMdiSubWindow *current = subWindow(*m_main, "Croll")) {
                for (int i = 0; i < 5; ++i)
                    currentRollDice << current->findChild<QLabel *>(QStringLiteral("die%1").arg(i))->pixmap().toImage();
                currentRollCaption = current->windowTitle();
                currentRollFrame = current->geometry();
            }
            QVERIFY(!findButton(window, "Up3")->isEnabled());
            clickButton(window, "Low1");
            clickButton(window, "Command1");
        }
    });

    // Those who follow the game hear of each window before it opens, and of every roll.
    QStringList events;
    const GameEvents &reports = gameEvents(*m_main);
    // Roll windows exist only during a turn, so the connection to rolled is made when one is
    // announced. isVisible gives 0 here as long as the report comes before the window is shown.
    connect(&reports, &GameEvents::rolling, this, [&](RollWindow *roll) {
        events << QStringLiteral("rolling %1").arg(roll->isVisible());
        connect(roll, &RollWindow::rolled, this, [&] { events << QStringLiteral("rolled %1").arg(m_game->state().RollNumber); });
    });
    connect(&reports, &GameEvents::scoring, this,
        [&](ScoreCard *card) { events << QStringLiteral("scoring %1").arg(card->isVisible()); });
    connect(&reports, &GameEvents::turnEnded, this, [&] { events << QStringLiteral("turn ended"); });

    m_game->state().Potential = {};
    m_game->state().CurrentPlayer = 2;
    m_game->state().RollNumber = 1;
    QVERIFY(playTurn(testGameTable(*m_main, *m_game)));
    // "rolled 2" also shows that the roll number has been raised by the time the signal arrives.
    QCOMPARE(events, QStringList({ "rolling 0", "rolled 2", "scoring 0", "turn ended" }));
    QVERIFY(!pilot.timedOut());
    QVERIFY(!programEnding());
    QCOMPARE(pilot.seen(), QStringList({ "roll", "ScoreCard" }));
    QCOMPARE(m_game->state().AbandonGame, 0);
    QCOMPARE(m_game->state().RollNumber, 2);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> { 1, 1, 0, 0, 0, 0 }));

    // The current-roll window showed the dice as they were, the held fours black.
    QCOMPARE(currentRollCaption, QStringLiteral("Current Roll"));
    QCOMPARE(currentRollDice, shownDice);
    QCOMPARE(shownDice[0], QPixmap(":/pictures/rolldn4.png").toImage());
    QCOMPARE(shownDice[2], QPixmap(":/pictures/dieup4.png").toImage());
    const QSize client = clientArea(*m_main)->viewport()->size();
    // The window sits 2% of the width from the left and is centred in height: in a client area of
    // 1000 by 600, a frame 200 high starts at 20, 200.
    QCOMPARE(currentRollFrame.topLeft(),
        QPoint(qRound(0.02 * client.width()), (client.height() - currentRollFrame.height()) / 2));
    QVERIFY(!subWindow(*m_main, "Croll"));

    // Four of a Kind with 4 4 4 3 4 scores the sum of the dice.
    const PlayerRecord &bob = m_game->state().Players[2];
    QCOMPARE(bob.LowerScore[FourOfAKind], 19);
    QCOMPARE(bob.LowerUsed[FourOfAKind], 1);
    QCOMPARE(bob.Total, 27);
    QCOMPARE(bob.UpperScore[3], 8);
    QCOMPARE(m_game->state().Players[1].Total, 0);
    QCOMPARE(m_game->state().Players[1].LowerUsed[FourOfAKind], 0);
}

void TestTurn::currentRollOnlyWhileScoring_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("turnGoesOn");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<bool>("currentRoll");
    QTest::addColumn<int>("largeStraight");
    QTest::addColumn<bool>("closeCardByFrame");

    // Rolls: 2 3 4 5 6 every time.
    const QStringList bothWindows { "roll", "ScoreCard" };
    // The columns after the ending say whether the game goes on, which windows open, whether the
    // current roll is shown beside the card, and the score. The third click on "Command1" opens
    // the card instead of rolling.
    QTest::newRow("Roll after the third roll") << "Command1" << true << bothWindows << true << 40 << false;
    // Closing the card from its frame once a category is chosen ends the turn as
    // "Continue" does, and takes the current roll with it.
    QTest::newRow("Roll after the third roll, card closed from its frame")
        << "Command1" << true << bothWindows << true << 40 << true;
    QTest::newRow("Roll Die after the third roll") << "rolldie" << true << bothWindows << false << 40 << false;
    // "New Game" scores nothing and ends the game at once: no card, no current roll.
    QTest::newRow("New Game") << "NewGame" << false << QStringList { "roll" } << false << 0 << false;
}

void TestTurn::currentRollOnlyWhileScoring()
{
    QFETCH(QString, ending);
    QFETCH(bool, turnGoesOn);
    QFETCH(QStringList, windows);
    QFETCH(bool, currentRoll);
    QFETCH(int, largeStraight);
    QFETCH(bool, closeCardByFrame);

    m_game->script({ { 2, 3, 4, 5, 6 } });
    // Stays empty when no score card opens, which the comparison below counts as no current roll.
    std::optional<bool> currentRollWhileScoring;
    ModalPilot pilot([&](QWidget *window) {
        if (window->objectName() == QLatin1String("roll")) {
            if (ending == QLatin1String("NewGame")) {
                triggerAction(window, ending);
                return;
            }
            // The turn starts at roll 1, so two clicks reach the third roll, and the ending under
            // test comes after that.
            clickButton(window, "Command1");
            clickButton(window, "Command1");
            if (ending == QLatin1String("rolldie"))
                triggerAction(window, ending);
            else
                clickButton(window, ending);
        } else {
            currentRollWhileScoring = subWindow(*m_main, "Croll") != nullptr;
            clickButton(window, "Low6");
            if (closeCardByFrame)
                window->close();
            else
                clickButton(window, "Command1");
        }
    });

    m_game->state().CurrentPlayer = 1;
    m_game->state().RollNumber = 1;
    QCOMPARE(playTurn(testGameTable(*m_main, *m_game)), turnGoesOn);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(pilot.seen(), windows);
    QCOMPARE(currentRollWhileScoring.value_or(false), currentRoll);
    QVERIFY(!subWindow(*m_main, "Croll"));
    QCOMPARE(m_game->state().AbandonGame, 0);
    QCOMPARE(m_game->state().Players[1].LowerScore[LargeStraight], largeStraight);
    // A row that expects 0 points expects the category to be still free, not scored with 0.
    QCOMPARE(m_game->state().Players[1].LowerUsed[LargeStraight], largeStraight != 0 ? 1 : 0);
}

QTEST_MAIN(TestTurn)
#include "tst_turn.moc"
