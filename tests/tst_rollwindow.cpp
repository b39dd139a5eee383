/*
 * Drives the roll window of a turn through its buttons, menu actions, keys and direct calls, and
 * compares the dice it shows with the game state. init() gives each test a fresh game and main
 * window. The test then scripts the faces to come and builds a RollWindow on the state, whose
 * constructor makes the opening roll unless a kept roll is passed in. Some scripts hold one roll
 * more than needed, so that an unwanted roll would show as other faces. Tests that are not about
 * timing use an instant pace; the others time the frames or send input in the middle of a tumble.
 */
#include "core/rules/gamestate.h"
#include "gui/common/programend.h"
#include "gui/common/dieimage.h"
#include "gui/shell/mainwindow.h"
#include "gui/turn/rollwindow.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using Dice = ScriptedDice::Roll;
using Flags = std::array<int, 5>;

Q_DECLARE_METATYPE(Dice)

namespace {

const QString padding(RollLineGap, u' ');

// The picture is loaded through a QPixmap, like the one on the die, so both images come from the
// same kind of conversion and can be compared.
QImage facePicture(int face, bool held)
{
    const QString name = held ? QStringLiteral(":/pictures/rolldn%1.png") : QStringLiteral(":/pictures/dieup%1.png");
    return QPixmap(name.arg(face)).toImage();
}

// Fails unless the window's dice show these faces, as value texts and as pictures (held
// dice with their held picture).
void verifyDice(QWidget *window, const Dice &faces, const Flags &held)
{
    // A failed QCOMPARE leaves just this helper: the test counts as failed, but the lines after
    // the call still run.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(die(window, i)->value(), QString::number(faces[i]));
        QCOMPARE(die(window, i)->pixmap().toImage(), facePicture(faces[i], held[i] != 0));
    }
}

// A dice source that notes when each frame of a roll begins, in milliseconds from its start.
class TimedDice final : public DiceSource
{
public:
    // Keeps a reference, so the wrapped source has to outlive this object. The clock starts once,
    // which puts the frames of all later rolls on one time line.
    explicit TimedDice(DiceSource &dice)
        : m_dice(dice)
    {
        m_clock.start();
    }

    void reseed() override
    {
        // A roll reseeds once per frame, which makes this call the mark of a frame's start.
        // Dividing nanoseconds keeps fractions of a millisecond: 1500000 becomes 1.5.
        m_frameStarts.append(m_clock.nsecsElapsed() / 1e6);
        m_dice.reseed();
    }
    double next() override { return m_dice.next(); }

    const QList<double> &frameStarts() const { return m_frameStarts; }

private:
    DiceSource &m_dice;
    QElapsedTimer m_clock;
    QList<double> m_frameStarts;
};

// Lets one test body run a command by button or by menu. The object name decides: a name that fits
// no QPushButton in the window is taken as that of an action.
void triggerOrClick(QWidget *window, const QString &command)
{
    if (window->findChild<QPushButton *>(command))
        clickButton(window, command);
    else
        triggerAction(window, command);
}

} // namespace

// Qt Test runs init() and cleanup() around each test and again around each data row, so no held
// die or score carries over from one row to the next.
class TestRollWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithFirstRollSettled();
    void opensOnKeptRollWithoutRolling();
    void focusStartsOnRoll();
    void clickingDieHoldsAndFrees();
    void rollsFreeDiceOnly_data();
    void rollsFreeDiceOnly();
    void endingTheRolling_data();
    void endingTheRolling();
    void exitEndsProgramAtOnce();
    void viewsScoreCard_data();
    void viewsScoreCard();
    void viewsHighScores();
    void escapeAndFrameCloseDoNothing();
    void operationsOfAPlayer();
    void keysHoldAndFreeDice_data();
    void keysHoldAndFreeDice();
    void firstRollIsNotPaced();
    void tumbleIsPaced();
    void inputDuringTumbleIsDropped();

private:
    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

