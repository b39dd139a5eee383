#include "core/rules/gamestate.h"
#include "core/store/highscores.h"
#include "core/rules/numbertext.h"
#include "gui/common/programend.h"
#include "gui/common/dieimage.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// One turn as a player plays it: the rolls the dice show (the first as the roll window
// opens), the dice held before the second roll, the category picked and what it scores.
// Three rolls end with a fourth press of "Roll"; fewer with "Score It!".
struct Turn
{
    QList<ScriptedDice::Roll> rolls;
    QList<int> held;
    QString category;
    int score;
};

// A player's thirteen turns, and the card's totals after the last one: upper total, bonus,
// lower total and grand total as the card shows them.
struct Plan
{
    QList<Turn> turns;
    QStringList totals;
};

const QStringList categories
    = { "Up0", "Up1", "Up2", "Up3", "Up4", "Up5", "Low0", "Low1", "Low2", "Low3", "Low4", "Low5", "Low6" };

// Ann scores every category in full, in card order.
Plan annPlan()
{
    const QList<Turn> turns = {
        { { { 1, 1, 1, 2, 3 } }, {}, "Up0", 3 },
        { { { 2, 2, 2, 2, 5 } }, {}, "Up1", 8 },
        { { { 3, 3, 3, 1, 2 } }, {}, "Up2", 9 },
        { { { 4, 4, 4, 1, 2 } }, {}, "Up3", 12 },
        { { { 5, 5, 5, 1, 2 } }, {}, "Up4", 15 },
        { { { 6, 6, 6, 1, 2 } }, {}, "Up5", 18 },
        { { { 6, 6, 6, 5, 4 } }, {}, "Low0", 27 },
        { { { 5, 5, 5, 5, 2 } }, {}, "Low1", 22 },
        { { { 3, 3, 2, 2, 2 } }, {}, "Low2", 25 },
        { { { 4, 4, 1, 4, 2 }, { 1, 1, 4, 1, 4 } }, { 0, 1, 3 }, "Low3", 50 },
        { { { 6, 5, 4, 3, 1 } }, {}, "Low4", 19 },
        { { { 1, 2, 3, 4, 6 } }, {}, "Low5", 30 },
        { { { 1, 1, 1, 1, 1 }, { 6, 6, 6, 6, 6 }, { 2, 3, 4, 5, 6 } }, {}, "Low6", 40 },
    };
    return { turns, { " 65", "35", " 213", " 313" } };
}

// Bob gets Ann's dice but picks the categories the other way round.
Plan bobPlan()
{
    QList<Turn> turns = annPlan().turns;
    const QList<int> scores = { 0, 0, 12, 0, 0, 0, 27, 0, 0, 20, 3, 2, 0 };
    for (int r = 0; r < 13; ++r) {
        turns[r].category = categories[12 - r];
        turns[r].score = scores[r];
    }
    return { turns, { " 25", "0", " 39", " 64" } };
}

// Cy has three of each face in the upper section, just enough for the bonus.
Plan cyPlan()
{
    const QList<ScriptedDice::Roll> rolls = {
        { 1, 1, 1, 5, 6 },
        { 2, 2, 2, 5, 6 },
        { 3, 3, 3, 5, 6 },
        { 4, 4, 4, 1, 2 },
        { 5, 5, 5, 1, 2 },
        { 6, 6, 6, 1, 2 },
        { 1, 2, 3, 5, 6 },
        { 6, 6, 6, 2, 2 },
        { 1, 1, 2, 2, 3 },
        { 6, 6, 6, 6, 5 },
        { 6, 6, 6, 6, 5 },
        { 1, 2, 3, 5, 6 },
        { 1, 2, 3, 4, 5 },
    };
    const QList<int> scores = { 3, 6, 9, 12, 15, 18, 0, 0, 0, 0, 29, 0, 40 };
    QList<Turn> turns;
    for (int r = 0; r < 13; ++r)
        turns.append({ { rolls[r] }, {}, categories[r], scores[r] });
    return { turns, { " 63", "35", " 69", " 167" } };
}

Plan planOf(const QString &name)
{
    if (name == QLatin1String("Bob"))
        return bobPlan();
    if (name == QLatin1String("Cy"))
        return cyPlan();
    return annPlan();
}

