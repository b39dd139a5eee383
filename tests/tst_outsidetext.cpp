/*
 * Plays one short game for each awkward player name and checks how the name comes out in the
 * windows and in the high score table. The test first shows the four windows with the name Ann and
 * keeps their layouts, then clears the state. After that a pilot callback clicks through the modal
 * windows of a scripted game, noting what each one shows. The comparisons wait until the program
 * end has been recorded, and the last one loads the scores back into an emptied state.
 */
#include "core/rules/gamestate.h"
#include "core/store/highscores.h"
#include "gui/results/scorelistwindow.h"
#include "gui/results/summarywindow.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

namespace {

// Where every part of the window stands and whether it shows, one line per part.
QStringList layoutOf(const QWidget *window)
{
    // The parts follow the order of findChildren(), so two lists compare well only for windows of
    // one class built the same way. isVisibleTo() tells whether a part would show along with the
    // window, whatever the state of the window itself.
    QStringList parts { QStringLiteral("window %1x%2").arg(window->width()).arg(window->height()) };
    for (const QWidget *part : window->findChildren<QWidget *>()) {
        const QRect r = part->geometry();
        parts << QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                     .arg(part->objectName(), QLatin1String(part->metaObject()->className()))
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(part->isVisibleTo(window) ? "shown" : "hidden");
    }
    return parts;
}

// The labels of the window that would show their text as formatted text.
QStringList formattedLabels(const QWidget *window)
{
    QStringList formatted;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // An AutoText label passes as long as its present text does not look like markup: it
        // passes with "Ann" and is reported with "<h2><i>Zed</i></h2>".
        const bool plain = label->textFormat() == Qt::PlainText
            || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        if (!plain)
            formatted << label->objectName();
    }
    return formatted;
}

// The lines of the window's list as it draws them.
QStringList shownLines(QWidget *window)
{
    auto *view = window->findChild<QAbstractItemView *>(QStringLiteral("List1"));
    auto *delegate = view ? qobject_cast<QStyledItemDelegate *>(view->itemDelegate()) : nullptr;
    // A line of explanation instead of an empty list makes a failed comparison say what was not
    // found.
    if (!delegate)
        return { QStringLiteral("<no List1 drawn by a styled delegate>") };
    QStringList lines;
    // The delegate's displayText() has the last word on what is drawn, so the model's raw text
    // alone would miss a change made there.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        lines << delegate->displayText(view->model()->index(row, 0).data(), view->locale());
    return lines;
}

// What one window showed of the game.
struct Seen
{
    // Layout and formatted labels are kept from the first showing of a window; the text may be
    // taken again at later ones.
    QStringList layout;
    QStringList formatted;
    QString text;
};

} // namespace

// Players' names come from outside: whatever a player types (or pastes) is shown as
// typed, never as formatting, on one line and cut where its control ends, and no window's
// layout changes for it. The high score file keeps it too.
class TestOutsideText : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, so no row sees the names or scores of the one before.
    void init();
    void cleanup();

    void namesShownAsTyped_data();
    void namesShownAsTyped();

private:
    // Declared before the main window, which is built on it and so has to be destroyed first.
    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestOutsideText::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
}

void TestOutsideText::cleanup()
{
    m_main.reset();
    m_game.reset();
}

void TestOutsideText::namesShownAsTyped_data()
{
    QTest::addColumn<QString>("name");
    // How the name shows on one line and in the file: line breaks as blanks.
    QTest::addColumn<QString>("shown");

    const QString markup = QStringLiteral("<h2><i>Zed</i></h2>");
    const QString entities = QStringLiteral("Tom &amp; Jerry &lt;3 &#9733;");
    const QString rightToLeft = QStringLiteral("\u05E9\u05E8\u05D4 \u0644\u064A\u0644\u0649");
    const QString emoji = QStringLiteral("Ann \U0001F3B2\U0001F600");
    // In a window title Qt takes a single [*] as the place of its "modified" mark and a doubled
    // one as an escaped [*], so a name passed on as it is would lose characters.
    const QString captionMarks = QStringLiteral("Zed [*] and [*][*]");
    QTest::newRow("markup") << markup << markup;
    QTest::newRow("entities") << entities << entities;
    QTest::newRow("right-to-left") << rightToLeft << rightToLeft;
    // The override has no closing mark, and the expected text is the same string with none added.
    const QString overrideLeftOpen = QStringLiteral("\u202EAnn");
    QTest::newRow("right-to-left override left open") << overrideLeftOpen << overrideLeftOpen;
    QTest::newRow("emoji") << emoji << emoji;
    QTest::newRow("1,000 characters") << QString(1000, u'W') << QString(1000, u'W');
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("caption marks") << captionMarks << captionMarks;
    // The pair \r\n counts as one break: the two breaks in this name give two blanks, not three.
    QTest::newRow("line breaks") << QStringLiteral("Ann\nLee\r\nMo") << QStringLiteral("Ann Lee Mo");
}