// Players are counted from 1, so Players[1] is the one whose turn it is. The expected "Round:
// 5/13" and the round progress of 38 rest on the round set here.
void TestRollWindow::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
    GameState &state = m_game->state();
    state.PlayerCount = 1;
    state.CurrentPlayer = 1;
    state.Players[1].Name = QStringLiteral("Ann");
    state.RoundNumber = 5;
    state.RollNumber = 1;
}

void TestRollWindow::cleanup()
{
    // The main window was made from the game, so it has to go before the game does.
    m_main.reset();
    m_game.reset();
}

void TestRollWindow::opensWithFirstRollSettled()
{
    ScriptedDice &dice = m_game->script({ { 6, 2, 6, 4, 1 }, { 3, 3, 3, 3, 3 } });
    // Stands for the leftovers of an earlier turn: dice held and roll 2 reached. The constructor
    // has to clear both, or the held dice would not take the opening roll and the line would not
    // read roll 1.
    m_game->state().Held = { 1, 1, 1, 1, 1, 1 };
    m_game->state().RollNumber = 2;

    RollWindow roll(m_game->state(), dice, GamePace::instant());
    QCOMPARE(roll.objectName(), QStringLiteral("roll"));
    QCOMPARE(roll.windowTitle(), QStringLiteral("Ann"));
    QCOMPARE(dice.rollsStarted(), 1);
    QCOMPARE(m_game->state().RollNumber, 1);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> {}));
    verifyDice(&roll, { 6, 2, 6, 4, 1 }, {});
    QCOMPARE(roll.findChild<QLabel *>("Label1")->text(), "Roll Number:  1" + padding + "Round:  5/13");
    QCOMPARE(roll.findChild<QProgressBar *>("RollProgress")->value(), 33);
    QCOMPARE(roll.findChild<QProgressBar *>("RoundProgress")->value(), 38);

    // The window is centred on its screen before it is shown. On a screen 1000 wide, a window 400
    // wide starts (1000 - 400) / 2 = 300 from the screen's left edge.
    const QRect screen = roll.screen()->geometry();
    QCOMPARE(roll.pos(),
        screen.topLeft() + QPoint((screen.width() - roll.width()) / 2, (screen.height() - roll.height()) / 2));
}

// A game that comes back opens its turn on the roll it kept: the same dice, held dice and
// roll number, with no die drawn, so that stopping the program buys no roll.
void TestRollWindow::opensOnKeptRollWithoutRolling()
{
    ScriptedDice &dice = m_game->script({ { 6, 6, 6, 6, 6 } });
    // The kept roll brings the faces, the held dice and the roll number. The two flags left out
    // are false, so the last two dice are free, and roll number 3 replaces the 1 set by init().
    RollWindow roll(m_game->state(), dice, GamePace::instant(), nullptr, nullptr, KeptRoll { { 2, 5, 2, 3, 1 }, { true, false, true }, 3 });
    QCOMPARE(dice.rollsStarted(), 0);
    QCOMPARE(m_game->state().RollNumber, 3);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> { 1, 0, 1, 0, 0, 0 }));
    verifyDice(&roll, { 2, 5, 2, 3, 1 }, { 1, 0, 1, 0, 0 });
    QCOMPARE(roll.shownFaces(), (DiceFaces { 2, 5, 2, 3, 1 }));
    QCOMPARE(roll.dieNames()[2], QStringLiteral("Die 3: 2, held"));
    QCOMPARE(roll.findChild<QLabel *>("Label1")->text(), "Roll Number:  3" + padding + "Round:  5/13");
    QCOMPARE(roll.findChild<QProgressBar *>("RollProgress")->value(), 100);

    // No roll is left: "Roll" ends the rolling on the kept dice.
    roll.roll();
    QCOMPARE(roll.result(), int(QDialog::Accepted));
    QCOMPARE(dice.rollsStarted(), 0);
    // Ending the rolling analyses the kept dice: 2 5 2 3 1 has two twos, so index 1, the twos, is
    // worth 4.
    QCOMPARE(m_game->state().Potential.UpperValue[1], 4);
}

