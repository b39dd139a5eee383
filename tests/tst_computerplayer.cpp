/*
 * Plays games between a person and computer players through the real windows, with scripted dice,
 * and checks both what the computers choose and that input in their windows changes nothing. Each
 * test sets the dice, opens the windows with openGame(), puts a ModalPilot in place and only then
 * registers the person, which starts the game. The pilot's handler plays the person's turns and
 * reads the shared GameState to tell whose turn it is. The full game also has a TurnWatcher, whose
 * record is afterwards compared with the solved StrategyTable.
 */
#include "gui/game/computerplayer.h"

#include "core/rules/gamestate.h"
#include "core/store/highscores.h"
#include "core/rules/numbertext.h"
#include "gui/common/programend.h"
#include "core/rules/scoring.h"
#include "core/bestplay/winplay.h"
#include "gui/common/bestplay.h"
#include "gui/common/dieimage.h"
#include "gui/game/gameevents.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <bit>
#include <memory>
#include <optional>
#include <random>

using Held = std::array<bool, 5>;

namespace {

QByteArray fileContent()
{
    QFile file(HighScoreFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Reads the dice from the images in the window and not from the game state, so the tests compare
// what a person would see.
Dice shownDice(QWidget *rollWindow)
{
    Dice dice {};
    for (int i = 0; i < DiceCount; ++i)
        dice[i] = die(rollWindow, i)->value().toInt();
    return dice;
}

Held heldNow(const GameState &state)
{
    Held held {};
    for (int i = 0; i < DiceCount; ++i)
        held[i] = state.Held[i] != 0;
    return held;
}

// Counts the held dice by face, at index 1 to 6 with index 0 left unused. Dice 4 4 1 4 2 with the
// first, second and fourth held give 3 at index 4 and 0 elsewhere. Two holds that differ only in
// which of several equal dice they keep come out the same.
std::array<int, 7> heldFaces(const Dice &dice, const Held &held)
{
    std::array<int, 7> faces {};
    for (int i = 0; i < DiceCount; ++i) {
        if (held[i])
            ++faces[dice[i]];
    }
    return faces;
}

// Whether the modal window is still the one open, after what a person tried in it.
bool stillOpen(QWidget *window)
{
    return QApplication::activeModalWidget() == window && window->isVisible();
}

bool currentIsComputer(const GameState &state)
{
    return state.Players[state.CurrentPlayer].Computer;
}

// The used categories of a card, by category number.
CategorySet usedCategories(const PlayerRecord &player)
{
    return cardState(player).used;
}

// One turn of a computer as the windows showed it: the card before it, the dice of each
// roll with the dice held for it, how the rolling ended and the category it scored.
struct ComputerTurnSeen
{
    // A copy taken as the turn starts; the game's own record changes when the category is scored.
    PlayerRecord card;
    // Grows in step with held: held[k] is what was held when rolls[k] came, so it was chosen on
    // rolls[k - 1].
    QList<Dice> rolls;
    QList<Held> held;
    int lastRollNumber = 0;
    // Stays -1 unless exactly one category was newly used when the turn ended.
    int category = -1;
    int score = 0;
};

// Watches the computers' turns through the game's events, as a window beside them would.
class TurnWatcher : public QObject
{
public:
    // Keeps a reference to the game, which must outlive the watcher.
    TurnWatcher(MainWindow &main, const GameState &game)
        : m_game(game)
    {
        GameEvents &events = gameEvents(main);
        connect(&events, &GameEvents::rolling, this, [this](RollWindow *window) {
            if (!currentIsComputer(m_game))
                return;
            m_turns.append({ m_game.Players[m_game.CurrentPlayer], {}, {}, 0, -1, 0 });
            // The first roll is already showing when rolling is signalled, so it is read at once;
            // the rolled signal brings the later ones.
            seeRoll(window);
            connect(window, &RollWindow::rolled, this, [this, window] { seeRoll(window); });
        });
        connect(&events, &GameEvents::scoring, this, [this] {
            if (currentIsComputer(m_game))
                m_turns.last().lastRollNumber = m_game.RollNumber;
        });
        connect(&events, &GameEvents::turnEnded, this, [this] {
            if (!currentIsComputer(m_game) || m_turns.isEmpty())
                return;
            ComputerTurnSeen &turn = m_turns.last();
            const PlayerRecord &after = m_game.Players[m_game.CurrentPlayer];
            // The bits used now but not before the turn. A card that went from categories 0 and 2
            // to 0, 2 and 5 leaves just the bit of 5, which the loop turns back into a number.
            const CategorySet scored = usedCategories(after) & ~usedCategories(turn.card);
            for (int category = 0; category < CategoryCount; ++category) {
                if (scored == categoryBit(category)) {
                    turn.category = category;
                    // Lower categories are numbered on from the upper ones, so with six upper
                    // categories number 8 is LowerScore[2].
                    turn.score = isUpperCategory(category) ? after.UpperScore[category]
                                                           : after.LowerScore[category - UpperCategoryCount];
                }
            }
        });
    }

    const QList<ComputerTurnSeen> &turns() const { return m_turns; }

private:
    void seeRoll(QWidget *window)
    {
        m_turns.last().rolls.append(shownDice(window));
        m_turns.last().held.append(heldNow(m_game));
    }

    const GameState &m_game;
    QList<ComputerTurnSeen> m_turns;
};

// The category buttons of the score card, in card order.
QStringList categoryButtons()
{
    QStringList names;
    for (int i = 0; i < UpperCategoryCount; ++i)
        names << QStringLiteral("Up%1").arg(i);
    for (int i = 0; i < LowerCategoryCount; ++i)
        names << QStringLiteral("Low%1").arg(i);
    return names;
}

// A person who scores the first roll in the first open category.
void playHastily(QWidget *window)
{
    // Windows other than these two are left alone. A turn takes two calls, one for the roll window
    // and one for the score card.
    const QString name = window->objectName();
    if (name == QLatin1String("roll")) {
        triggerAction(window, QStringLiteral("Scoreit"));
    } else if (name == QLatin1String("ScoreCard")) {
        for (const QString &category : categoryButtons()) {
            if (QAbstractButton *button = findButton(window, category); button && button->isEnabled()) {
                button->click();
                break;
            }
        }
        clickButton(window, QStringLiteral("Command1"));
    }
}

// What the end of the game showed; "Play Another Game?" is answered No.
struct GameEnd
{
    QStringList summary;
    bool answered = false;
};

void endGame(QWidget *window, GameEnd &end)
{
    if (window->objectName() == QLatin1String("summary")) {
        end.summary = listLines(window);
        clickButton(window, QStringLiteral("Command1"));
    } else if (auto *box = qobject_cast<QMessageBox *>(window)) {
        end.answered = true;
        box->button(QMessageBox::No)->click();
    }
}

// Clicks and keys a person might try in a window the computer is playing in.
void tryToPlay(QWidget *window, const QStringList &buttons)
{
    // Mouse events are sent here, and not click(), because they pass through the window's event
    // handling as a person's input does. Names the window lacks are skipped, which lets one
    // function serve the roll window and the score card.
    for (const QString &name : buttons) {
        if (auto *button = window->findChild<QAbstractButton *>(name))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    for (int i = 0; i < DiceCount; ++i) {
        if (DieImage *image = die(window, i))
            QTest::mouseClick(image, Qt::LeftButton);
    }
    QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
    for (const Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_1, Qt::Key_Tab })
        QTest::keyClick(focus, key);
    // The Options menu by its access key and by its title.
    QTest::keyClick(focus, Qt::Key_O, Qt::AltModifier);
    if (auto *options = window->findChild<QMenu *>(QStringLiteral("OptionMenu"))) {
        auto *menuBar = window->findChild<QMenuBar *>();
        QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(options->menuAction()).center());
    }
    // The frame's close box.
    window->windowHandle()->close();
}

} // namespace

class TestComputerPlayer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void personAgainstTwoComputers();
    void rollWindowTakesOnlyTheFileMenu_data();
    void rollWindowTakesOnlyTheFileMenu();
    void scoreCardIgnoresInput_data();
    void scoreCardIgnoresInput();

private:
    void openGame(const PlayOptions &options, const ComputerPace &pace);
    void registerPlayer(const QString &name);

