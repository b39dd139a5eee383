/*
 * Enters players' names as a user would, by keys and buttons, and checks the prompt, the shared
 * game state and what opens next. Command2 stores a name and asks for the next one; Command1
 * stores the last name and starts the game. The game then opens modal windows, so tests that start
 * one set up a ProgramEndRecorder and a ModalPilot before the last button is pressed, and wait
 * until the program end has been recorded. A new game and main window are made for each test.
 */
#include "core/rules/gamestate.h"
#include "core/rules/numbertext.h"
#include "gui/common/programend.h"
#include "gui/common/appearance.h"
#include "gui/game/playoptions.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"

#include "findwindows.h"
#include "focuschain.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>
#include <optional>

class TestPlayerLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithFreshPlayers();
    void nextPlayerAsksForTheNextName();
    void playGameStoresNamesThenStartsTheGame_data();
    void playGameStoresNamesThenStartsTheGame();
    void roomForTenPlayers();
    void namesTypedWithoutTheMouse();
    void computersThatDoNotFitAreTold_data();
    void computersThatDoNotFitAreTold();
    void closingStartsNoGame();

private:
    // Looked up anew at each call, since the window may have closed in between. text() and
    // prompt() use the result unchecked, so they need the window to be open.
    QMdiSubWindow *playerLog() const;
    QLineEdit *text() const { return playerLog()->findChild<QLineEdit *>(QStringLiteral("Text1")); }
    QString prompt() const { return playerLog()->findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(); }
    void enterName(const QString &name, const QString &button);

    // Declared before the main window, which holds pointers into it and so has to go first.
    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestPlayerLog::initTestCase()
{
    // Done once, before the first window is built, so that the sizes checked below are measured
    // with the program's own look.
    applyAppearance();
}

