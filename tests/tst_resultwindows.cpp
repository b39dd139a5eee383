#include "core/gamestate.h"
#include "core/numbertext.h"
#include "gui/results/scorelistwindow.h"
#include "gui/results/summarywindow.h"
#include "gui/common/appearance.h"

#include "findwindows.h"
#include "focuschain.h"
#include "modalpilot.h"
#include "testgame.h"

#include <QAbstractItemView>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// A table of the entries in the order given, as games would have added them.
void setHighScores(const QList<int> &scores, const QStringList &names)
{
    HighScoreTable table;
    for (int k = 0; k < scores.size(); ++k)
        table.append(scores[k], names[k]);
    game().HighScores = table;
}

} // namespace

class TestResultWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void summaryLines_data();
    void summaryLines();
    void scoreListLines_data();
    void scoreListLines();
    void scoreListShowsEveryEntry();
    void layout_data();
    void layout();
    void escapeClosesNothing_data();
    void escapeClosesNothing();
    void summaryOpensHighScoreList();

private:
    std::optional<TestGame> m_game;
};

void TestResultWindows::initTestCase()
{
    applyAppearance();
}

void TestResultWindows::init()
{
    m_game.emplace();
}

void TestResultWindows::cleanup()
{
    m_game.reset();
}

void TestResultWindows::summaryLines_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("totals");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("one player") << QStringList { "Ann" } << QList<int> { 187 } << QStringList { "Ann     187" };
    QTest::newRow("registration order, empty name, total 0") << QStringList { "Cy", "",
        "Ann" } << QList<int> { 12, 0, 250 } << QStringList { "Cy     12", "     0", "Ann     250" };
}

void TestResultWindows::summaryLines()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, totals);
    QFETCH(QStringList, lines);

    GameState &state = game();
    state.PlayerCount = int(names.size());
    for (int i = 0; i < names.size(); ++i) {
        state.Players[i + 1].Name = names[i];
        state.Players[i + 1].Total = totals[i];
    }
    // A player beyond the count is not part of this game.
    state.Players[names.size() + 1].Name = QStringLiteral("left over");

    SummaryWindow summary;
    QCOMPARE(listLines(&summary), lines);
}

void TestResultWindows::scoreListLines_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty table") << QList<int> {} << QStringList {} << QStringList {};
    QTest::newRow("sorted as it opens, equal scores in table order")
        << QList<int> { 100, 250, 175, 250 } << QStringList { "Ann", "Bea", "", "Cy" }
        << QStringList { " 250          Bea", " 250          Cy", " 175          ", " 100          Ann" };
}

void TestResultWindows::scoreListLines()
{
    QFETCH(QList<int>, scores);
    QFETCH(QStringList, names);
    QFETCH(QStringList, lines);

    setHighScores(scores, names);
    ScoreListWindow list;
    QCOMPARE(listLines(&list), lines);
}

void TestResultWindows::scoreListShowsEveryEntry()
{
    QList<int> scores;
    QStringList names;
    // Already in order, so the sort on opening has nothing to move.
    for (int k = 0; k < 20000; ++k) {
        scores.append((20000 - k) / 50);
        names.append(QString::number(k));
    }
    setHighScores(scores, names);

    ScoreListWindow list;
    const QStringList lines = listLines(&list);
    QCOMPARE(lines.size(), 20000);
    QCOMPARE(lines.first(), QStringLiteral(" 400          0"));
    QCOMPARE(lines.last(), QStringLiteral(" 0          19999"));
}

void TestResultWindows::layout_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QRect>("clientArea");
    QTest::addColumn<QStringList>("tabOrder");

    QTest::newRow("summary") << "summary"
                             << "Game Summary" << QRect(259, 196, 320, 218)
                             << QStringList { "List1", "Command1", "Command2" };
    QTest::newRow("scorelist") << "scorelist"
                               << "High Score List" << QRect(224, 204, 308, 234) << QStringList { "List1", "Command1" };
}

static std::unique_ptr<QDialog> makeWindow(const QString &name)
{
    if (name == QLatin1String("summary"))
        return std::make_unique<SummaryWindow>();
    return std::make_unique<ScoreListWindow>();
}

void TestResultWindows::layout()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QRect, clientArea);
    QFETCH(QStringList, tabOrder);

    auto dialog = makeWindow(window);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->objectName(), window);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->geometry(), clientArea);
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(::tabOrder(dialog.get()), tabOrder);

    const auto buttons = dialog->findChildren<QPushButton *>();
    for (const QPushButton *button : buttons)
        QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->objectName()));

    auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("List1"));
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestResultWindows::escapeClosesNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("summary") << "summary";
    QTest::newRow("scorelist") << "scorelist";
}

void TestResultWindows::escapeClosesNothing()
{
    QFETCH(QString, window);

    auto dialog = makeWindow(window);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->activateWindow();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QTest::keyClick(dialog->findChild<QWidget *>(QStringLiteral("List1")), Qt::Key_Escape);
    QVERIFY(dialog->isVisible());

    // The close box still closes it.
    QVERIFY(dialog->close());
    QVERIFY(!dialog->isVisible());
}

void TestResultWindows::summaryOpensHighScoreList()
{
    game().PlayerCount = 1;
    game().Players[1].Name = QStringLiteral("Ann");
    setHighScores({ 90 }, { "Bea" });

    QStringList shownInList;
    int summaryShows = 0;
    ModalPilot pilot([&](QWidget *window) {
        if (window->objectName() == QLatin1String("summary")) {
            clickButton(window, ++summaryShows == 1 ? QStringLiteral("Command2") : QStringLiteral("Command1"));
        } else if (window->objectName() == QLatin1String("scorelist")) {
            shownInList = listLines(window);
            clickButton(window, QStringLiteral("Command1"));
        }
    });

    SummaryWindow summary;
    QCOMPARE(summary.exec(), int(QDialog::Accepted));
    QVERIFY(!pilot.timedOut());
    QCOMPARE(pilot.seen(), QStringList({ "summary", "scorelist", "summary" }));
    QCOMPARE(shownInList, QStringList { " 90          Bea" });
}

QTEST_MAIN(TestResultWindows)
#include "tst_resultwindows.moc"