void TestRollWindow::focusStartsOnRoll()
{
    ScriptedDice &dice = m_game->script({ { 1, 2, 3, 4, 5 } });
    RollWindow roll(m_game->state(), dice, GamePace::instant());
    roll.show();
    QVERIFY(QTest::qWaitForWindowActive(&roll));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));
    // Two Tab steps come back to the start, so the dice are no stops in the Tab chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("V"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));

    // Clicking a die leaves the focus where it was.
    QTest::mouseClick(die(&roll, 2), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));
}

void TestRollWindow::clickingDieHoldsAndFrees()
{
    ScriptedDice &dice = m_game->script({ { 1, 2, 3, 4, 5 } });
    RollWindow roll(m_game->state(), dice, GamePace::instant());

    QTest::mouseClick(die(&roll, 2), Qt::LeftButton);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> { 0, 0, 1, 0, 0, 0 }));
    verifyDice(&roll, { 1, 2, 3, 4, 5 }, { 0, 0, 1, 0, 0 });

    // The right button is tried on a held die, where a toggle would show as the die coming free.
    QTest::mouseClick(die(&roll, 2), Qt::RightButton);
    QCOMPARE(m_game->state().Held[2], 1);

    QTest::mouseClick(die(&roll, 2), Qt::LeftButton);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> {}));
    verifyDice(&roll, { 1, 2, 3, 4, 5 }, {});
}

void TestRollWindow::rollsFreeDiceOnly_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Flags>("held");
    QTest::addColumn<Dice>("after");

    // First roll 1 2 3 4 5, second roll all sixes.
    QTest::newRow("Roll button, none held") << "Command1" << Flags {} << Dice { 6, 6, 6, 6, 6 };
    QTest::newRow("Roll button, two held") << "Command1" << Flags { 1, 0, 1, 0, 0 } << Dice { 1, 6, 3, 6, 6 };
    // A roll with all five dice held still counts: the test expects roll number 2 and a second
    // started roll, though no face changes.
    QTest::newRow("Roll button, all held") << "Command1" << Flags { 1, 1, 1, 1, 1 } << Dice { 1, 2, 3, 4, 5 };
    QTest::newRow("Roll Die menu, last held") << "rolldie" << Flags { 0, 0, 0, 0, 1 } << Dice { 6, 6, 6, 6, 5 };
}

void TestRollWindow::rollsFreeDiceOnly()
{
    QFETCH(QString, command);
    QFETCH(Flags, held);
    QFETCH(Dice, after);

    ScriptedDice &dice = m_game->script({ { 1, 2, 3, 4, 5 }, { 6, 6, 6, 6, 6 } });
    RollWindow roll(m_game->state(), dice, GamePace::instant());
    roll.show();
    for (int i = 0; i < 5; ++i) {
        if (held[i])
            QTest::mouseClick(die(&roll, i), Qt::LeftButton);
    }

    triggerOrClick(&roll, command);
    QVERIFY(roll.isVisible());
    QCOMPARE(dice.rollsStarted(), 2);
    QCOMPARE(m_game->state().RollNumber, 2);
    verifyDice(&roll, after, held);
    QCOMPARE(roll.findChild<QLabel *>("Label1")->text(), "Roll Number:  2" + padding + "Round:  5/13");
    QCOMPARE(roll.findChild<QProgressBar *>("RollProgress")->value(), 67);
    QVERIFY(!roll.wantsCurrentRoll());
}