    // The solved table is written here once and read back by every later game.
    QTemporaryDir m_tableFolder;
    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestComputerPlayer::init()
{
    m_game.emplace();
}

void TestComputerPlayer::cleanup()
{
    // The window was built on the game, so it has to go first.
    m_main.reset();
    m_game.reset();
}

// Brings the program to the point where the person can type a name. The strategy store and the
// pace are set before the player log opens, so they are in force before a computer's first turn.
void TestComputerPlayer::openGame(const PlayOptions &options, const ComputerPace &pace)
{
    m_main = showTestMainWindow(*m_game, options);
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_main->setBestPlay(std::make_unique<BestPlay>(std::make_unique<StrategyStore>(m_tableFolder.path())));
    QVERIFY(computerPlayerOf(*m_main));
    computerPlayerOf(*m_main)->setPace(pace);
    m_game->state().HighScores.LoadHighScores();
    openPlayerLog(*m_main);
}

// Types the person's name and starts the game; the computers are seated after it.
void TestComputerPlayer::registerPlayer(const QString &name)
{
    // Command1 ends the registration. The game's windows open from then on, so the caller's
    // ModalPilot must already exist.
    QMdiSubWindow *window = subWindow(*m_main, QStringLiteral("PlayerLog"));
    QVERIFY(window);
    QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("Text1")), name);
    clickButton(window, QStringLiteral("Command1"));
}