QString labelText(QWidget *window, const char *name)
{
    auto *label = window->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

QByteArray fileContent()
{
    QFile file(HighScoreFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Plays the rolling half of a turn in the roll window.
void roll(QWidget *window, const Turn &turn)
{
    for (int k = 1; k < turn.rolls.size(); ++k) {
        if (k == 1) {
            for (int i : turn.held)
                QTest::mouseClick(die(window, i), Qt::LeftButton);
        }
        clickButton(window, QStringLiteral("Command1"));
    }
    if (turn.rolls.size() == 3)
        clickButton(window, QStringLiteral("Command1"));
    else
        triggerAction(window, QStringLiteral("Scoreit"));
}

// Presses a key on the control of window that has the keyboard.
void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key, modifiers);
}

// Tabs round window to the control and presses Space on it. False when Tab never gets
// there.
bool tabAndPress(QWidget *window, const std::function<bool(QWidget *)> &isTarget)
{
    for (int tabs = 0; tabs < 30; ++tabs) {
        if (window->focusWidget() && isTarget(window->focusWidget())) {
            press(window, Qt::Key_Space);
            return true;
        }
        press(window, Qt::Key_Tab);
    }
    return false;
}

bool tabAndPress(QWidget *window, const QString &objectName)
{
    return tabAndPress(window, [&objectName](QWidget *control) { return control->objectName() == objectName; });
}

// Plays the rolling half of a turn with the keyboard alone: die keys (the main row and the
// keypad in turn) hold dice, Space presses "Roll", which has the keyboard, and the Options
// menu's access keys score the dice before the third roll.
void rollFromKeyboard(QWidget *window, const Turn &turn)
{
    for (int k = 1; k < turn.rolls.size(); ++k) {
        if (k == 1) {
            for (int i : turn.held)
                press(window, Qt::Key(Qt::Key_1 + i), i % 2 ? Qt::KeypadModifier : Qt::NoModifier);
        }
        press(window, Qt::Key_Space);
    }
    if (turn.rolls.size() == 3) {
        press(window, Qt::Key_Space);
        return;
    }
    press(window, Qt::Key_O, Qt::AltModifier);
    if (QWidget *menu = QApplication::activePopupWidget())
        QTest::keyClick(menu, Qt::Key_S);
}

// What the end of a game showed, and how the question was answered.
struct GameEnd
{
    // The cards as the game left them; another game starts with fresh ones.
    decltype(GameState::Players) players;
    QStringList summary;
    QStringList highScoreList;
    bool answered = false;
};

// Handles the summary (looking at the high score list from it) and the question.
void endGame(const GameState &state, QWidget *window, GameEnd &end, QMessageBox::StandardButton answer)
{
    const QString name = window->objectName();
    if (name == QLatin1String("summary")) {
        if (end.summary.isEmpty()) {
            end.summary = listLines(window);
            clickButton(window, QStringLiteral("Command2"));
        } else {
            clickButton(window, QStringLiteral("Command1"));
        }
    } else if (name == QLatin1String("scorelist")) {
        end.highScoreList = listLines(window);
        clickButton(window, QStringLiteral("Command1"));
    } else if (auto *box = qobject_cast<QMessageBox *>(window)) {
        end.answered = true;
        end.players = state.Players;
        box->button(answer)->click();
    }
}

} // namespace

class TestFullGame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholeGame_data();
    void wholeGame();
    void wholeGameFromTheKeyboard();
    void newGameEndsTheGame();
    void seesEntriesRecordedMeanwhile();

private:
    QMdiSubWindow *playerLog() const;
    void registerPlayers(const QStringList &names);

    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestFullGame::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_game->state().HighScores.LoadHighScores();
    openPlayerLog(*m_main);
}

void TestFullGame::cleanup()
{
    m_main.reset();
    m_game.reset();
}

QMdiSubWindow *TestFullGame::playerLog() const
{
    return subWindow(*m_main, QStringLiteral("PlayerLog"));
}

// Types the names into the registration window; the game starts after the last one.
void TestFullGame::registerPlayers(const QStringList &names)
{
    QMdiSubWindow *window = playerLog();
    QVERIFY(window);
    auto *text = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
    for (int i = 0; i < names.size(); ++i) {
        QTest::keyClicks(text, names[i]);
        clickButton(window, i + 1 < names.size() ? QStringLiteral("Command2") : QStringLiteral("Command1"));
    }
}

void TestFullGame::wholeGame_data()
{
    QTest::addColumn<QStringList>("players");
    QTest::addColumn<bool>("playAgain");
    QTest::addColumn<QStringList>("summary");

    QTest::newRow("one player, then no") << QStringList { "Ann" } << false << QStringList { "Ann     313" };
    QTest::newRow("three players, then yes")
        << QStringList { "Bob", "Ann", "Cy" } << true << QStringList { "Bob     64", "Ann     313", "Cy     167" };
}