void TestRollWindow::endingTheRolling_data()
{
    // rollsBefore counts the rolls made after the opening one. With 2 the window shows 6 6 6 6 1
    // as its third roll, so the command under test asks for a fourth; ones are then worth 1 and
    // sixes 4 * 6 = 24.
    QTest::addColumn<int>("rollsBefore");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("analysed");
    QTest::addColumn<bool>("currentRoll");
    QTest::addColumn<QList<int>>("upperValues");
    QTest::addColumn<int>("abandon");

    const QList<int> nothing { 0, 0, 0, 0, 0, 0 };
    // Rolls: 3 3 3 5 5, then 2 2 4 4 4, then 6 6 6 6 1.
    QTest::newRow("fourth Roll") << 2 << "Command1" << true << true << QList<int> { 1, 0, 0, 0, 0, 24 } << 0;
    // The menu command ends the rolling with the same analysis as the button but leaves
    // wantsCurrentRoll() false.
    QTest::newRow("Roll Die after the third roll")
        << 2 << "rolldie" << true << false << QList<int> { 1, 0, 0, 0, 0, 24 } << 0;
    // Scoring early analyses the roll then on show: 3 3 3 5 5 gives 3 * 3 = 9 for threes and 2 * 5
    // = 10 for fives.
    QTest::newRow("Score It right after opening")
        << 0 << "Scoreit" << true << true << QList<int> { 0, 0, 9, 0, 10, 0 } << 0;
    QTest::newRow("Score It at the second roll")
        << 1 << "Scoreit" << true << true << QList<int> { 0, 4, 0, 12, 0, 0 } << 0;
    // New Game leaves without analysing, so the potential scores stay at zero, and sets
    // AbandonGame instead.
    QTest::newRow("New Game") << 1 << "NewGame" << false << false << nothing << 1;
}

void TestRollWindow::endingTheRolling()
{
    QFETCH(int, rollsBefore);
    QFETCH(QString, command);
    QFETCH(bool, analysed);
    QFETCH(bool, currentRoll);
    QFETCH(QList<int>, upperValues);
    QFETCH(int, abandon);

    ScriptedDice &dice = m_game->script({ { 3, 3, 3, 5, 5 }, { 2, 2, 4, 4, 4 }, { 6, 6, 6, 6, 1 } });
    RollWindow roll(m_game->state(), dice, GamePace::instant());
    roll.show();
    for (int i = 0; i < rollsBefore; ++i)
        clickButton(&roll, "Command1");
    QVERIFY(roll.isVisible());

    triggerOrClick(&roll, command);
    QVERIFY(!roll.isVisible());
    QCOMPARE(roll.result(), int(QDialog::Accepted));
    // The command that ends the rolling draws no dice itself, not even a "Roll" after the third:
    // the count stays at the opening roll plus the clicks made before.
    QCOMPARE(dice.rollsStarted(), 1 + rollsBefore);
    QCOMPARE(m_game->state().AbandonGame, abandon);
    QCOMPARE(QList<int>(m_game->state().Potential.UpperValue.begin(), m_game->state().Potential.UpperValue.begin() + 6), upperValues);
    // Only the analysis touches the lower values: chance is the sum of the dice.
    QCOMPARE(m_game->state().Potential.LowerValue[Chance] != 0, analysed);
    QCOMPARE(roll.wantsCurrentRoll(), currentRoll);
}

void TestRollWindow::exitEndsProgramAtOnce()
{
    ScriptedDice &dice = m_game->script({ { 3, 3, 3, 5, 5 } });
    ProgramEndRecorder ended;
    // exec() blocks until the window closes, so the pilot that triggers "exit" has to be in place
    // before it.
    ModalPilot pilot([](QWidget *window) {
        if (window->objectName() == QLatin1String("roll"))
            triggerAction(window, "exit");
    });

    RollWindow roll(m_game->state(), dice, GamePace::instant());
    roll.exec();
    QVERIFY(!pilot.timedOut());
    QCOMPARE(ended.calls(), 1);
    QVERIFY(programEnding());
    // Leaving the program is not the end of a turn: there is no analysis, no abandoned game and no
    // claim on the current roll.
    QCOMPARE(m_game->state().Potential.LowerValue[Chance], 0);
    QCOMPARE(m_game->state().AbandonGame, 0);
    QVERIFY(!roll.wantsCurrentRoll());
}

void TestRollWindow::viewsScoreCard_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("View ScoreCard button") << "V";
    QTest::newRow("View ScoreCard menu") << "ViewScore";
}

