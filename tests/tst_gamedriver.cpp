/*
 * Plays games through the main window's playGame and checks which modal windows open, in what
 * order and in what state of the game. A ModalPilot, set up before playGame is called, hands the
 * windows to a callable that notes each one and closes or answers it, so the game runs on without
 * a user. GamePlayer is that callable in most tests; it shares the GameState with the window under
 * test, reading it and also spoiling it between turns. After playGame returns, the tests compare
 * the noted windows, the state left behind and the number of program ends.
 */
#include "gui/game/gamedriver.h"
#include "core/rules/gamestate.h"
#include "gui/common/programend.h"
#include "gui/common/appearance.h"
#include "gui/shell/mainwindow.h"

#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QDialog>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QAction>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

namespace {

QString turnText(const GameState &state, const QString &window)
{
    return QStringLiteral("%1 %2 %3").arg(window).arg(state.RoundNumber).arg(state.CurrentPlayer);
}

bool potentialIsFresh(const GameState &state)
{
    const PotentialScores &potential = state.Potential;
    // Value-initialised arrays are all zeros, so a single score left in either half makes the turn
    // count as not fresh.
    return potential.UpperValue == std::array<int, 7> {} && potential.LowerValue == std::array<int, 7> {};
}

// Plays the game's windows without playing the turns: every roll and score card window is
// closed straight away; the summary is closed with "Close" and the question answered.
class GamePlayer
{
public:
    explicit GamePlayer(GameState &game)
        : m_game(game)
    {
    }

    QStringList windows;
    bool freshTurns = true;
    // Counts turns over all players from 1. At 0 no turn is abandoned, since the window count is
    // never -1.
    int abandonAtTurn = 0;
    // The key that answers the question, or the button clicked when it is 0.
    int answerKey = 0;
    QMessageBox::StandardButton answer = QMessageBox::No;
    bool tryEscapeAndClose = false;
    // Starts true so that runs which don't try Escape and closing pass the check; questionAsBuilt
    // starts false, so it also proves that the question came up.
    bool questionStayedOpen = true;
    bool questionAsBuilt = false;

    void operator()(QWidget *window)
    {
        const QString name = window->objectName();
        if (name == QLatin1String("roll")) {
            windows.append(turnText(m_game, name));
            // Once one turn fails this stays false, so a single check after the game covers all
            // turns.
            freshTurns = freshTurns && m_game.RollNumber == 1 && potentialIsFresh(m_game);
            // The next turn must start from nothing whatever this one left.
            m_game.Potential.UpperValue.fill(6);
            m_game.Potential.LowerValue.fill(50);
            // Each turn before this one added a roll and a score card window, and this roll is
            // already in the list: turn 5 opens with window 5 * 2 - 1 = 9.
            if (windows.size() == abandonAtTurn * 2 - 1)
                window->findChild<QAction *>(QStringLiteral("NewGame"))->trigger();
            else
                qobject_cast<QDialog *>(window)->done(QDialog::Accepted);
        } else if (name == QLatin1String("ScoreCard")) {
            windows.append(turnText(m_game, name));
            qobject_cast<QDialog *>(window)->done(QDialog::Accepted);
        } else if (name == QLatin1String("summary")) {
            // The suffix shows up in the list if AbandonGame is still set when the summary opens,
            // so an expected plain "summary" also checks that the flag was cleared by then.
            windows.append(name + (m_game.AbandonGame ? " abandoning" : ""));
            clickButton(window, QStringLiteral("Command1"));
        } else if (auto *box = qobject_cast<QMessageBox *>(window)) {
            windows.append(box->windowTitle() + ": " + box->text());
            questionAsBuilt = box->icon() == QMessageBox::NoIcon
                && box->standardButtons() == (QMessageBox::Yes | QMessageBox::No)
                && box->defaultButton() == box->button(QMessageBox::Yes);
            if (tryEscapeAndClose) {
                QTest::keyClick(box, Qt::Key_Escape);
                box->close();
                questionStayedOpen = box->isVisible();
            }
            // The key goes to the box itself, not to a button, so Return tests the default button;
            // answer is not used then.
            if (answerKey)
                QTest::keyClick(box, Qt::Key(answerKey));
            else
                box->button(answer)->click();
        }
    }

private:
    GameState &m_game;
};

} // namespace

class TestGameDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void turnsInRoundsAndRegistrationOrder_data();
    void turnsInRoundsAndRegistrationOrder();
    void abandonedGameGoesToItsEnd();
    void playAnotherGame_data();
    void playAnotherGame();
    void endingTheProgramStopsTheGame();

private:
    // The main window is given pointers into this game, so the game is created first and destroyed
    // last, in init and cleanup as well as by member order.
    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestGameDriver::initTestCase()
{
    applyAppearance();
}

void TestGameDriver::init()
{
    m_game.emplace();
    m_main = std::make_unique<MainWindow>(&m_game->dice(), PlayOptions(), GamePace(), &m_game->state());
    m_main->show();
}

void TestGameDriver::cleanup()
{
    m_main.reset();
    m_game.reset();
}

void TestGameDriver::turnsInRoundsAndRegistrationOrder_data()
{
    QTest::addColumn<int>("players");
    QTest::newRow("one player") << 1;
    QTest::newRow("three players") << 3;
    QTest::newRow("ten players") << 10;
}

