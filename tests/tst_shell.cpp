/*
 * Runs the program's start and end with real windows: the intro dialog, the main window and the
 * hand-over between them. Dialogs that block in exec() or start() are driven by a ModalPilot set
 * up beforehand, whose callback acts on the window while the blocked call is still waiting. Each
 * test gets a fresh TestGame from init(), and cleanup() drops it again, so high scores loaded by
 * one test do not reach the next.
 */
#include "core/rules/gamestate.h"
#include "core/store/highscores.h"
#include "gui/common/programend.h"
#include "gui/common/appearance.h"
#include "gui/shell/introwindow.h"
#include "gui/shell/mainwindow.h"
#include "resources/classiccolours.h"

#include "modalpilot.h"
#include "testgame.h"
#include "textfit.h"
#include "testmainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <optional>

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void introShowsVersionAndTakesFocus();
    void introCaptionTakesTwoLines();
    void introClosesOnlyWithOk();
    void startUp_data();
    void startUp();
    void startUpStopsWhenProgramEnds();
    void mainWindowLooks();
    void closingMainWindowEndsProgram();

private:
    // An optional, so that the game can be made and destroyed around each test while the test
    // object itself lives on.
    std::optional<TestGame> m_game;
};

void TestShell::initTestCase()
{
    // Applied once, before any test creates a window.
    applyAppearance();
}

void TestShell::init()
{
    m_game.emplace();
}

void TestShell::cleanup()
{
    m_game.reset();
}

void TestShell::introShowsVersionAndTakesFocus()
{
    IntroWindow intro;
    intro.show();
    QVERIFY(QTest::qWaitForWindowExposed(&intro));

    QCOMPARE(intro.objectName(), QStringLiteral("intro"));
    QCOMPARE(intro.geometry(), QRect(294, 200, 320, 193));
    QCOMPARE(intro.windowType(), Qt::Dialog);
    // The dialog carries no title bar hint.
    QVERIFY(!intro.windowFlags().testFlag(Qt::WindowTitleHint));

    auto *version = intro.findChild<QLabel *>(QStringLiteral("Label2"));
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Version " KOBRISK_EXPECTED_VERSION));

    auto *ok = qobject_cast<QPushButton *>(findButton(&intro, QStringLiteral("Command1")));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(intro.focusWidget(), ok);
    // Qt makes push buttons in a dialog auto-default unless told otherwise, so both properties are
    // checked.
    QVERIFY(!ok->isDefault());
    QVERIFY(!ok->autoDefault());

    for (const char *name : { "Image1", "Image2" }) {
        auto *image = intro.findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(image && image->hasScaledContents() && !image->pixmap().isNull(), name);
    }
}

void TestShell::introCaptionTakesTwoLines()
{
    IntroWindow intro;
    intro.show();
    QVERIFY(QTest::qWaitForWindowExposed(&intro));

    // The big caption takes two lines above the pictures and the version line.
    auto *caption = intro.findChild<QLabel *>(QStringLiteral("caption"));
    QVERIFY(caption);
    QCOMPARE(caption->font().pointSize(), 24);
    QVERIFY(caption->font().bold());
    // The text extent is in the label's own coordinates; moving it by the label's position puts it
    // in the parent's, where the siblings' geometry is given.
    const QRect captionText = labelTextExtent(caption).translated(caption->pos());
    QVERIFY(captionText.height() >= 2 * QFontMetrics(caption->font()).height());
    for (const QWidget *other : intro.findChildren<QWidget *>()) {
        // Widgets with another parent are left out, because their geometry is measured from a
        // different origin.
        if (other != caption && other->parentWidget() == caption->parentWidget())
            QVERIFY2(!other->geometry().intersects(captionText), qPrintable(other->objectName()));
    }
}