void TestRollWindow::viewsScoreCard()
{
    QFETCH(QString, command);
    ScriptedDice &dice = m_game->script({ { 3, 3, 3, 5, 5 }, { 1, 1, 1, 1, 1 } });
    // -1 stands for a callback that did not run, which neither 0 nor 1 could show.
    int viewOnlyWhileOpen = -1;
    // The card opens modally inside the command, so the click that closes it must be arranged
    // beforehand. "Command1" is looked up on the card here, not on the roll window.
    ModalPilot pilot([&](QWidget *window) {
        viewOnlyWhileOpen = m_game->state().ViewOnly;
        clickButton(window, "Command1");
    });

    RollWindow roll(m_game->state(), dice, GamePace::instant());
    roll.show();
    triggerOrClick(&roll, command);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(pilot.seen(), QStringList { "ScoreCard" });
    QCOMPARE(viewOnlyWhileOpen, 1);
    QCOMPARE(m_game->state().ViewOnly, 0);
    QVERIFY(roll.isVisible());
    QCOMPARE(m_game->state().RollNumber, 1);
    // Viewing must not cost or give a roll: the scripted ones would appear if it had started one.
    QCOMPARE(dice.rollsStarted(), 1);
    verifyDice(&roll, { 3, 3, 3, 5, 5 }, {});
}

void TestRollWindow::viewsHighScores()
{
    ScriptedDice &dice = m_game->script({ { 3, 3, 3, 5, 5 } });
    ModalPilot pilot([](QWidget *window) { qobject_cast<QDialog *>(window)->done(QDialog::Accepted); });

    RollWindow roll(m_game->state(), dice, GamePace::instant());
    roll.show();
    triggerAction(&roll, "VHS");
    QVERIFY(!pilot.timedOut());
    QCOMPARE(pilot.seen(), QStringList { "scorelist" });
    QVERIFY(roll.isVisible());
    QCOMPARE(m_game->state().RollNumber, 1);
}

void TestRollWindow::escapeAndFrameCloseDoNothing()
{
    ScriptedDice &dice = m_game->script({ { 3, 3, 3, 5, 5 } });
    RollWindow roll(m_game->state(), dice, GamePace::instant());
    QVERIFY(!(roll.windowFlags() & Qt::WindowCloseButtonHint));
    roll.show();

    QTest::keyClick(&roll, Qt::Key_Escape);
    QVERIFY(roll.isVisible());
    // "Roll" has the focus but is no default button: Enter does not roll.
    QVERIFY(QTest::qWaitForWindowActive(&roll));
    // In Qt, Enter presses a focused button when it is a default or auto-default one, while Space
    // presses it anyway.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_game->state().RollNumber, 1);
    // close() returns false when the window refuses the close event.
    QVERIFY(!roll.close());
    QVERIFY(roll.isVisible());
    QCOMPARE(m_game->state().AbandonGame, 0);
    QCOMPARE(m_game->state().Potential.LowerValue[Chance], 0);
}

void TestRollWindow::keysHoldAndFreeDice_data()
{
    // Key and modifiers travel as plain int columns and are turned back into Qt types in the test.
    // The die index is the digit less 1, so key 3 stands for die 2.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("die"); // -1: no die

    QTest::newRow("1") << int(Qt::Key_1) << int(Qt::NoModifier) << 0;
    QTest::newRow("3") << int(Qt::Key_3) << int(Qt::NoModifier) << 2;
    QTest::newRow("5") << int(Qt::Key_5) << int(Qt::NoModifier) << 4;
    // Keypad digits arrive with KeypadModifier, so a die key cannot simply be a digit without
    // modifiers.
    QTest::newRow("keypad 2") << int(Qt::Key_2) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("keypad 4") << int(Qt::Key_4) << int(Qt::KeypadModifier) << 3;
    QTest::newRow("6: no die") << int(Qt::Key_6) << int(Qt::NoModifier) << -1;
    QTest::newRow("0: no die") << int(Qt::Key_0) << int(Qt::NoModifier) << -1;
    QTest::newRow("Ctrl+2: not a die key") << int(Qt::Key_2) << int(Qt::ControlModifier) << -1;
    QTest::newRow("Shift+2: not a die key") << int(Qt::Key_2) << int(Qt::ShiftModifier) << -1;
}