void TestGameDriver::turnsInRoundsAndRegistrationOrder()
{
    QFETCH(int, players);

    m_game->state().PlayerCount = players;
    // A leftover round number: the list expected below starts at round 1, so playGame has to reset
    // it.
    m_game->state().RoundNumber = 7;
    ProgramEndRecorder end;
    GamePlayer player(m_game->state());
    // std::ref makes the pilot call this very object; a copy would keep the window list to itself
    // and leave the one checked below empty.
    ModalPilot pilot(std::ref(player));
    m_main->playGame();
    QVERIFY(!pilot.timedOut());

    QStringList expected;
    for (int round = 1; round <= 13; ++round) {
        for (int i = 1; i <= players; ++i)
            expected << QStringLiteral("roll %1 %2").arg(round).arg(i)
                     << QStringLiteral("ScoreCard %1 %2").arg(round).arg(i);
    }
    expected << QStringLiteral("summary") << QStringLiteral("Game Over: Play Another Game?");
    QCOMPARE(player.windows, expected);
    QVERIFY(player.freshTurns);
}

void TestGameDriver::abandonedGameGoesToItsEnd()
{
    m_game->state().PlayerCount = 3;
    ProgramEndRecorder end;
    GamePlayer player(m_game->state());
    player.abandonAtTurn = 5; // round 2, player 2
    ModalPilot pilot(std::ref(player));
    m_main->playGame();
    QVERIFY(!pilot.timedOut());

    // Skips round 1, which is 3 players with 2 windows each. The abandoned roll has no score card
    // after it, and player 3 gets no turn.
    QCOMPARE(player.windows.mid(6),
        QStringList({ "roll 2 1", "ScoreCard 2 1", "roll 2 2", "summary", "Game Over: Play Another Game?" }));
    QCOMPARE(m_game->state().AbandonGame, 0);
}

void TestGameDriver::playAnotherGame_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("answerKey");
    QTest::addColumn<bool>("tryEscapeAndClose");

    QTest::newRow("yes") << true << 0 << false;
    QTest::newRow("no") << false << 0 << false;
    QTest::newRow("enter answers yes") << true << int(Qt::Key_Return) << false;
    QTest::newRow("escape and the frame do nothing, then yes") << true << 0 << true;
    QTest::newRow("escape and the frame do nothing, then no") << false << 0 << true;
}

void TestGameDriver::playAnotherGame()
{
    QFETCH(bool, yes);
    QFETCH(int, answerKey);
    QFETCH(bool, tryEscapeAndClose);

    m_game->state().PlayerCount = 2;
    // Traces of the old game, a name and a used category for players counted from 1, which must be
    // gone after a Yes.
    m_game->state().Players[1].Name = QStringLiteral("Ann");
    m_game->state().Players[2].UpperUsed[0] = 1;
    ProgramEndRecorder end;
    GamePlayer player(m_game->state());
    player.answer = yes ? QMessageBox::Yes : QMessageBox::No;
    player.answerKey = answerKey;
    player.tryEscapeAndClose = tryEscapeAndClose;
    ModalPilot pilot(std::ref(player));
    m_main->playGame();
    QVERIFY(!pilot.timedOut());
    QVERIFY(player.questionAsBuilt);
    QVERIFY(player.questionStayedOpen);

    const QList<QMdiSubWindow *> children = clientArea(*m_main)->subWindowList();
    // Yes leads back to entering names, with the log for player 1 as the only child window and the
    // count back at 1; No ends the program once and leaves no child window.
    if (yes) {
        QCOMPARE(end.calls(), 0);
        QCOMPARE(children.size(), 1);
        QCOMPARE(children[0]->objectName(), QStringLiteral("PlayerLog"));
        QCOMPARE(children[0]->findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(),
            QStringLiteral("Enter Name of Player # 1"));
        QCOMPARE(m_game->state().PlayerCount, 1);
        QVERIFY(m_game->state().Players[1].Name.isEmpty());
        QCOMPARE(m_game->state().Players[2].UpperUsed[0], 0);
    } else {
        QCOMPARE(end.calls(), 1);
        QVERIFY(children.isEmpty());
    }
}

void TestGameDriver::endingTheProgramStopsTheGame()
{
    m_game->state().PlayerCount = 2;
    ProgramEndRecorder end;
    QStringList windows;
    ModalPilot pilot([&](QWidget *window) {
        windows.append(turnText(m_game->state(), window->objectName()));
        // The third window is player 2's first roll. The callable doesn't close it, so playGame
        // returning with just three windows noted shows that ending the program also ends the open
        // window and the turns after it.
        if (windows.size() == 3)
            EndProgram();
        else
            qobject_cast<QDialog *>(window)->done(QDialog::Accepted);
    });
    m_main->playGame();
    QVERIFY(!pilot.timedOut());
    QCOMPARE(end.calls(), 1);
    QCOMPARE(windows, QStringList({ "roll 1 1", "ScoreCard 1 1", "roll 1 2" }));
    // Nothing was recorded for the unfinished game.
    QVERIFY(!QFile::exists(QStringLiteral("HiScores.dat")));
}

QTEST_MAIN(TestGameDriver)
#include "tst_gamedriver.moc"