void TestFullGame::wholeGame()
{
    QFETCH(QStringList, players);
    QFETCH(bool, playAgain);
    QFETCH(QStringList, summary);

    // The turns in the order they are played: each round, every player in registration order.
    QList<std::pair<int, Turn>> order;
    QList<ScriptedDice::Roll> script;
    for (int r = 0; r < 13; ++r) {
        for (int p = 0; p < players.size(); ++p) {
            const Turn turn = planOf(players[p]).turns[r];
            order.append({ p + 1, turn });
            script += turn.rolls;
        }
    }
    ScriptedDice &dice = m_game->script(script);

    ProgramEndRecorder programEnd;
    QStringList turnsSeen;
    QStringList expectedTurns;
    QList<QStringList> lastCards(players.size() + 1);
    GameEnd end;
    int turn = -1;
    ModalPilot pilot([&](QWidget *window) {
        const QString name = window->objectName();
        if (name == QLatin1String("roll")) {
            ++turn;
            turnsSeen.append(window->windowTitle());
            roll(window, order[turn].second);
        } else if (name == QLatin1String("ScoreCard")) {
            const int player = order[turn].first;
            turnsSeen.append(labelText(window, "Label1"));
            expectedTurns << players[player - 1] << players[player - 1];
            clickButton(window, order[turn].second.category);
            lastCards[player] = QStringList { labelText(window, "Label4"), labelText(window, "Label8"),
                labelText(window, "Label5"), labelText(window, "Label7") };
            clickButton(window, QStringLiteral("Command1"));
        } else {
            endGame(m_game->state(), window, end, playAgain ? QMessageBox::Yes : QMessageBox::No);
        }
    });

    registerPlayers(players);
    QTRY_VERIFY_WITH_TIMEOUT(end.answered || pilot.timedOut(), 40000);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(turn + 1, 13 * players.size());
    QCOMPARE(turnsSeen, expectedTurns);
    QCOMPARE(dice.rollsStarted(), script.size());

    // Every card full, each category with what its turn scored, the totals as planned.
    for (int p = 1; p <= players.size(); ++p) {
        const PlayerRecord &record = end.players[p];
        const Plan plan = planOf(players[p - 1]);
        QCOMPARE(record.Name, players[p - 1]);
        for (const Turn &played : plan.turns) {
            const int i = played.category.right(1).toInt();
            const bool upper = played.category.startsWith(u'U');
            QCOMPARE(upper ? record.UpperUsed[i] : record.LowerUsed[i], 1);
            QCOMPARE(upper ? record.UpperScore[i] : record.LowerScore[i], played.score);
        }
        QCOMPARE(lastCards[p], plan.totals);
        QCOMPARE(NumberText(record.Total), plan.totals.last());
    }

    QCOMPARE(end.summary, summary);
    QCOMPARE(end.highScoreList, QStringList { " 313          Ann" });
    QCOMPARE(fileContent(), QByteArray(" 1\r\n 313\r\nAnn\r\n"));

    if (playAgain) {
        QCOMPARE(programEnd.calls(), 0);
        QMdiSubWindow *window = playerLog();
        QVERIFY(window);
        QCOMPARE(window->findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(),
            QStringLiteral("Enter Name of Player # 1"));
        QCOMPARE(m_game->state().PlayerCount, 1);
        for (const PlayerRecord &record : m_game->state().Players) {
            QVERIFY(record.Name.isEmpty());
            QCOMPARE(record.UpperUsed, (std::array<int, 7> {}));
            QCOMPARE(record.LowerUsed, (std::array<int, 7> {}));
            QCOMPARE(record.Total, 0);
        }
    } else {
        QCOMPARE(programEnd.calls(), 1);
        QVERIFY(!playerLog());
    }
}