// A die key does what a click on the die does: held, the die keeps its face through the
// next roll; pressed again, it is free. The focus stays on "Roll".
void TestRollWindow::keysHoldAndFreeDice()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, die);

    ScriptedDice &dice = m_game->script({ { 1, 2, 3, 4, 5 }, { 6, 6, 6, 6, 6 } });
    RollWindow roll(m_game->state(), dice, GamePace::instant());
    roll.show();
    QVERIFY(QTest::qWaitForWindowActive(&roll));
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus->objectName(), QStringLiteral("Command1"));

    // For -1 no flag is set, so the same checks then prove that the key did nothing.
    Flags held {};
    if (die >= 0)
        held[die] = 1;
    QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> { held[0], held[1], held[2], held[3], held[4], 0 }));
    verifyDice(&roll, { 1, 2, 3, 4, 5 }, held);

    clickButton(&roll, "Command1");
    Dice after { 6, 6, 6, 6, 6 };
    // The first roll shows i + 1 on die i, which a held die keeps: key 3 holds die 2, so the
    // second roll gives 6 6 3 6 6.
    if (die >= 0)
        after[die] = die + 1;
    verifyDice(&roll, after, held);

    QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_game->state().Held, (std::array<int, 6> {}));
    verifyDice(&roll, after, {});
}

// The first roll is made before the window shows: nothing to watch, so nothing waits.
// The operations a computer player uses: holding sets a die's state rather than toggling it,
// and the faces are the ones the dice show.
void TestRollWindow::operationsOfAPlayer()
{
    ScriptedDice &dice = m_game->script({ { 1, 2, 3, 4, 5 }, { 6, 5, 4, 3, 2 } });
    RollWindow roll(m_game->state(), dice, GamePace::instant());
    QCOMPARE(roll.fileMenu()->objectName(), QStringLiteral("Filemenu"));
    QCOMPARE(roll.shownFaces(), (DiceFaces { 1, 2, 3, 4, 5 }));

    // The second call would free the die if holdDie() toggled, and the call for die 4, which is
    // free already, would hold it.
    roll.holdDie(2, true);
    roll.holdDie(2, true);
    roll.holdDie(4, false);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> { 0, 0, 1, 0, 0, 0 }));
    verifyDice(&roll, { 1, 2, 3, 4, 5 }, { 0, 0, 1, 0, 0 });

    roll.roll();
    QCOMPARE(m_game->state().RollNumber, 2);
    // The second roll has a 4 for the third die; being held, that die keeps its 3 and the 4 goes
    // unused.
    QCOMPARE(roll.shownFaces(), (DiceFaces { 6, 5, 3, 3, 2 }));
    verifyDice(&roll, { 6, 5, 3, 3, 2 }, { 0, 0, 1, 0, 0 });
    roll.holdDie(2, false);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> {}));

    roll.scoreNow();
    QCOMPARE(roll.result(), int(QDialog::Accepted));
    QVERIFY(roll.wantsCurrentRoll());
    // 6 5 3 3 2 has two threes and one six, so both entries are 6.
    QCOMPARE(m_game->state().Potential.UpperValue[2], 6);
    QCOMPARE(m_game->state().Potential.UpperValue[5], 6);
}

void TestRollWindow::firstRollIsNotPaced()
{
    TimedDice dice(m_game->script({ { 1, 2, 3, 4, 5 } }));
    // At this pace the nine waits between ten frames would take nine seconds; staying below one
    // second shows that not even one wait was made.
    RollWindow roll(m_game->state(), dice, GamePace { std::chrono::milliseconds(1000) });
    QCOMPARE(dice.frameStarts().size(), FramesPerRoll);
    QVERIFY2(dice.frameStarts().last() - dice.frameStarts().first() < 1000,
        qPrintable(QString::number(dice.frameStarts().last() - dice.frameStarts().first())));
}

