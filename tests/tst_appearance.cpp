#include "core/rules/gamestate.h"
#include "gui/common/appearance.h"
#include "gui/shell/mainwindow.h"
#include "gui/turn/rollwindow.h"

#include "darkdesktop.h"
#include "openwindow.h"
#include "samplegame.h"
#include "testgame.h"
#include "testmainwindow.h"
#include "textcontrast.h"
#include "textfit.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// What the player sees of a window: the window itself and each of its menus opened.
QList<QImage> picturesOf(QWidget *window)
{
    QList<QImage> pictures { window->grab().toImage() };
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        pictures.append(menu->grab().toImage());
        menu->hide();
    }
    return pictures;
}

} // namespace

// A desktop may give the program a colour scheme and a font of its own, before the windows
// are made or at any time after. Every window looks the same whatever the desktop sets,
// so its texts keep standing out from their grounds and fitting their controls. Every
// window also asks the desktop for the frame it is meant to have.
class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sameOnAnyDesktop_data();
    void sameOnAnyDesktop();
    void framesAsDesigned_data();
    void framesAsDesigned();
    void minimizedRollWindowComesBack_data();
    void minimizedRollWindowComesBack();

private:
    std::unique_ptr<QWidget> open(const QString &name, int viewOnly);

    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestAppearance::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
}

void TestAppearance::cleanup()
{
    m_main.reset();
    m_game.reset();
    applyAppearance();
}

// The window by name, over a sample game, shown and painted.
std::unique_ptr<QWidget> TestAppearance::open(const QString &name, int viewOnly)
{
    fillSampleGame(m_game->state());
    m_game->state().ViewOnly = viewOnly;
    std::unique_ptr<QWidget> window;
    if (name == u"MDIForm1") {
        // A main window of its own, made on the desktop as it stands now.
        window = std::make_unique<MainWindow>(&m_game->dice(), PlayOptions(), GamePace::instant(), &m_game->state());
        window->resize(1000, 700);
        window->show();
    } else {
        window = openWindow(name, *m_main, m_game->state(), m_game->script({ { 2, 5, 5, 3, 5 } }));
    }
    if (window && !QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void TestAppearance::sameOnAnyDesktop_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("viewOnly");
    QTest::addColumn<bool>("desktopFirst");

    QStringList windows = openableWindows();
    windows << QStringLiteral("MDIForm1");
    for (const QString &window : windows) {
        for (const bool desktopFirst : { true, false }) {
            const char *when = desktopFirst ? "desktop set first" : "desktop changed later";
            QTest::addRow("%s, %s", qPrintable(window), when) << window << 0 << desktopFirst;
            if (window == u"ScoreCard")
                QTest::addRow("%s viewing, %s", qPrintable(window), when) << window << 1 << desktopFirst;
        }
    }
}

void TestAppearance::sameOnAnyDesktop()
{
    QFETCH(QString, window);
    QFETCH(int, viewOnly);
    QFETCH(bool, desktopFirst);

    QList<QImage> onDefaultDesktop;
    {
        const std::unique_ptr<QWidget> opened = open(window, viewOnly);
        QVERIFY(opened);
        onDefaultDesktop = picturesOf(opened.get());
    }

    if (desktopFirst)
        imitateDarkDesktop();
    const std::unique_ptr<QWidget> opened = open(window, viewOnly);
    QVERIFY(opened);
    if (!desktopFirst) {
        imitateDarkDesktop();
        QApplication::processEvents();
    }

    QCOMPARE(textsBelowContrast(opened.get(), 4.5), QStringList());
    QCOMPARE(textsThatDoNotFit(opened.get()), QStringList());
    QVERIFY(picturesOf(opened.get()) == onDefaultDesktop);
}

void TestAppearance::framesAsDesigned_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("titleBar");
    QTest::addColumn<bool>("closeBox");

    QTest::newRow("roll: title bar only") << "roll" << int(Qt::Dialog) << true << false;
    QTest::newRow("ScoreCard: close box") << "ScoreCard" << int(Qt::Dialog) << true << true;
    QTest::newRow("summary: close box") << "summary" << int(Qt::Dialog) << true << true;
    QTest::newRow("scorelist: close box") << "scorelist" << int(Qt::Dialog) << true << true;
    QTest::newRow("intro: no title bar") << "intro" << int(Qt::Dialog) << false << false;
    QTest::newRow("PlayerLog: child, close box") << "PlayerLog" << int(Qt::SubWindow) << true << true;
    QTest::newRow("Croll: child, close box") << "Croll" << int(Qt::SubWindow) << true << true;
    QTest::newRow("GameReview: close box") << "GameReview" << int(Qt::Dialog) << true << true;
}

void TestAppearance::framesAsDesigned()
{
    QFETCH(QString, window);
    QFETCH(int, type);
    QFETCH(bool, titleBar);
    QFETCH(bool, closeBox);

    const std::unique_ptr<QWidget> opened = open(window, 0);
    QVERIFY(opened);
    const Qt::WindowFlags flags = opened->windowFlags();
    QCOMPARE(int(opened->windowType()), type);
    // The frame is given hint by hint, not left to the desktop's idea of a dialog.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QCOMPARE(flags.testFlag(Qt::WindowTitleHint), titleBar);
    QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), closeBox);
    // The control box comes with the close box and goes without it.
    QCOMPARE(flags.testFlag(Qt::WindowSystemMenuHint), closeBox);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint) || !titleBar);
}

void TestAppearance::minimizedRollWindowComesBack_data()
{
    QTest::addColumn<bool>("mainMinimizedToo");
    // A desktop may minimize the whole game with its modal window, or the window alone.
    QTest::newRow("main window restored") << true;
    QTest::newRow("main window activated") << false;
}

void TestAppearance::minimizedRollWindowComesBack()
{
    QFETCH(bool, mainMinimizedToo);
    m_game->state().PlayerCount = 1;
    m_game->state().CurrentPlayer = 1;
    RollWindow roll(m_game->state(), m_game->script({ { 1, 2, 3, 4, 5 } }), GamePace::instant(), m_main.get());
    roll.show();
    QVERIFY(QTest::qWaitForWindowExposed(&roll));

    roll.setWindowState(Qt::WindowMinimized);
    QVERIFY(roll.isMinimized());
    if (mainMinimizedToo) {
        m_main->setWindowState(Qt::WindowMinimized);
        QVERIFY(roll.isMinimized());
        m_main->setWindowState(Qt::WindowNoState);
    } else {
        m_main->activateWindow();
    }
    QTRY_VERIFY(!roll.isMinimized());
    QVERIFY(roll.isVisible());
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