void TestComputerPlayer::personAgainstTwoComputers()
{
    // Dice that come round in a long cycle, with every pattern in them.
    QList<ScriptedDice::Roll> script;
    std::mt19937 engine(11);
    std::uniform_int_distribution<int> face(1, 6);
    for (int roll = 0; roll < 211; ++roll)
        script.append({ face(engine), face(engine), face(engine), face(engine), face(engine) });
    m_game->script(script);
    openGame({ false, 2, { ComputerLevel::Best }, {} }, ComputerPace::none());
    // Connected after openGame(), which makes the window, and before registerPlayer(), so that it
    // sees the first turn.
    TurnWatcher watcher(*m_main, m_game->state());
    // With the spread table there from the start, the computers' last turns are played to win.
    m_main->bestPlay().startSpread();
    QTRY_VERIFY_WITH_TIMEOUT(m_main->bestPlay().spread(), 60000);

    ProgramEndRecorder programEnd;
    GameEnd end;
    // Plays for the person only. endGame() acts on neither the roll window nor the score card, so
    // a computer has to finish its turn itself.
    ModalPilot pilot(
        [&](QWidget *window) {
            if (!currentIsComputer(m_game->state()))
                playHastily(window);
            endGame(window, end);
        },
        120000);
    registerPlayer(QStringLiteral("Ann"));
    QTRY_VERIFY_WITH_TIMEOUT(end.answered || pilot.timedOut(), 120000);
    QVERIFY(!pilot.timedOut());

    const GameState &state = m_game->state();
    QCOMPARE(state.PlayerCount, 3);
    const QStringList names { "Ann", "Computer 1", "Computer 2" };
    for (int p = 1; p <= 3; ++p) {
        QCOMPARE(state.Players[p].Name, names[p - 1]);
        QCOMPARE(state.Players[p].Computer, p > 1);
    }

    // Every choice of the computers is the best play for the dice they had, but on their
    // last turns, which they may play to win.
    const std::shared_ptr<const StrategyTable> table = m_main->bestPlay().table();
    QVERIFY(table);
    QCOMPARE(watcher.turns().size(), 2 * RoundsPerGame);
    for (const ComputerTurnSeen &turn : watcher.turns()) {
        // The plan is made from the card as it was before the turn, since the best play depends on
        // the categories still open.
        const TurnPlan plan = table->turnPlan(cardState(turn.card));
        QVERIFY(plan.isValid());
        const int rolls = turn.rolls.size();
        QVERIFY(rolls >= 1 && rolls <= RollsPerTurn);
        // Checked ahead of the skip below, because a score must follow from the final dice however
        // the turn was played.
        QCOMPARE(turn.score, categoryScores(turn.rolls.last())[turn.category]);
        // The categories unused before the turn, which is the number of turns left with this one.
        // With 11 of 13 used it is 2, and the turn is skipped when WinTurns is at least 2.
        if (CategoryCount - std::popcount(unsigned(usedCategories(turn.card))) <= WinTurns)
            continue;
        // Step k checks the hold between roll k and the next, counting from 1. For k = 1 the plan
        // is asked about rolls[0] with one roll made, and its answer is compared with held[1].
        for (int k = 1; k < rolls; ++k) {
            const Dice &dice = turn.rolls[k - 1];
            const HoldChoice best = plan.bestHold(dice, k);
            QVERIFY(!best.scoreNow);
            const Held &held = turn.held[k];
            // Compared by face, since holding either of two equal dice is the same choice.
            QCOMPARE(heldFaces(dice, held), heldFaces(dice, best.held));
            for (int i = 0; i < DiceCount; ++i) {
                if (held[i])
                    QCOMPARE(turn.rolls[k][i], dice[i]);
            }
        }
        const Dice &last = turn.rolls.last();
        // A turn that stopped early must have stopped where the plan says to score, with
        // RollNumber still at the last roll made. After a full turn the number has gone one past
        // RollsPerTurn, so it is 4 with three rolls.
        if (rolls < RollsPerTurn) {
            QVERIFY(plan.bestHold(last, rolls).scoreNow);
            QCOMPARE(turn.lastRollNumber, rolls);
        } else {
            QCOMPARE(turn.lastRollNumber, RollsPerTurn + 1);
        }
        // Compared by number and not by worth, so between equally good categories the computer has
        // to choose as the plan does.
        QCOMPARE(turn.category, plan.bestCategory(last).category);
    }

    // Every card full with its totals; the summary lists everyone; the best is recorded.
    int best = 0;
    QString bestName;
    for (int p = 1; p <= 3; ++p) {
        const PlayerRecord &player = state.Players[p];
        QCOMPARE(usedCategories(player), AllCategories);
        int upper = 0;
        int lower = 0;
        for (int i = 0; i < UpperCategoryCount; ++i)
            upper += player.UpperScore[i];
        for (int i = 0; i < LowerCategoryCount; ++i)
            lower += player.LowerScore[i];
        // The total is added up anew from the single scores. An upper section of 65 that earns the
        // bonus of 35, with 213 below, makes 313.
        QCOMPARE(player.Total, upper + (upper >= UpperBonusThreshold ? UpperBonus : 0) + lower);
        if (player.Total > best) {
            best = player.Total;
            bestName = player.Name;
        }
        // Players count from 1 and summary lines from 0. value() gives an empty string for a
        // missing line, so the check fails without an index error. The space before the total
        // keeps 13 from matching a line that ends in 113.
        QVERIFY2(end.summary.value(p - 1).startsWith(player.Name)
                && end.summary.value(p - 1).endsWith(QLatin1Char(' ') + QString::number(player.Total)),
            qPrintable(end.summary.value(p - 1)));
    }
    QVERIFY(bestName.startsWith(QLatin1String("Computer")));
    // The file holds the number of entries, then score and name, each on a line ended by CR and
    // LF. NumberText supplies the space before the score, as in " 313".
    QCOMPARE(fileContent(), QByteArray(" 1\r\n") + NumberText(best).toLatin1() + "\r\n" + bestName.toLatin1() + "\r\n");
    QCOMPARE(programEnd.calls(), 1);
}

