/*
 * Runs the game's two result dialogs, the summary and the high score list, against a real game
 * state and checks their lines, drawing, layout, keys and the way from one to the other. A test
 * first fills the players or the high score table, then builds the dialog from that state, and
 * last reads the list widget or what it painted. The framework calls init() before each data row
 * and cleanup() after it, so a row starts from a new game. Tests that look at pixels, sizes or
 * keys first wait for the window to be exposed.
 */
#include "core/rules/gamestate.h"
#include "core/rules/numbertext.h"
#include "gui/results/scorelistwindow.h"
#include "gui/results/summarywindow.h"
#include "gui/common/appearance.h"

#include "findwindows.h"
#include "focuschain.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QListView>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace {

// A table of the entries in the order given, as games would have added them.
void setHighScores(GameState &game, const QList<int> &scores, const QStringList &names)
{
    // Scores and names are paired by index, so names needs at least as many entries as scores.
    // Nothing is sorted here.
    HighScoreTable table;
    for (int k = 0; k < scores.size(); ++k)
        table.append(scores[k], names[k]);
    // The assignment replaces the whole table, so a second call in one test leaves nothing of the
    // first.
    game.HighScores.table() = table;
}

// Fill the state before calling this, since the window is built from it at once. The caller owns
// the dialog, and the game must outlive it.
std::unique_ptr<QDialog> makeWindow(GameState &game, const QString &name)
{
    // Any name but "summary" falls through to the score list, so a misspelt name in a data row
    // would test that window instead.
    if (name == QLatin1String("summary"))
        return std::make_unique<SummaryWindow>(game);
    return std::make_unique<ScoreListWindow>(game.HighScores);
}

// Records the text of every list line it draws.
class LineRecorder : public QProxyStyle
{
public:
    // Sees the text the delegate hands to the style, which can differ from the model's text when
    // the delegate shortens it or adds characters. The call is passed on afterwards, so the list
    // still paints as usual.
    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        // The cast gives null for options of another type, and the element check leaves out other
        // parts of a row, such as its background panel.
        if (const auto *line = qstyleoption_cast<const QStyleOptionViewItem *>(option);
            line && element == CE_ItemViewItem)
            lines.append(line->text);
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because drawControl() is const in QStyle and has to add to it.
    mutable QStringList lines;
};

// Whether the line, laid out left to right in the font as a list lays out its lines, shows
// its score (two digits at its end in the summary, after a blank at its start in the high
// score list) in the order of its digits, and on the name's side it belongs: right of the
// name's first and last characters in the summary, left of them in the list.
bool scoreShowsInOrder(const QString &line, bool scoreLast, const QFont &font)
{
    QTextLayout layout(line, font);
    QTextOption option;
    // Without a fixed direction the layout may take it from the text, and a line that starts with
    // a Hebrew name would run right to left as a whole.
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine text = layout.createLine();
    layout.endLayout();
    // The middle of the character at a position.
    const auto x = [&](qsizetype at) { return (text.cursorToX(int(at)) + text.cursorToX(int(at + 1))) / 2; };
    // For 10 these are the digits 1 and 0. A score of 187 passes through as well: the pair
    // compared is then 8 and 7 in the summary, 1 and 8 in the list.
    const qsizetype tens = scoreLast ? line.size() - 2 : 1;
    // In the list line " 10" + ten blanks + "Ann" the gap starts at index 3, so the name starts at
    // 13.
    const qsizetype firstOfName = scoreLast ? 0 : line.indexOf(QStringLiteral("          ")) + 10;
    const qsizetype lastOfName = scoreLast ? line.lastIndexOf(QStringLiteral("    ")) - 1 : line.size() - 1;
    // In the list the name is held against the last digit of the pair, the one nearest to it; in
    // the summary against the first.
    const auto scoreSide = [&](qsizetype at) { return scoreLast ? x(at) < x(tens) : x(at) > x(tens + 1); };
    // Adding or subtracting the comparison's result, 0 or 1, steps over an isolate character,
    // which has no visible place of its own to measure.
    return x(tens) < x(tens + 1) && scoreSide(firstOfName + (line[firstOfName] == QChar(0x2068)))
        && scoreSide(lastOfName - (line[lastOfName] == QChar(0x2069)));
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
    void namesKeptApartFromScores_data();
    void namesKeptApartFromScores();
    void plainNamesDrawnAsBefore_data();
    void plainNamesDrawnAsBefore();
    void layout_data();
    void layout();
    void escapeClosesNothing_data();
    void escapeClosesNothing();
    void summaryOpensHighScoreList();

private:
    // Made anew for each row. The dialogs are locals of the test functions, so they are gone
    // before cleanup() destroys the game they were built from.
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

    // Five blanks stand before 187: four separate the columns and one is the leading blank of the
    // number's own text.
    QTest::newRow("one player") << QStringList { "Ann" } << QList<int> { 187 } << QStringList { "Ann     187" };
    // The totals 12, 0, 250 are in no sorted order, so sorting the summary by total would fail
    // this row.
    QTest::newRow("registration order, empty name, total 0") << QStringList { "Cy", "",
        "Ann" } << QList<int> { 12, 0, 250 } << QStringList { "Cy     12", "     0", "Ann     250" };
}

