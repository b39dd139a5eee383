/*
 * Tests the windows the player meets while a finished game's score is written to the high score
 * file: the failure box, the box shown while another holder has the lock, and the notice for a
 * slow read. Two tests call HighScoreSavePrompts directly; the others run a whole game through
 * playOneTurn and compare the ordered list of window names, then the bytes on disk. A ModalPilot
 * has to exist before the call that opens a window, because that call does not return until the
 * window is answered. Each test gets a fresh game and main window from init.
 */
#include "gui/results/highscoresaveprompts.h"

#include "core/rules/gamestate.h"
#include "core/store/highscores.h"
#include "gui/common/programend.h"
#include "gui/common/appearance.h"
#include "gui/game/gamedriver.h"
#include "gui/shell/mainwindow.h"

#include "faultydisk.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so an empty result
// alone does not prove that the file is missing.
QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How a "High Scores" box was built.
QString boxDescription(QMessageBox *box)
{
    // The box's text is put in last, so a percent sign followed by a digit in it is not taken for
    // a place marker.
    return QStringLiteral("%1 | %2 | %3 | %4")
        .arg(box->windowTitle(), box->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("rich"))
        .arg(int(box->standardButtons()))
        .arg(box->text());
}

// Plays a game of one player that ends after its first turn (so the game's end comes at
// once), closes the summary and answers "Play Another Game?" with No. Every other window
// goes to handle. Returns the object names of the windows, in the order they showed.
QStringList playOneTurn(MainWindow &main, GameState &game, const std::function<void(QWidget *)> &handle)
{
    // The handler must be able to cope with windows it does not expect, since every name not
    // matched below reaches it.
    game.PlayerCount = 1;
    game.Players[1].Name = QStringLiteral("Ann");
    game.Players[1].Total = 120;
    ProgramEndRecorder end;
    QStringList windows;
    ModalPilot pilot([&](QWidget *window) {
        const QString name = window->objectName();
        windows.append(name);
        if (name == QLatin1String("roll")) {
            window->findChild<QAction *>(QStringLiteral("NewGame"))->trigger();
        } else if (name == QLatin1String("summary")) {
            clickButton(window, QStringLiteral("Command1"));
        } else if (name == QLatin1String("playAgain")) {
            qobject_cast<QMessageBox *>(window)->button(QMessageBox::No)->click();
        } else {
            handle(window);
        }
    });
    main.playGame();
    // Trouble is reported as an extra entry in the list, so the caller's comparison of window
    // names fails and prints the reason.
    if (pilot.timedOut())
        windows.append(QStringLiteral("timed out"));
    if (end.calls() != 1)
        windows.append(QStringLiteral("program not ended"));
    return windows;
}

} // namespace

// Qt Test calls init before and cleanup after every data row, so the two rows of a test do not
// share a game or a window.
class TestHighScoreSavePrompts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failureBox_data();
    void failureBox();
    void waitBoxKeepsTheWaitGoing();
    void gameEndsInASaveOrInTheBox_data();
    void gameEndsInASaveOrInTheBox();
    void gameWaitsForAnotherCopy_data();
    void gameWaitsForAnotherCopy();
    void slowFileShowsItIsBeingRead();

private:
    std::optional<TestGame> m_game;
    // Declared after the game it is built from, so that it is also destroyed before it.
    std::unique_ptr<MainWindow> m_main;
};

void TestHighScoreSavePrompts::initTestCase()
{
    applyAppearance();
}

void TestHighScoreSavePrompts::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
}

void TestHighScoreSavePrompts::cleanup()
{
    // The window goes first, while the game it was given still exists.
    m_main.reset();
    m_game.reset();
}

void TestHighScoreSavePrompts::failureBox_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("retry");
    QTest::newRow("Retry") << int(QMessageBox::Retry) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
}