void TestComputerPlayer::rollWindowTakesOnlyTheFileMenu_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("byKeys");

    QTest::newRow("New Game by mouse") << "NewGame" << false;
    QTest::newRow("New Game by keys") << "NewGame" << true;
    QTest::newRow("Exit by mouse") << "exit" << false;
}

void TestComputerPlayer::rollWindowTakesOnlyTheFileMenu()
{
    QFETCH(QString, command);
    QFETCH(bool, byKeys);

    m_game->script({ { 1, 1, 1, 4, 6 } });
    // The computer waits far longer than the test takes, so what happens is the person's doing.
    ComputerPace slow;
    slow.look = std::chrono::hours(1);
    openGame({ false, 1, { ComputerLevel::Beginner }, {} }, slow);

    ProgramEndRecorder programEnd;
    GameEnd end;
    bool tried = false;
    bool unchanged = false;
    bool optionsStayedShut = true;
    bool otherMenusStayedShut = true;
    ModalPilot pilot([&](QWidget *window) {
        if (!currentIsComputer(m_game->state())) {
            playHastily(window);
        } else if (window->objectName() == QLatin1String("roll") && !tried) {
            tried = true;
            const Dice dice = shownDice(window);
            tryToPlay(window, { QStringLiteral("Command1"), QStringLiteral("V") });
            // Must be read before the File menu is opened below, as that is a popup too.
            optionsStayedShut = !QApplication::activePopupWidget();
            unchanged
                = stillOpen(window) && shownDice(window) == dice && heldNow(m_game->state()) == Held {} && m_game->state().RollNumber == 1;

            auto *fileMenu = window->findChild<QMenu *>(QStringLiteral("Filemenu"));
            auto *action = window->findChild<QAction *>(command);
            // N is the access key of New Game, so this branch does not use command, and a row by
            // keys has to name NewGame.
            if (byKeys) {
                QTest::keyClick(window->focusWidget(), Qt::Key_F, Qt::AltModifier);
                QTRY_VERIFY(fileMenu->isVisible());
                // Left and Right would lead on to the Options menu.
                QTest::keyClick(fileMenu, Qt::Key_Right);
                otherMenusStayedShut = QApplication::activePopupWidget() == fileMenu;
                QTest::keyClick(fileMenu, Qt::Key_N);
            } else {
                auto *menuBar = window->findChild<QMenuBar *>();
                QTest::mouseClick(
                    menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(fileMenu->menuAction()).center());
                // An action has its place in the menu only once the menu is laid out, so the click
                // waits until it is visible.
                QTRY_VERIFY(fileMenu->isVisible());
                QTest::mouseClick(fileMenu, Qt::LeftButton, {}, fileMenu->actionGeometry(action).center());
            }
        } else {
            endGame(window, end);
        }
    });
    registerPlayer(QStringLiteral("Ann"));
    // New Game finishes with the question answered, Exit with the program ended and no question,
    // so either one ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(end.answered || programEnd.calls() > 0 || pilot.timedOut(), 20000);
    QVERIFY(!pilot.timedOut());
    QVERIFY(tried);
    QVERIFY(unchanged);
    QVERIFY(optionsStayedShut);
    QVERIFY(otherMenusStayedShut);

    if (command == QLatin1String("NewGame")) {
        // The game ends as it does in a person's turn: the summary, the best so far recorded.
        QCOMPARE(m_game->state().AbandonGame, 0);
        QCOMPARE(end.summary.size(), 2);
        QVERIFY(end.summary[1].startsWith(QLatin1String("Computer 1")));
        QCOMPARE(usedCategories(m_game->state().Players[2]), CategorySet(0));
        // Ann's roll 1 1 1 4 6 went into Up0, the first open category, and counts its three ones,
        // hence the 3.
        QCOMPARE(fileContent(), QByteArray(" 1\r\n 3\r\nAnn\r\n"));
    } else {
        QVERIFY(!end.answered);
        QCOMPARE(fileContent(), QByteArray("<no file>"));
    }
    QCOMPARE(programEnd.calls(), 1);
}