void TestResultWindows::summaryLines()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, totals);
    QFETCH(QStringList, lines);

    GameState &state = m_game->state();
    state.PlayerCount = int(names.size());
    // Players is indexed from 1. The array must also have a slot after the last player, since the
    // three-name row writes to slot 4 below.
    for (int i = 0; i < names.size(); ++i) {
        state.Players[i + 1].Name = names[i];
        state.Players[i + 1].Total = totals[i];
    }
    // A player beyond the count is not part of this game.
    state.Players[names.size() + 1].Name = QStringLiteral("left over");

    SummaryWindow summary(m_game->state());
    QCOMPARE(listLines(&summary), lines);
}

void TestResultWindows::scoreListLines_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty table") << QList<int> {} << QStringList {} << QStringList {};
    // Bea and Cy both have 250 and must stay in that order, so the sort has to be stable. The
    // empty name still gets a line, which ends in the gap's blanks.
    QTest::newRow("sorted as it opens, equal scores in table order")
        << QList<int> { 100, 250, 175, 250 } << QStringList { "Ann", "Bea", "", "Cy" }
        << QStringList { " 250          Bea", " 250          Cy", " 175          ", " 100          Ann" };
}

void TestResultWindows::scoreListLines()
{
    QFETCH(QList<int>, scores);
    QFETCH(QStringList, names);
    QFETCH(QStringList, lines);

    setHighScores(m_game->state(), scores, names);
    ScoreListWindow list(m_game->state().HighScores);
    QCOMPARE(listLines(&list), lines);
}

void TestResultWindows::scoreListShowsEveryEntry()
{
    QList<int> scores;
    QStringList names;
    // Already in order, so the sort on opening has nothing to move.
    for (int k = 0; k < 20000; ++k) {
        // Integer division gives 400 for k = 0, 399 for k = 1 to 50, and 0 for the last 49
        // entries. The names are the positions, so the first and last lines show whether equal
        // scores kept their order.
        scores.append((20000 - k) / 50);
        names.append(QString::number(k));
    }
    setHighScores(m_game->state(), scores, names);

    ScoreListWindow list(m_game->state().HighScores);
    const QStringList lines = listLines(&list);
    QCOMPARE(lines.size(), 20000);
    QCOMPARE(lines.first(), QStringLiteral(" 400          0"));
    QCOMPARE(lines.last(), QStringLiteral(" 0          19999"));
}

