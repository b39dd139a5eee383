#include "core/rules/gamestate.h"
#include "gui/common/appearance.h"
#include "gui/shell/mainwindow.h"

#include "openwindow.h"
#include "testgame.h"
#include "testmainwindow.h"
#include "textfit.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

#include <memory>
#include <optional>

// Every window is laid out for an 8-point sans-serif font of classic metrics. With the
// program's font, every fixed text of every window fits its control.
class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void textsFit_data();
    void textsFit();

private:
    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestTextFit::initTestCase()
{
    applyAppearance();
    // The sizes hold only in the font the program asks for.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
}

void TestTextFit::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
    m_game->state().PlayerCount = 1;
    m_game->state().CurrentPlayer = 1;
    m_game->state().RoundNumber = 13;
}

void TestTextFit::cleanup()
{
    m_main.reset();
    m_game.reset();
}

void TestTextFit::textsFit_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &window : openableWindows())
        QTest::newRow(qPrintable(window)) << window;
}

void TestTextFit::textsFit()
{
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> opened = openWindow(window, *m_main, m_game->state(), m_game->script({ { 6, 6, 6, 6, 6 } }));
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
    QCOMPARE(textsThatDoNotFit(opened.get()), QStringList());
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