// Ten frames, one interval apart: the roll takes at least nine intervals.
void TestRollWindow::tumbleIsPaced()
{
    constexpr int interval = 25;
    TimedDice dice(m_game->script({ { 1, 2, 3, 4, 5 }, { 6, 6, 6, 6, 6 } }));
    RollWindow roll(m_game->state(), dice, GamePace { std::chrono::milliseconds(interval) });
    roll.show();
    // The roll in the constructor is not paced, so the roll to measure is a later one, made in a
    // window already on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&roll));

    QElapsedTimer clock;
    clock.start();
    clickButton(&roll, "Command1");
    const qint64 took = clock.elapsed();
    QVERIFY2(took >= (FramesPerRoll - 1) * interval, qPrintable(QString::number(took)));
    QCOMPARE(dice.frameStarts().size(), 2 * FramesPerRoll);
    // Starts 0 to 9 belong to the opening roll, so the tumble begins at index 10. Nine intervals
    // lie between its first and last start; asking for eight, 200 ms, leaves room for a first
    // start that was noted late.
    const double tumble = dice.frameStarts().last() - dice.frameStarts()[FramesPerRoll];
    QVERIFY2(tumble >= (FramesPerRoll - 2) * interval, qPrintable(QString::number(tumble)));
    verifyDice(&roll, { 6, 6, 6, 6, 6 }, {});
}

// While the dice tumble, clicks on the dice and on "Roll", die keys and the menu's keys
// are dropped, also those that wait in the queue; a die pressed during the tumble and
// released after it is not clicked.
void TestRollWindow::inputDuringTumbleIsDropped()
{
    TimedDice dice(m_game->script({ { 1, 2, 3, 4, 5 }, { 6, 6, 6, 6, 6 }, { 3, 3, 3, 3, 3 } }));
    RollWindow roll(m_game->state(), dice, GamePace { std::chrono::milliseconds(30) });
    roll.show();
    QVERIFY(QTest::qWaitForWindowActive(&roll));

    qsizetype framesWhenClicked = 0;
    // clickButton() below returns after the tumble, so the input has to come from a timer that
    // fires while the frames wait. Nine intervals of 30 ms make 270 ms, and 60 ms falls well
    // inside.
    QTimer::singleShot(60, &roll, [&] {
        framesWhenClicked = dice.frameStarts().size();
        QTest::mouseClick(die(&roll, 0), Qt::LeftButton);
        QTest::mouseClick(findButton(&roll, "Command1"), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QTest::mousePress(die(&roll, 3), Qt::LeftButton);
        const QPointF inside(5, 5);
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            // postEvent() queues the events and takes ownership of them, so they arrive later than
            // the direct clicks above. A release reports no button as still down, hence NoButton.
            QCoreApplication::postEvent(die(&roll, 4),
                new QMouseEvent(type, inside, die(&roll, 4)->mapToGlobal(inside), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        }
    });
    clickButton(&roll, "Command1");
    QTest::mouseRelease(die(&roll, 3), Qt::LeftButton);
    // Gives events still in the queue time to arrive before the state is checked.
    QTest::qWait(100);

    // More than 10 starts means that the second roll had begun, fewer than 20 that its last frame
    // had not.
    QVERIFY2(framesWhenClicked > FramesPerRoll && framesWhenClicked < 2 * FramesPerRoll,
        qPrintable(QString::number(framesWhenClicked)));
    // A click on "Roll" that got through would add ten more starts and bring up the threes.
    QCOMPARE(dice.frameStarts().size(), 2 * FramesPerRoll);
    QCOMPARE(m_game->state().RollNumber, 2);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> {}));
    verifyDice(&roll, { 6, 6, 6, 6, 6 }, {});
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(roll.isVisible());

    // Afterwards the window takes clicks and keys again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QTest::mouseClick(die(&roll, 0), Qt::LeftButton);
    QCOMPARE(m_game->state().Held, (std::array<int, 6> { 1, 1, 0, 0, 0, 0 }));
}

QTEST_MAIN(TestRollWindow)
#include "tst_rollwindow.moc"