void TestResultWindows::namesKeptApartFromScores_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("reorders");

    // An override left open acts on all that follows it in the line. The right-to-left mark is
    // invisible but counts as a right-to-left letter, so it can pull the blanks and number after
    // it out of place. In the score list the name ends the line, so a mark at its end has nothing
    // to move.
    const QString override = QStringLiteral("\u202EAnn");
    const QString hebrew = QStringLiteral("\u05E9\u05E8\u05D4");
    const QString mark = QStringLiteral("Ann\u200F");
    QTest::newRow("summary, right-to-left override left open") << "summary" << override << 10 << true;
    QTest::newRow("summary, right-to-left name") << "summary" << hebrew << 10 << true;
    QTest::newRow("summary, right-to-left mark") << "summary" << mark << 10 << true;
    QTest::newRow("summary, 10,000 characters") << "summary" << QString(10000, u'W') << 187 << false;
    QTest::newRow("scorelist, right-to-left override left open") << "scorelist" << override << 10 << true;
    QTest::newRow("scorelist, right-to-left name") << "scorelist" << hebrew << 10 << true;
    QTest::newRow("scorelist, 10,000 characters") << "scorelist" << QString(10000, u'W') << 187 << false;
}

void TestResultWindows::namesKeptApartFromScores()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(int, score);
    QFETCH(bool, reorders);

    const bool summary = window == u"summary";
    const QString scoreText = NumberText(score);
    if (summary) {
        m_game->state().PlayerCount = 1;
        m_game->state().Players[1].Name = name;
        m_game->state().Players[1].Total = score;
    } else {
        setHighScores(m_game->state(), { score }, { name });
    }
    // Declared before the dialog so that it is destroyed after it: setStyle() does not take
    // ownership, and the list keeps using the style until it goes.
    LineRecorder recorder;
    auto dialog = makeWindow(m_game->state(), window);
    auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("List1"));
    list->setStyle(&recorder);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Drops what was drawn while the window opened. repaint() paints before it returns, so the
    // recorder then holds the single row just drawn.
    recorder.lines.clear();
    list->viewport()->repaint();
    QVERIFY(!recorder.lines.isEmpty());
    const QString drawn = recorder.lines.last();

    // The score is drawn whole, beside the name and not inside it, its digits left to right,
    // and in view.
    const QString isolate = reorders ? QString(QChar(summary ? 0x2069 : 0x2068)) : QString();
    // The isolate looked for is the one facing the score: the closing one before the summary's
    // gap, the opening one after the list's. For names that need none it is empty, and just the
    // gap and the score are compared.
    QVERIFY(summary ? drawn.endsWith(isolate + QStringLiteral("    ") + scoreText)
                    : drawn.startsWith(scoreText + QStringLiteral("          ") + isolate));
    QVERIFY(scoreShowsInOrder(drawn, summary, list->font()));
    // With 10,000 characters this holds only if the drawn name is shortened, while the check above
    // still wants the score whole.
    QVERIFY(QFontMetrics(list->font()).horizontalAdvance(drawn) <= list->viewport()->width());
    // Left to the summary because there the score follows the name. In the list it comes first in
    // a left-to-right line, so a name after it does not move it.
    if (reorders && summary) {
        // The check sees the fault: without the isolates the score would not show so.
        QString bare = drawn;
        bare.remove(QChar(0x2068)).remove(QChar(0x2069));
        QVERIFY(!scoreShowsInOrder(bare, summary, list->font()));
    }

    // What a screen reader reads: the whole line as typed.
    const QString whole
        = summary ? name + QStringLiteral("    ") + scoreText : scoreText + QStringLiteral("          ") + name;
    // Shortening and isolates belong to the drawing alone; in the model they would reach screen
    // readers too.
    QCOMPARE(list->model()->index(0, 0).data().toString(), whole);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
    QVERIFY(view && view->childCount() >= 1);
    QCOMPARE(view->child(0)->text(QAccessible::Name), whole);

    // The line is as tall as a plain name's.
    if (summary)
        m_game->state().Players[1].Name = QStringLiteral("Ann");
    else
        setHighScores(m_game->state(), { score }, { QStringLiteral("Ann") });
    auto plain = makeWindow(m_game->state(), window);
    auto *plainList = plain->findChild<QAbstractItemView *>(QStringLiteral("List1"));
    plain->show();
    QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
    // Characters missing from the list's font may come from a fallback font with taller metrics,
    // and the row must not grow with them.
    QCOMPARE(list->visualRect(list->model()->index(0, 0)).height(),
        plainList->visualRect(plainList->model()->index(0, 0)).height());
}

