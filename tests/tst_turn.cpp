#include "core/gamestate.h"
#include "core/programend.h"
#include "modalpilot.h"
#include "scripteddice.h"
#include "gui/shell/mainwindow.h"
#include "testmainwindow.h"
#include "gui/turn/currentroll.h"
#include "gui/common/dieimage.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

DieImage *die(QWidget *window, int index)
{
    return window->findChild<DieImage *>(QStringLiteral("die%1").arg(index));
}

} // namespace

// A whole turn played through the real windows, as the game driver plays it.
class TestTurn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneTurnThroughTheWindows();
    void currentRollOnlyWhileScoring();

private:
    std::unique_ptr<MainWindow> m_main;
};

void TestTurn::initTestCase()
{
    m_main = showTestMainWindow();
}

void TestTurn::init()
{
    resetGame();
    game().PlayerCount = 2;
    game().Players[1].Name = QStringLiteral("Ann");
    game().Players[2].Name = QStringLiteral("Bob");
    game().Players[2].UpperScore[3] = 8;
    game().Players[2].UpperUsed[3] = 1;
    game().RoundNumber = 2;
}

void TestTurn::cleanup()
{
    CurrentRoll::closeOpenWindow();
}

void TestTurn::oneTurnThroughTheWindows()
{
    // Rolls: 4 4 2 6 1; holding the fours, then 4 4 4 3 4.
    ScopedDice dice({ { 4, 4, 2, 6, 1 }, { 5, 5, 4, 3, 4 } });
    QList<QImage> shownDice;
    QList<QImage> currentRollDice;
    QString currentRollCaption;
    QRect currentRollFrame;
    ModalPilot pilot([&](QWidget *window) {
        if (window->objectName() == QLatin1String("roll")) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Bob"));
            QTest::mouseClick(die(window, 0), Qt::LeftButton);
            QTest::mouseClick(die(window, 1), Qt::LeftButton);
            clickButton(window, "Command1");
            for (int i = 0; i < 5; ++i)
                shownDice << die(window, i)->pixmap().toImage();
            triggerAction(window, "Scoreit");
        } else if (window->objectName() == QLatin1String("ScoreCard")) {
            if (CurrentRoll *current = CurrentRoll::openWindow()) {
                for (int i = 0; i < 5; ++i)
                    currentRollDice << current->diePicture(i).toImage();
                currentRollCaption = current->windowTitle();
                currentRollFrame = current->parentWidget()->geometry();
            }
            QVERIFY(!findButton(window, "Up3")->isEnabled());
            clickButton(window, "Low1");
            clickButton(window, "Command1");
        }
    });

    // The game driver's steps for one turn of player 2.
    game().Potential = {};
    game().CurrentPlayer = 2;
    game().RollNumber = 1;
    {
        RollWindow roll;
        roll.exec();
    }
    QVERIFY(!programEnding());
    QCOMPARE(game().AbandonGame, 0);
    QCOMPARE(game().RollNumber, 2);
    QCOMPARE(game().Held, (std::array<int, 6> { 1, 1, 0, 0, 0, 0 }));
    {
        ScoreCard card;
        card.exec();
    }
    QVERIFY(!pilot.timedOut());
    QCOMPARE(pilot.seen(), QStringList({ "roll", "ScoreCard" }));

    // The current-roll window showed the dice as they were, the held fours black.
    QCOMPARE(currentRollCaption, QStringLiteral("Current Roll"));
    QCOMPARE(currentRollDice, shownDice);
    QCOMPARE(shownDice[0], QPixmap(":/pictures/rolldn4.png").toImage());
    QCOMPARE(shownDice[2], QPixmap(":/pictures/dieup4.png").toImage());
    const QSize client = m_main->mdiArea()->viewport()->size();
    QCOMPARE(currentRollFrame.topLeft(),
        QPoint(qRound(0.02 * client.width()), (client.height() - currentRollFrame.height()) / 2));
    QVERIFY(!CurrentRoll::openWindow());

    // Four of a Kind with 4 4 4 3 4 scores the sum of the dice.
    const PlayerRecord &bob = game().Players[2];
    QCOMPARE(bob.LowerScore[FourOfAKind], 19);
    QCOMPARE(bob.LowerUsed[FourOfAKind], 1);
    QCOMPARE(bob.Total, 27);
    QCOMPARE(bob.UpperScore[3], 8);
    QCOMPARE(game().Players[1].Total, 0);
    QCOMPARE(game().Players[1].LowerUsed[FourOfAKind], 0);
}

void TestTurn::currentRollOnlyWhileScoring()
{
    // After the third roll "Roll Die" scores without a current-roll window; "New Game"
    // opens none either and leaves the card unscored.
    ScopedDice dice({ { 2, 3, 4, 5, 6 } });
    bool currentRollWhileScoring = true;
    ModalPilot pilot([&](QWidget *window) {
        if (window->objectName() == QLatin1String("roll")) {
            clickButton(window, "Command1");
            clickButton(window, "Command1");
            triggerAction(window, "rolldie");
        } else {
            currentRollWhileScoring = CurrentRoll::openWindow() != nullptr;
            clickButton(window, "Low6");
            clickButton(window, "Command1");
        }
    });

    game().CurrentPlayer = 1;
    game().RollNumber = 1;
    {
        RollWindow roll;
        roll.exec();
    }
    {
        ScoreCard card;
        card.exec();
    }
    QVERIFY(!pilot.timedOut());
    QVERIFY(!currentRollWhileScoring);
    QCOMPARE(game().Players[1].LowerScore[LargeStraight], 40);
}

QTEST_MAIN(TestTurn)
#include "tst_turn.moc"