void TestComputerPlayer::scoreCardIgnoresInput_data()
{
    QTest::addColumn<bool>("chosen");

    QTest::newRow("before the category") << false;
    QTest::newRow("before Continue") << true;
}

void TestComputerPlayer::scoreCardIgnoresInput()
{
    QFETCH(bool, chosen);

    m_game->script({ { 5, 5, 5, 5, 5 } });
    // The computer stops before its category, or after it before "Continue".
    ComputerPace pace = ComputerPace::none();
    (chosen ? pace.carryOn : pace.category) = std::chrono::hours(1);
    openGame({ false, 1, { ComputerLevel::Beginner }, {} }, pace);

    ProgramEndRecorder programEnd;
    bool tried = false;
    bool unchanged = false;
    ModalPilot pilot([&](QWidget *window) {
        if (!currentIsComputer(m_game->state())) {
            playHastily(window);
        } else if (window->objectName() == QLatin1String("ScoreCard") && !tried) {
            tried = true;
            // Taken before the input, so the comparison works in both rows, whether or not a
            // category is already used.
            const CategorySet before = usedCategories(m_game->state().Players[2]);
            tryToPlay(window, categoryButtons() << QStringLiteral("Command1"));
            unchanged = stillOpen(window) && usedCategories(m_game->state().Players[2]) == before;
            // The computer would wait for an hour, so the test ends the program itself; the wait
            // below looks for that call.
            EndProgram();
        }
    });
    registerPlayer(QStringLiteral("Ann"));
    QTRY_VERIFY_WITH_TIMEOUT(programEnd.calls() > 0 || pilot.timedOut(), 20000);
    QVERIFY(!pilot.timedOut());
    QVERIFY(tried);
    QVERIFY(unchanged);
    // Five fives: PENDARO's 50 is worth far more than anything else, at every level.
    QCOMPARE(usedCategories(m_game->state().Players[2]), chosen ? categoryBit(lowerCategory(Pendaro)) : CategorySet(0));
}

QTEST_MAIN(TestComputerPlayer)
#include "tst_computerplayer.moc"