void TestPlayerLog::init()
{
    m_game.emplace();
    // The window works on this game's dice and state, so the tests can read straight from m_game
    // what a button has stored.
    m_main = std::make_unique<MainWindow>(&m_game->dice(), PlayOptions(), GamePace(), &m_game->state());
    m_main->show();
    // The focus checks need a window that is really on the screen, not merely told to show itself.
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestPlayerLog::cleanup()
{
    m_main.reset();
    m_game.reset();
}

QMdiSubWindow *TestPlayerLog::playerLog() const
{
    return subWindow(*m_main, QStringLiteral("PlayerLog"));
}

void TestPlayerLog::enterName(const QString &name, const QString &button)
{
    // The keys are sent to the name box whichever widget had the focus before. They add to what
    // the box holds, and an empty name sends none, so the box has to be empty beforehand.
    text()->setFocus();
    QTest::keyClicks(text(), name);
    clickButton(playerLog(), button);
}

void TestPlayerLog::opensWithFreshPlayers()
{
    // What a previous game left behind.
    m_game->state().PlayerCount = 3;
    // The leftovers are spread over a name, an upper score with its mark, and a total, in two
    // different records, so a reset that passes over one of these is noticed.
    m_game->state().Players[2].Name = QStringLiteral("Ann");
    m_game->state().Players[2].UpperScore[4] = 20;
    m_game->state().Players[2].UpperUsed[4] = 1;
    m_game->state().Players[3].Total = 99;

    openPlayerLog(*m_main);
    QMdiSubWindow *window = playerLog();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Game Players"));
    QCOMPARE(prompt(), QStringLiteral("Enter Name of Player # 1"));
    QVERIFY(text()->text().isEmpty());
    // The length a QLineEdit allows when no other limit is set.
    QCOMPARE(text()->maxLength(), 32767);

    // The count takes in the player whose name is still being asked for, so it is 1 as soon as the
    // window opens.
    QCOMPARE(m_game->state().PlayerCount, 1);
    // Goes through the whole container, element 0 included, although players are numbered from 1.
    for (const PlayerRecord &player : m_game->state().Players) {
        QVERIFY(player.Name.isEmpty());
        QCOMPARE(player.Total, 0);
        QCOMPARE(player.UpperUsed, (std::array<int, 7> {}));
        QCOMPARE(player.UpperScore, (std::array<int, 7> {}));
    }

    // Placed by the screen's size, fixed in size, with a close box only.
    QCOMPARE(window->widget()->size(), QSize(419, 125));
    const QSize screen = window->screen()->geometry().size();
    // Centred by the size of the whole screen, not of the main window: on a screen 1280 wide, a
    // window 420 wide would stand at x = 430.
    QCOMPARE(window->pos(), QPoint((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // The focus may arrive only after some events have been handled, so this check is repeated for
    // a while.
    QTRY_COMPARE(QApplication::focusWidget(), text());
    QCOMPARE(tabOrder(window->widget()), QStringList({ "Text1", "Command1", "Command2" }));

    // Enter in the name box does nothing: neither button is a default button.
    QTest::keyClicks(text(), QStringLiteral("Ann"));
    // Return is the key of the main keyboard and Enter that of the number pad; Qt reports them as
    // different keys.
    QTest::keyClick(text(), Qt::Key_Return);
    QTest::keyClick(text(), Qt::Key_Enter);
    QCOMPARE(text()->text(), QStringLiteral("Ann"));
    QCOMPARE(prompt(), QStringLiteral("Enter Name of Player # 1"));
    QVERIFY(window->isVisible());
    // Typing alone stores nothing: the name goes into the state with one of the buttons.
    QVERIFY(m_game->state().Players[1].Name.isEmpty());
}

void TestPlayerLog::nextPlayerAsksForTheNextName()
{
    openPlayerLog(*m_main);
    enterName(QStringLiteral("Ann"), QStringLiteral("Command2"));
    QCOMPARE(prompt(), QStringLiteral("Enter Name of Player # 2"));
    QVERIFY(text()->text().isEmpty());
    // The name is stored under the old number and the count then goes from 1 to 2, in step with
    // the prompt.
    QCOMPARE(m_game->state().PlayerCount, 2);
    QCOMPARE(m_game->state().Players[1].Name, QStringLiteral("Ann"));
    QVERIFY(playerLog()->isVisible());
}

void TestPlayerLog::playGameStoresNamesThenStartsTheGame_data()
{
    QTest::addColumn<QStringList>("names");

    QTest::newRow("at once") << QStringList { "Ann" };
    QTest::newRow("at once, no name") << QStringList { "" };
    // The names are not checked for being filled in or different: Bea may play twice, and a blank
    // name keeps its place.
    QTest::newRow("three, empty and shared names") << QStringList { "Bea", "", "Bea" };
}

void TestPlayerLog::playGameStoresNamesThenStartsTheGame()
{
    QFETCH(QStringList, names);

    ProgramEndRecorder end;
    QStringList firstWindows;
    bool registrationClosed = false;
    // Runs while the first modal window is open, so looking for the registration window here shows
    // whether it had gone by then. Ending the program at once keeps the list to that one window.
    ModalPilot pilot([&](QWidget *window) {
        firstWindows.append(window->objectName());
        registrationClosed = !playerLog();
        EndProgram();
    });

    openPlayerLog(*m_main);
    // All names but the last go in with Command2 and the last with Command1; a single name uses
    // Command1 straight away.
    for (int i = 0; i < names.size(); ++i)
        enterName(names[i], i + 1 < names.size() ? QStringLiteral("Command2") : QStringLiteral("Command1"));

    // Read right after the last click, without waiting: the names must be in the state before the
    // game begins.
    QCOMPARE(m_game->state().PlayerCount, int(names.size()));
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(m_game->state().Players[i + 1].Name, names[i]);

    // The game's first turn opens once the registration window has closed.
    QTRY_COMPARE(end.calls(), 1);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(firstWindows, QStringList { "roll" });
    QVERIFY(registrationClosed);
    // The game's start fills these in: play begins with player 1 in round 1.
    QCOMPARE(m_game->state().CurrentPlayer, 1);
    QCOMPARE(m_game->state().RoundNumber, 1);
}

void TestPlayerLog::roomForTenPlayers()
{
    openPlayerLog(*m_main);
    // Nine presses, with player 1 asked for at the start, lead to the prompt for player 10.
    for (int i = 1; i <= 9; ++i)
        enterName(QString::number(i), QStringLiteral("Command2"));
    QCOMPARE(prompt(), QStringLiteral("Enter Name of Player # 10"));
    auto *next = playerLog()->findChild<QPushButton *>(QStringLiteral("Command2"));
    QVERIFY(!next->isEnabled());
    // click() does nothing on a disabled button, so the count must stay at 10.
    next->click();
    QCOMPARE(m_game->state().PlayerCount, 10);

    ProgramEndRecorder end;
    ModalPilot pilot([](QWidget *) { EndProgram(); });
    enterName(QStringLiteral("10"), QStringLiteral("Command1"));
    QTRY_COMPARE(end.calls(), 1);
    QCOMPARE(m_game->state().PlayerCount, 10);
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(m_game->state().Players[i].Name, QString::number(i));
}

void TestPlayerLog::namesTypedWithoutTheMouse()
{
    // Each name typed where the focus is, "Next Player" reached with Tab and pressed with
    // Space: the next name goes into the name box again, under the next prompt.
    openPlayerLog(*m_main);
    // The keys below go to whatever has the focus, so the name box must have it before the first
    // one is sent.
    QTRY_COMPARE(QApplication::focusWidget(), text());
    for (int i = 1; i <= 9; ++i) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("P") + QString::number(i));
        // Tab leads from the name box to Command1 and then to Command2. The focus widget is asked
        // for again before each key because it changes with each Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), text());
        // NumberText() brings its own leading blank, so "#" is followed directly by it: for i = 1
        // this gives "Player # 2".
        QCOMPARE(prompt(), QStringLiteral("Enter Name of Player #") + NumberText(i + 1));
    }

    ProgramEndRecorder end;
    ModalPilot pilot([](QWidget *) { EndProgram(); });
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("P10"));
    // One Tab is enough this time, since Command1 comes right after the name box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(end.calls(), 1);
    QCOMPARE(m_game->state().PlayerCount, 10);
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(m_game->state().Players[i].Name, QStringLiteral("P") + QString::number(i));
}

void TestPlayerLog::computersThatDoNotFitAreTold_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<int>("computers");
    QTest::addColumn<QString>("notice");

    // 7 + 3 fills the ten seats exactly, the largest case without a notice; an empty text stands
    // for no notice.
    QTest::newRow("all fit") << 7 << 3 << QString();
    // 8 + 3 = 11 is one more than fits. The wording follows the numbers: "1 is" here, "3 are"
    // below, and a sentence of its own when a single computer player was asked for.
    QTest::newRow("one of three left out")
        << 8 << 3
        << QStringLiteral(
               "Of the 3 computer players asked for, 1 is left out: a game has room for 10 players, and the names "
               "entered take 8 of the seats.");
    QTest::newRow("all three left out")
        << 10 << 3
        << QStringLiteral(
               "Of the 3 computer players asked for, 3 are left out: a game has room for 10 players, and the names "
               "entered take 10 of the seats.");
    QTest::newRow("the only one left out")
        << 10 << 1
        << QStringLiteral(
               "The computer player asked for is left out: a game has room for 10 players, and the names entered "
               "take 10 of the seats.");
}

