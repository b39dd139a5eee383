#include "core/gamestate.h"
#include "gui/common/appearance.h"
#include "gui/results/scorelistwindow.h"
#include "gui/results/summarywindow.h"
#include "gui/shell/introwindow.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"
#include "textfit.h"

#include <QFontInfo>
#include <QPushButton>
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
    std::unique_ptr<QWidget> open(const QString &name);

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
    m_main = showTestMainWindow(m_game->dice());
    game().PlayerCount = 1;
    game().CurrentPlayer = 1;
    game().RoundNumber = 13;
}

void TestTextFit::cleanup()
{
    m_main.reset();
    m_game.reset();
}

void TestTextFit::textsFit_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : { "intro", "roll", "ScoreCard", "PlayerLog", "summary", "scorelist" })
        QTest::newRow(window) << QString::fromLatin1(window);
}

// The window by name, shown, with its longest fixed texts in place.
std::unique_ptr<QWidget> TestTextFit::open(const QString &name)
{
    std::unique_ptr<QWidget> window;
    if (name == u"intro") {
        window = std::make_unique<IntroWindow>();
    } else if (name == u"roll") {
        window = std::make_unique<RollWindow>(m_game->script({ { 6, 6, 6, 6, 6 } }), GamePace::instant(), m_main.get());
    } else if (name == u"ScoreCard") {
        window = std::make_unique<ScoreCard>(m_main.get());
    } else if (name == u"summary") {
        window = std::make_unique<SummaryWindow>(m_main.get());
    } else if (name == u"scorelist") {
        window = std::make_unique<ScoreListWindow>(m_main.get());
    } else if (name == u"PlayerLog") {
        openPlayerLog(*m_main);
        QWidget *playerLog = subWindow(*m_main, QStringLiteral("PlayerLog"));
        if (!playerLog)
            return nullptr;
        // The prompt is longest at the tenth player.
        for (int i = 1; i < MaxPlayers; ++i)
            clickButton(playerLog, QStringLiteral("Command2"));
        window.reset(playerLog);
    }
    if (window)
        window->show();
    return window;
}

void TestTextFit::textsFit()
{
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> opened = open(window);
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
    QCOMPARE(textsThatDoNotFit(opened.get()), QStringList());
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