void TestHighScoreSavePrompts::failureBox()
{
    QFETCH(int, button);
    QFETCH(bool, retry);

    // The path holds markup on purpose: the box must show the tags as plain characters and not
    // turn the name bold.
    const HighScoreSaveError error { QStringLiteral("/home/<b>ann</b>/HiScores.dat"),
        QStringLiteral("There is a folder of that name where the file should be.") };
    QString shown;
    ModalPilot pilot([&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        // Closing an unexpected window lets the blocked call return; shown then stays empty and
        // the comparison at the end fails, instead of the test hanging.
        if (!box || window->objectName() != QLatin1String("saveFailed"))
            return closeAllDialogs();
        shown = boxDescription(box);
        box->button(QMessageBox::StandardButton(button))->click();
    });
    HighScoreSavePrompts prompts(m_main.get());
    QCOMPARE(prompts.retry(error), retry);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(shown,
        QStringLiteral("High Scores | plain | %1 | Your score could not be saved to the high score file\n"
                       "/home/<b>ann</b>/HiScores.dat\n\nThere is a folder of that name where the file should be.")
            .arg(int(QMessageBox::Retry | QMessageBox::Cancel)));
}

void TestHighScoreSavePrompts::waitBoxKeepsTheWaitGoing()
{
    const QString path = QStringLiteral("/games/HiScores.dat");
    HighScoreSavePrompts prompts(m_main.get());

    // Before the player is to be told, the time passes without a window.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(prompts.keepWaiting(path, false));
    // The 10 ms of slack allow for a timer that fires slightly early.
    QVERIFY(timer.elapsed() >= LockPollMs - 10);
    QVERIFY(!QApplication::activeModalWidget());

    // Then the box shows, modal, and the waiting goes on.
    QVERIFY(prompts.keepWaiting(path, true));
    // The second call must reuse the box already showing, which the count of one below confirms.
    QVERIFY(prompts.keepWaiting(path, true));
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->objectName(), QStringLiteral("lockWait"));
    QCOMPARE(m_main->findChildren<QMessageBox *>(QStringLiteral("lockWait")).size(), 1);
    QCOMPARE(boxDescription(box),
        QStringLiteral("High Scores | plain | %1 | Another copy of the game is saving its high scores to\n%2\n\n"
                       "Your score will be saved as soon as it has finished.")
            .arg(int(QMessageBox::Cancel))
            .arg(path));

    // Cancel, pressed during a wait, ends it: that wait returns at once, and says so.
    QTimer::singleShot(10, box, [box] { box->button(QMessageBox::Cancel)->click(); });
    bool waiting = true;
    qint64 lastWaitMs = 0;
    // The limit of 50 rounds makes a lost Cancel fail the test rather than loop for ever. The
    // timer restarts each round, so lastWaitMs ends up holding only the round that returned false,
    // and being shorter than LockPollMs shows that the click cut it short.
    for (int i = 0; i < 50 && waiting; ++i) {
        timer.restart();
        waiting = prompts.keepWaiting(path, true);
        lastWaitMs = timer.elapsed();
    }
    QVERIFY(!waiting);
    QVERIFY(lastWaitMs < LockPollMs);
    prompts.waitOver();
    // Retries while events are processed, so the box need not be gone the moment waitOver returns.
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // A later wait starts afresh, and its box goes when the wait is over.
    QVERIFY(prompts.keepWaiting(path, true));
    QVERIFY(QApplication::activeModalWidget());
    prompts.waitOver();
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestHighScoreSavePrompts::gameEndsInASaveOrInTheBox_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("Retry once the cause is mended") << true;
    QTest::newRow("Cancel") << false;
}