void TestPlayerLog::computersThatDoNotFitAreTold()
{
    QFETCH(int, people);
    QFETCH(int, computers);
    QFETCH(QString, notice);

    PlayOptions options;
    options.computers = computers;
    // Replaces the main window from init(), which was built with default options. The new one
    // works on the same dice and state.
    m_main = std::make_unique<MainWindow>(&m_game->dice(), options, GamePace(), &m_game->state());
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));

    ProgramEndRecorder end;
    QString told;
    QString title;
    ModalPilot pilot([&](QWidget *window) {
        // The notice is noted and answered with Return, and the early return leaves the program
        // running so that the game can open its first window. Any other window ends the program.
        if (auto *box = qobject_cast<QMessageBox *>(window); box && window->objectName() == "computersLeftOut") {
            told = box->text();
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        EndProgram();
    });
    openPlayerLog(*m_main);
    for (int i = 1; i <= people; ++i)
        enterName(QString::number(i), i < people ? QStringLiteral("Command2") : QStringLiteral("Command1"));
    QTRY_COMPARE(end.calls(), 1);
    QVERIFY(!pilot.timedOut());

    // The game starts after the notice, with every seat that was free.
    const QStringList opened = notice.isEmpty() ? QStringList { "roll" } : QStringList { "computersLeftOut", "roll" };
    // The pilot's list is in order of opening, so this also checks that the notice comes before
    // the roll window.
    QCOMPARE(pilot.seen(), opened);
    QCOMPARE(told, notice);
    if (!notice.isEmpty())
        QCOMPARE(title, QStringLiteral("Computer Players"));
    // Computer players count like people, up to ten seats: for 8 and 3, min(11, 10) = 10, so two
    // of the three got in.
    QCOMPARE(m_game->state().PlayerCount, std::min(people + computers, 10));
}

void TestPlayerLog::closingStartsNoGame()
{
    // Any modal window that opens is a failure, reported under its object name.
    ModalPilot pilot([](QWidget *window) { QFAIL(qPrintable(window->objectName() + " opened")); }, 2000);
    openPlayerLog(*m_main);
    playerLog()->close();
    // A closed subwindow may leave the area's list only after events have been handled, hence the
    // repeated check.
    QTRY_VERIFY(clientArea(*m_main)->subWindowList().isEmpty());
    // Leaves time for a game start that might still be waiting in the event queue; without it the
    // check below could pass too early.
    QTest::qWait(50);
    QVERIFY(pilot.seen().isEmpty());
    QVERIFY(m_main->isVisible());
}

// Runs with a full QApplication, which the widgets need.
QTEST_MAIN(TestPlayerLog)
#include "tst_playerlog.moc"