void TestShell::introClosesOnlyWithOk()
{
    IntroWindow intro;
    bool openAfterEscape = false;
    // Must exist before exec(), which does not return until the dialog closes.
    ModalPilot pilot([&](QWidget *window) {
        // A plain QDialog would close with Rejected on Escape. This one has to be still visible
        // afterwards and then close with Accepted through its button.
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        openAfterEscape = window->isVisible();
        clickButton(window, QStringLiteral("Command1"));
    });
    const int result = intro.exec();
    QVERIFY(!pilot.timedOut());
    QVERIFY(openAfterEscape);
    QCOMPARE(result, int(QDialog::Accepted));
}

void TestShell::startUp_data()
{
    QTest::addColumn<QByteArray>("highScoreFile"); // empty: no file

    QTest::newRow("no high score file") << QByteArray();
    QTest::newRow("high score file") << QByteArray(" 2\r\n 120\r\nAnna\r\n 240\r\nBo\r\n");
}

void TestShell::startUp()
{
    QFETCH(QByteArray, highScoreFile);
    // The file has to be in place before start() runs, since start-up reads it.
    if (!highScoreFile.isEmpty()) {
        QFile file(HighScoreFileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(highScoreFile);
    }

    MainWindow window(nullptr, PlayOptions(), GamePace(), &m_game->state());
    // Both start with values the checks below reject, so a callback that did not run cannot pass
    // for success.
    bool mainShownDuringIntro = true;
    int entriesDuringIntro = -1;
    ModalPilot pilot([&](QWidget *shown) {
        // A window other than the intro is closed at once so that start() can return; the
        // comparison of seen() then reports it.
        if (shown->objectName() != QLatin1String("intro")) {
            closeAllDialogs();
            return;
        }
        mainShownDuringIntro = window.isVisible();
        entriesDuringIntro = m_game->state().HighScores.table().count();
        clickButton(shown, QStringLiteral("Command1"));
    });
    window.start();

    QVERIFY(!pilot.timedOut());
    QCOMPARE(pilot.seen(), QStringList { QStringLiteral("intro") });
    QVERIFY(!mainShownDuringIntro);
    // The table is still empty while the intro is up, so loading belongs after the intro has
    // closed.
    QCOMPARE(entriesDuringIntro, 0);

    QVERIFY(window.isVisible());
    QVERIFY(window.isMaximized());
    QVERIFY(window.frameGeometry().contains(window.screen()->availableGeometry()));

    // The table start-up left is the one the file gives.
    const GameState afterStart = m_game->state();
    m_game->state() = GameState();
    m_game->state().HighScores.LoadHighScores();
    QCOMPARE(afterStart.HighScores.table().count(), m_game->state().HighScores.table().count());
    QVERIFY(afterStart.HighScores.table() == m_game->state().HighScores.table());
}

void TestShell::startUpStopsWhenProgramEnds()
{
    // Stands ready before the pilot calls EndProgram(), so the call is counted and the test can go
    // on.
    ProgramEndRecorder end;
    MainWindow window;
    ModalPilot pilot([](QWidget *) { EndProgram(); });
    // The program ends while the intro is open; start() must then return without showing the main
    // window.
    window.start();

    QVERIFY(!pilot.timedOut());
    QCOMPARE(end.calls(), 1);
    QCOMPARE(pilot.seen(), QStringList { QStringLiteral("intro") });
    QVERIFY(!window.isVisible());
}

void TestShell::mainWindowLooks()
{
    MainWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("MDIForm1"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Kobrisk for Windows 95"));
    QVERIFY(!window.windowIcon().isNull());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Grabs the viewport, the part of the area that paints the background, and samples its middle.
    const QImage workspace = clientArea(window)->viewport()->grab().toImage();
    QCOMPARE(workspace.pixel(workspace.rect().center()), ClassicColours::Workspace);
}

void TestShell::closingMainWindowEndsProgram()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Queued now but delivered only when exec() below handles events.
    QTimer::singleShot(0, &window, &QWidget::close);
    // If closing the window does not end the loop, this ends it after five seconds with 1, and the
    // comparison with 0 fails instead of the test hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    // The program's event loop returns once its last window has closed.
    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