void TestResultWindows::plainNamesDrawnAsBefore_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("names");

    const QStringList names { "Ann", "Bea Smith", "O'Neil 2", "Zo\u00EB", "", "#1 (again)" };
    QTest::newRow("summary") << "summary" << names;
    QTest::newRow("scorelist") << "scorelist" << names;
}

void TestResultWindows::plainNamesDrawnAsBefore()
{
    QFETCH(QString, window);
    QFETCH(QStringList, names);

    // Names that read left to right need no isolates: the lines are drawn as a list draws
    // its own lines, as tall and pixel for pixel.
    QList<int> scores;
    // Gives 250, 233, 216 and so on down to 165: distinct and falling, so the score list's sort
    // leaves the names in the order given.
    for (int i = 0; i < names.size(); ++i)
        scores.append(250 - 17 * i);
    m_game->state().PlayerCount = int(names.size());
    for (int i = 0; i < names.size(); ++i) {
        m_game->state().Players[i + 1].Name = names[i];
        m_game->state().Players[i + 1].Total = scores[i];
    }
    setHighScores(m_game->state(), scores, names);
    auto dialog = makeWindow(m_game->state(), window);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QImage kept = dialog->grab().toImage();

    auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("List1"));
    // A view does not own its delegate, so the list is made its parent and deletes it.
    list->setItemDelegate(new QStyledItemDelegate(list));
    // Retried because the view may lay out and repaint its rows with the new delegate only once
    // events are handled.
    QTRY_COMPARE(dialog->grab().toImage(), kept);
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

void TestResultWindows::layout()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QRect, clientArea);
    QFETCH(QStringList, tabOrder);

    auto dialog = makeWindow(m_game->state(), window);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->objectName(), window);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->geometry(), clientArea);
    // Equal limits mean the user cannot resize the window.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    // The leading :: is needed, as the local variable fetched above hides the helper function of
    // the same name.
    QCOMPARE(::tabOrder(dialog.get()), tabOrder);

    const auto buttons = dialog->findChildren<QPushButton *>();
    // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter pressed in the
    // list would then click one.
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

    auto dialog = makeWindow(m_game->state(), window);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->activateWindow();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    // Sent to the list as well, because a key the list does not use travels up to its dialog,
    // where QDialog answers Escape with reject().
    QTest::keyClick(dialog->findChild<QWidget *>(QStringLiteral("List1")), Qt::Key_Escape);
    QVERIFY(dialog->isVisible());

    // The close box still closes it.
    QVERIFY(dialog->close());
    // QDialog's own close handling also goes through reject(), so a window that merely ignored
    // reject() to stop Escape would fail here.
    QVERIFY(!dialog->isVisible());
}

void TestResultWindows::summaryOpensHighScoreList()
{
    m_game->state().PlayerCount = 1;
    m_game->state().Players[1].Name = QStringLiteral("Ann");
    setHighScores(m_game->state(), { 90 }, { "Bea" });

    QStringList shownInList;
    int summaryShows = 0;
    // Has to exist before exec(), which blocks until the summary closes; the clicks come from this
    // callback meanwhile.
    ModalPilot pilot([&](QWidget *window) {
        if (window->objectName() == QLatin1String("summary")) {
            // The summary is met twice: first it opens the high score list with Command2, and when
            // it is back in front Command1 ends it.
            clickButton(window, ++summaryShows == 1 ? QStringLiteral("Command2") : QStringLiteral("Command1"));
        } else if (window->objectName() == QLatin1String("scorelist")) {
            // Read before the click, which closes the list.
            shownInList = listLines(window);
            clickButton(window, QStringLiteral("Command1"));
        }
    });

    SummaryWindow summary(m_game->state());
    QCOMPARE(summary.exec(), int(QDialog::Accepted));
    QVERIFY(!pilot.timedOut());
    // The second "summary" shows that closing the list returns to the same dialog instead of
    // ending it.
    QCOMPARE(pilot.seen(), QStringList({ "summary", "scorelist", "summary" }));
    QCOMPARE(shownInList, QStringList { " 90          Bea" });
}

QTEST_MAIN(TestResultWindows)
#include "tst_resultwindows.moc"