// A player with no mouse registers, holds dice, rolls, scores every category and answers
// the question, all with the keyboard.
void TestFullGame::wholeGameFromTheKeyboard()
{
    const Plan plan = annPlan();
    QList<ScriptedDice::Roll> script;
    for (const Turn &turn : plan.turns)
        script += turn.rolls;
    ScriptedDice &dice = m_game->script(script);

    ProgramEndRecorder programEnd;
    int turn = -1;
    QStringList missed;
    QStringList lastCard;
    ModalPilot pilot([&](QWidget *window) {
        const QString name = window->objectName();
        if (name == QLatin1String("roll")) {
            ++turn;
            rollFromKeyboard(window, plan.turns[turn]);
            if (window->isVisible())
                missed << QStringLiteral("turn %1 still rolling").arg(turn + 1);
        } else if (name == QLatin1String("ScoreCard")) {
            if (!tabAndPress(window, plan.turns[turn].category) || !tabAndPress(window, QStringLiteral("Command1")))
                missed << QStringLiteral("turn %1 not scored").arg(turn + 1);
            lastCard = QStringList { labelText(window, "Label4"), labelText(window, "Label8"),
                labelText(window, "Label5"), labelText(window, "Label7") };
        } else if (name == QLatin1String("summary")) {
            if (!tabAndPress(window, QStringLiteral("Command1")))
                missed << QStringLiteral("summary not closed");
        } else if (auto *box = qobject_cast<QMessageBox *>(window)) {
            const QAbstractButton *no = box->button(QMessageBox::No);
            if (!tabAndPress(window, [no](QWidget *control) { return control == no; }))
                missed << QStringLiteral("question not answered");
        }
    });

    QMdiSubWindow *window = playerLog();
    QVERIFY(window);
    QTest::keyClicks(window->focusWidget(), QStringLiteral("Ann"));
    QVERIFY(tabAndPress(window, QStringLiteral("Command1")));
    QTRY_VERIFY_WITH_TIMEOUT(programEnd.calls() == 1 || pilot.timedOut(), 40000);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(missed, QStringList());
    QCOMPARE(turn + 1, 13);
    QCOMPARE(dice.rollsStarted(), script.size());
    QCOMPARE(lastCard, plan.totals);
    QCOMPARE(m_game->state().HighScores.table().name(0), QStringLiteral("Ann"));
    QCOMPARE(fileContent(), QByteArray(" 1\r\n 313\r\nAnn\r\n"));
}

void TestFullGame::newGameEndsTheGame()
{
    m_game->script({ { 1, 1, 1, 2, 3 }, { 6, 6, 6, 6, 6 } });
    ProgramEndRecorder programEnd;
    GameEnd end;
    ModalPilot pilot([&](QWidget *window) {
        const QString name = window->objectName();
        if (name == QLatin1String("roll")) {
            if (m_game->state().CurrentPlayer == 1)
                triggerAction(window, QStringLiteral("Scoreit"));
            else
                triggerAction(window, QStringLiteral("NewGame"));
        } else if (name == QLatin1String("ScoreCard")) {
            clickButton(window, QStringLiteral("Up0"));
            clickButton(window, QStringLiteral("Command1"));
        } else {
            endGame(m_game->state(), window, end, QMessageBox::No);
        }
    });

    registerPlayers({ "Ann", "Bob" });
    QTRY_VERIFY_WITH_TIMEOUT(end.answered || pilot.timedOut(), 40000);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(
        pilot.seen(), QStringList({ "roll", "ScoreCard", "roll", "summary", "scorelist", "summary", "playAgain" }));
    QCOMPARE(m_game->state().AbandonGame, 0);
    QCOMPARE(end.players[2].UpperUsed, (std::array<int, 7> {}));
    QCOMPARE(end.summary, QStringList({ "Ann     3", "Bob     0" }));
    QCOMPARE(fileContent(), QByteArray(" 1\r\n 3\r\nAnn\r\n"));
    QCOMPARE(programEnd.calls(), 1);
}

void TestFullGame::seesEntriesRecordedMeanwhile()
{
    // The table was read at start-up, when there was no file; then another copy of the
    // program finished a game.
    QCOMPARE(m_game->state().HighScores.table().count(), 0);
    {
        QFile file(HighScoreFileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(" 1\r\n 200\r\nZed\r\n");
    }

    ProgramEndRecorder programEnd;
    GameEnd end;
    bool listShown = false;
    QStringList listDuringGame;
    ModalPilot pilot([&](QWidget *window) {
        const QString name = window->objectName();
        if (name == QLatin1String("roll")) {
            triggerAction(window, listShown ? QStringLiteral("NewGame") : QStringLiteral("VHS"));
        } else if (name == QLatin1String("scorelist") && !listShown) {
            listShown = true;
            listDuringGame = listLines(window);
            clickButton(window, QStringLiteral("Command1"));
        } else {
            endGame(m_game->state(), window, end, QMessageBox::No);
        }
    });

    registerPlayers({ "Ann" });
    QTRY_VERIFY_WITH_TIMEOUT(end.answered || pilot.timedOut(), 40000);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(listDuringGame, QStringList { " 200          Zed" });
    // A game with every total 0 records a score of 0 with no name.
    QCOMPARE(fileContent(), QByteArray(" 2\r\n 200\r\nZed\r\n 0\r\n\r\n"));
}

QTEST_MAIN(TestFullGame)
#include "tst_fullgame.moc"