void TestOutsideText::namesShownAsTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);

    // The windows' layouts with a name of no interest.
    QMap<QString, QStringList> designed;
    {
        GameState &state = m_game->state();
        state.PlayerCount = 1;
        state.CurrentPlayer = 1;
        state.RoundNumber = 1;
        state.Players[1].Name = QStringLiteral("Ann");
        state.HighScores.table() = HighScoreTable();
        // The same score that the scripted turn earns, 1 + 2 + 3 + 4 + 5 = 15, so the lists differ
        // in nothing but the name.
        state.HighScores.table().append(15, QStringLiteral("Ann"));
        const std::unique_ptr<QWidget> windows[]
            = { std::make_unique<RollWindow>(m_game->state(), m_game->dice(), GamePace::instant(), m_main.get()),
                  std::make_unique<ScoreCard>(m_game->state(), ScoreCard::Mode::Scoring, m_main.get()),
                  std::make_unique<SummaryWindow>(m_game->state(), m_main.get()),
                  std::make_unique<ScoreListWindow>(m_game->state().HighScores, m_main.get()) };
        for (const std::unique_ptr<QWidget> &window : windows) {
            window->show();
            // The object name is the key that later pairs this layout with the one seen during the
            // game.
            designed[window->objectName()] = layoutOf(window.get());
        }
        // Takes the sample name, round and score away again before the real game starts.
        state = GameState();
    }

    // One turn scored with the first roll's Chance (15), then New Game ends the game.
    m_game->script({ { 1, 2, 3, 4, 5 } });
    ProgramEndRecorder programEnd;
    QMap<QString, Seen> seen;
    // The callback captures the map by reference, so the map is declared first and outlives the
    // pilot.
    ModalPilot pilot([&](QWidget *window) {
        const QString windowName = window->objectName();
        Seen &what = seen[windowName];
        // layoutOf() returns at least the window's own line, so an empty list means a first visit.
        if (what.layout.isEmpty()) {
            what.layout = layoutOf(window);
            what.formatted = formattedLabels(window);
        }
        if (windowName == u"roll") {
            // Read from the platform window, where Qt has already dealt with the [*] marks, and
            // not from windowTitle(), which still holds them.
            what.text = window->windowHandle()->title();
            triggerAction(window, m_game->state().RoundNumber == 1 ? QStringLiteral("Scoreit") : QStringLiteral("NewGame"));
        } else if (windowName == u"ScoreCard") {
            what.text = window->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            clickButton(window, QStringLiteral("Low4"));
            clickButton(window, QStringLiteral("Command1"));
        } else if (windowName == u"summary") {
            // The summary comes up twice: the first time the high scores are opened from it, the
            // second time it is left. The noted text tells the visits apart and is not empty even
            // for an empty name, since the score stands in the line.
            if (what.text.isEmpty()) {
                what.text = shownLines(window).join(u'|');
                clickButton(window, QStringLiteral("Command2"));
            } else {
                clickButton(window, QStringLiteral("Command1"));
            }
        } else if (windowName == u"scorelist") {
            what.text = shownLines(window).join(u'|');
            clickButton(window, QStringLiteral("Command1"));
        } else if (auto *box = qobject_cast<QMessageBox *>(window)) {
            // No to another game lets the program end, which the wait below needs.
            box->button(QMessageBox::No)->click();
        }
    });

    openPlayerLog(*m_main);
    QMdiSubWindow *playerLog = subWindow(*m_main, QStringLiteral("PlayerLog"));
    QVERIFY(playerLog);
    // insert() puts the whole string in at once, as a paste does, line breaks included.
    playerLog->findChild<QLineEdit *>(QStringLiteral("Text1"))->insert(name);
    clickButton(playerLog, QStringLiteral("Command1"));
    // A pilot that has timed out ends the wait too, so the next check can report it without the
    // full 20 seconds passing.
    QTRY_VERIFY_WITH_TIMEOUT(programEnd.calls() == 1 || pilot.timedOut(), 20000);
    QVERIFY(!pilot.timedOut());
    // QMap sorts its keys with capitals first, hence ScoreCard at the front. A window too many
    // fails here as well as one too few.
    QCOMPARE(seen.keys(), QStringList({ "ScoreCard", "playAgain", "roll", "scorelist", "summary" }));

    // An empty caption would show the program's name instead: it shows a blank.
    QCOMPARE(seen["roll"].text, shown.isEmpty() ? QStringLiteral(" ") : shown);
    QCOMPARE(seen["ScoreCard"].text, shown);
    QCOMPARE(seen["summary"].text, shown + QStringLiteral("     15"));
    QCOMPARE(seen["scorelist"].text, QStringLiteral(" 15          ") + shown);
    // Covers the four windows measured beforehand; the message box has no layout to compare with.
    for (const QString &window : designed.keys()) {
        QCOMPARE(seen[window].formatted, QStringList());
        QCOMPARE(seen[window].layout, designed[window]);
    }

    // With the table emptied first, the entry found below can have come only from loading.
    m_game->state() = GameState();
    m_game->state().HighScores.LoadHighScores();
    QCOMPARE(m_game->state().HighScores.table().count(), 1);
    QCOMPARE(m_game->state().HighScores.table().name(0), shown);
}

QTEST_MAIN(TestOutsideText)
#include "tst_outsidetext.moc"