void TestHighScoreSavePrompts::gameEndsInASaveOrInTheBox()
{
    QFETCH(bool, retry);

    // A folder stands where the file should be.
    QVERIFY(QDir().mkdir(HighScoreFileName));
    QStringList boxTexts;
    const QStringList windows = playOneTurn(*m_main, m_game->state(), [&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box)
            return closeAllDialogs();
        boxTexts.append(box->text());
        // The folder has to be out of the way before Retry is clicked, as the click leads to the
        // next attempt to save. A second failure would show another box and break the count of
        // one.
        if (retry)
            QDir().rename(HighScoreFileName, QStringLiteral("moved"));
        box->button(retry ? QMessageBox::Retry : QMessageBox::Cancel)->click();
    });

    QCOMPARE(windows, QStringList({ "roll", "saveFailed", "summary", "playAgain" }));
    QCOMPARE(boxTexts.size(), 1);
    QVERIFY(boxTexts[0].contains(QFileInfo(HighScoreFileName).absoluteFilePath()));
    QVERIFY(boxTexts[0].contains(QLatin1String("folder")));
    // With Cancel the folder is still there, so opening it as a file fails and the bytes are
    // empty. With Retry the file holds a count of 1, then the total 120 and the name.
    QCOMPARE(fileBytes(HighScoreFileName), retry ? QByteArray(" 1\r\n 120\r\nAnn\r\n") : QByteArray());
}

void TestHighScoreSavePrompts::gameWaitsForAnotherCopy_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("the other copy finishes") << false;
    QTest::newRow("the player cancels") << true;
}

void TestHighScoreSavePrompts::gameWaitsForAnotherCopy()
{
    QFETCH(bool, cancel);

    // Another copy of the game holds the lock while this one records its game.
    auto other = std::make_unique<QLockFile>(HighScoreLockFileName);
    QVERIFY(other->tryLock(0));
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Stays at -1 if the waiting box never shows, which fails the check against LockNoticeMs.
    int toldAfterMs = -1;
    const QStringList windows = playOneTurn(*m_main, m_game->state(), [&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box)
            return closeAllDialogs();
        if (window->objectName() == QLatin1String("lockWait")) {
            toldAfterMs = int(sinceStart.elapsed());
            // Destroying the lock object releases the lock. The box is left unanswered, so it must
            // close by itself once the save goes through.
            if (!cancel)
                return other.reset();
        }
        // When cancelling, this answers two boxes in turn: first lockWait, then the saveFailed box
        // that follows it.
        box->button(QMessageBox::Cancel)->click();
    });

    // The clock starts before the game does, so the figure includes the turn played; it can only
    // show that the box did not come too early.
    QVERIFY2(toldAfterMs >= LockNoticeMs, QByteArray::number(toldAfterMs));
    if (cancel) {
        QCOMPARE(windows, QStringList({ "roll", "lockWait", "saveFailed", "summary", "playAgain" }));
        QVERIFY(!QFile::exists(HighScoreFileName));
    } else {
        QCOMPARE(windows, QStringList({ "roll", "lockWait", "summary", "playAgain" }));
        QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 120\r\nAnn\r\n"));
    }
}

void TestHighScoreSavePrompts::slowFileShowsItIsBeingRead()
{
    QFile file(HighScoreFileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(" 1\r\n 50\r\nBea\r\n");
    file.close();
    // Set up after the file is written, with a delay 500 ms beyond BusyNoticeMs so that the read
    // outlasts the point at which the notice is due.
    FaultyDisk disk(FaultyDisk::Fault::SlowRead);
    disk.setReadDelay(BusyNoticeMs + 500);

    QString shown;
    const QStringList windows = playOneTurn(*m_main, m_game->state(), [&](QWidget *window) {
        // Only reads the notice and presses nothing, so the notice has to go away without the
        // player's help.
        if (auto *box = qobject_cast<QProgressDialog *>(window))
            shown = box->windowTitle() + u'|' + box->labelText();
    });

    QCOMPARE(windows, QStringList({ "roll", "highScoresBusy", "summary", "playAgain" }));
    QCOMPARE(shown,
        QStringLiteral("High Scores|Reading the high scores from\n") + QFileInfo(HighScoreFileName).absoluteFilePath());
    QVERIFY(!m_main->window()->findChild<QProgressDialog *>());
    // The count rises from 1 to 2 and Ann's 120 follows Bea's 50, so the new score is added at the
    // end and the old entry is kept.
    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 2\r\n 50\r\nBea\r\n 120\r\nAnn\r\n"));
}

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestHighScoreSavePrompts)
#include "tst_highscoresaveprompts.moc"
