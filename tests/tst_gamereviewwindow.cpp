#include "core/review/gamereviewtext.h"
#include "core/rules/gamestate.h"
#include "core/players/greedyplayer.h"
#include "core/store/highscores.h"
#include "core/rules/numbertext.h"
#include "core/bestplay/winplay.h"
#include "gui/coach/coachwindow.h"
#include "gui/coach/gamerecorder.h"
#include "gui/coach/gamereviewwindow.h"
#include "gui/coach/reviewchart.h"
#include "gui/common/bestplay.h"
#include "gui/common/freeplace.h"
#include "gui/game/computerplayer.h"
#include "gui/game/gameevents.h"
#include "gui/results/summarywindow.h"
#include "gui/results/scorelistwindow.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "samplegame.h"
#include "smallsolver.h"
#include "testgame.h"
#include "testmainwindow.h"
#include "textfit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <optional>
#include <random>

using Rects = QList<QRect>;

namespace {

constexpr int GameTimeoutMs = 120000;

GameReviewWindow *openReview()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("GameReview") && window->isVisible())
            return qobject_cast<GameReviewWindow *>(window);
    }
    return nullptr;
}

Dice shownDice(QWidget *window)
{
    Dice dice {};
    for (int i = 0; i < DiceCount; ++i)
        dice[i] = roundToInteger(TextValue(die(window, i)->value()));
    return dice;
}

std::array<bool, DiceCount> heldNow(const GameState &state)
{
    std::array<bool, DiceCount> held {};
    for (int i = 0; i < DiceCount; ++i)
        held[i] = state.Held[i] != 0;
    return held;
}

// Clicks the control as the desktop delivers a click: through its window, which a modal
// window elsewhere may block.
void clickThroughWindow(QWidget *control)
{
    QWindow *window = control->window()->windowHandle();
    const QPoint at = window->mapFromGlobal(control->mapToGlobal(control->rect().center()));
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

QString spoken(QWidget *widget, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(text) : QString();
}

// The players' lines of a saved review, each checked to add up to the total it names.
// Returns the totals by name, or fails the test.
QMap<QString, int> totalsThatAddUp(const QString &text, QStringList &faults)
{
    static const QRegularExpression figures(
        QStringLiteral(R"(^(.*): total (\d+) = (\d+\.\d) - (\d+\.\d) lost to choices ([-+]) (\d+\.\d) luck; )"));
    QMap<QString, int> totals;
    for (const QString &line : text.split(u'\n')) {
        const QRegularExpressionMatch match = figures.match(line);
        if (!match.hasMatch())
            continue;
        const int total = match.captured(2).toInt();
        const double sum = match.captured(3).toDouble() - match.captured(4).toDouble()
            + (match.captured(5) == u"-" ? -1 : 1) * match.captured(6).toDouble();
        if (qAbs(sum - total) > 0.01)
            faults << line;
        totals[match.captured(1)] = total;
    }
    return totals;
}

} // namespace

// The review at the end of a game played with the coach: it opens beside the summary, clear
// of every window of the game, usable while the summary is open, closes with it, and its
// numbers add up to every player's total.
class TestGameReviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholeGame_data();
    void wholeGame();
    void namesShownAsTyped_data();
    void namesShownAsTyped();
    void coachHasRoomForTheLastTurn();
    void reviewWaitsForTheTable();
    void savesTheReview();
    void reachedFromTheKeyboard();
    void unsavedReviewOutlivesTheSummary_data();
    void unsavedReviewOutlivesTheSummary();
    void failureToSaveIsTold_data();
    void failureToSaveIsTold();
    void clearPlace_data();
    void clearPlace();

private:
    // Plays a person's turn as the test decides, and records it as the test saw it.
    void playPerson(QWidget *window, bool newGame);

    // The solved table is written here once and read back by every later game.
    QTemporaryDir m_tableFolder;
    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
    GameRecord m_seen;
};

void TestGameReviewWindow::init()
{
    m_game.emplace();
    m_seen.clear();
}

void TestGameReviewWindow::cleanup()
{
    m_main.reset();
    m_game.reset();
}

// A person who holds the most common face, now and then all five dice, scores early in
// every other round and takes the first open category.
void TestGameReviewWindow::playPerson(QWidget *window, bool newGame)
{
    GameState &state = m_game->state();
    if (window->objectName() == QLatin1String("roll")) {
        if (newGame) {
            triggerAction(window, QStringLiteral("NewGame"));
            return;
        }
        m_seen.startTurn(
            state.CurrentPlayer, state.RoundNumber, cardState(state.Players[state.CurrentPlayer]), shownDice(window));
        const Dice first = shownDice(window);
        const std::array<bool, DiceCount> keep = state.RoundNumber % 4 == 0
            ? std::array<bool, DiceCount> { true, true, true, true, true }
            : greedyHold(first);
        for (int i = 0; i < DiceCount; ++i) {
            if (keep[i])
                QTest::mouseClick(die(window, i), Qt::LeftButton);
        }
        clickButton(window, QStringLiteral("Command1"));
        m_seen.addRoll(heldNow(state), shownDice(window));
        if (state.RoundNumber % 2 == 0) {
            triggerAction(window, QStringLiteral("Scoreit"));
            return;
        }
        clickButton(window, QStringLiteral("Command1"));
        m_seen.addRoll(heldNow(state), shownDice(window));
        clickButton(window, QStringLiteral("Command1"));
    } else if (window->objectName() == QLatin1String("ScoreCard")) {
        const PlayerRecord &player = state.Players[state.CurrentPlayer];
        for (int category = 0; category < CategoryCount; ++category) {
            const QString name = isUpperCategory(category) ? QStringLiteral("Up%1").arg(category)
                                                           : QStringLiteral("Low%1").arg(category - UpperCategoryCount);
            if (QAbstractButton *button = findButton(window, name); button && button->isEnabled()) {
                button->click();
                m_seen.scoreTurn(category,
                    isUpperCategory(category) ? player.UpperScore[category]
                                              : player.LowerScore[category - UpperCategoryCount]);
                break;
            }
        }
        clickButton(window, QStringLiteral("Command1"));
    }
}

void TestGameReviewWindow::wholeGame_data()
{
    QTest::addColumn<bool>("coach");
    QTest::addColumn<int>("level");
    // The round whose first turn New Game ends the game in; 0 to play all thirteen.
    QTest::addColumn<int>("newGameIn");

    QTest::newRow("coach, a person and a computer at its best") << true << int(ComputerLevel::Best) << 0;
    QTest::newRow("coach, a person and a computer playing as a beginner") << true << int(ComputerLevel::Beginner) << 0;
    QTest::newRow("coach, New Game in round 4") << true << int(ComputerLevel::Best) << 4;
    QTest::newRow("no coach") << false << int(ComputerLevel::Best) << 0;
}

void TestGameReviewWindow::wholeGame()
{
    QFETCH(bool, coach);
    QFETCH(int, level);
    QFETCH(int, newGameIn);

    QList<ScriptedDice::Roll> script;
    std::mt19937 engine(18);
    std::uniform_int_distribution<int> face(1, 6);
    for (int roll = 0; roll < 211; ++roll)
        script.append({ face(engine), face(engine), face(engine), face(engine), face(engine) });
    m_game->script(script);

    m_main = showTestMainWindow(*m_game, { coach, 1, { ComputerLevel(level) }, {} });
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_main->setBestPlay(std::make_unique<BestPlay>(std::make_unique<StrategyStore>(m_tableFolder.path())));
    computerPlayerOf(*m_main)->setPace(ComputerPace::none());
    // The computer's turns, as it played them.
    const GameRecorder computerTurns(m_game->state(), gameEvents(*m_main));
    if (coach) {
        m_main->openCoach();
        QVERIFY(m_main->bestPlay().waitForTable());
    }
    m_game->state().HighScores.LoadHighScores();
    openPlayerLog(*m_main);

    ProgramEndRecorder programEnd;
    QPointer<GameReviewWindow> review;
    QStringList summaryLines;
    QString reviewText;
    QString savedText;
    QString faults;
    bool listSeen = false;
    int lastTurnsSeen = 0;
    ModalPilot pilot(
        [&](QWidget *window) {
            const QString name = window->objectName();
            if (name == QLatin1String("summary") && !summaryLines.isEmpty()) {
                // Back from the high score list.
                clickButton(window, QStringLiteral("Command1"));
                return;
            }
            if (name == QLatin1String("summary")) {
                summaryLines = listLines(window);
                if (!coach) {
                    // Give a review the time it would take to open.
                    QTest::qWait(100);
                    QVERIFY(!openReview());
                    clickButton(window, QStringLiteral("Command1"));
                    return;
                }
                // The review opens once the summary has painted.
                QTRY_VERIFY(openReview());
                review = openReview();
                reviewText = review->text();
                // Beside the summary and clear of it and of the coach, within the screen.
                const QRect place = review->frameGeometry();
                QVERIFY(window->screen()->availableGeometry().contains(place));
                QVERIFY(!place.intersects(window->frameGeometry()));
                QVERIFY(!place.intersects(ScoreListWindow::ClientArea));
                QMdiSubWindow *coachFrame = subWindow(*m_main, QStringLiteral("Coach"));
                QVERIFY(coachFrame);
                QVERIFY(!place.intersects(
                    QRect(clientArea(*m_main)->viewport()->mapToGlobal(coachFrame->pos()), coachFrame->size())));
                // The summary keeps the keyboard, and the review takes clicks while it is open.
                QCOMPARE(QApplication::activeWindow(), window);
                clickThroughWindow(review->findChild<QAbstractButton *>(QStringLiteral("save")));
                const QStringList saved
                    = QDir(m_game->folder()).entryList({ QStringLiteral("kobrisk-review-*.txt") }, QDir::Files);
                QCOMPARE(saved.size(), 1);
                QFile file(QDir(m_game->folder()).filePath(saved.first()));
                QVERIFY(file.open(QIODevice::ReadOnly));
                savedText = QString::fromUtf8(file.readAll());
                clickButton(window, QStringLiteral("Command2"));
            } else if (name == QLatin1String("scorelist")) {
                listSeen = true;
                QVERIFY(review && review->isVisible());
                QVERIFY(!window->frameGeometry().intersects(review->frameGeometry()));
                clickButton(window, QStringLiteral("Command1"));
            } else if (auto *box = qobject_cast<QMessageBox *>(window)) {
                // The review closed with the summary.
                QVERIFY(!review || !review->isVisible());
                box->button(QMessageBox::No)->click();
            } else {
                // Nothing of the review shows before the game's end.
                QVERIFY(!openReview());
                if (!m_game->state().Players[m_game->state().CurrentPlayer].Computer) {
                    playPerson(window, m_game->state().RoundNumber == newGameIn);
                } else if (coach && name == QLatin1String("roll") && !m_seen.turns(1).empty()) {
                    // The coach says what the person's turn just played cost.
                    const TurnReview last = reviewTurn(*m_main->bestPlay().table(), m_seen.turns(1).back());
                    QLabel *line = subWindow(*m_main, QStringLiteral("Coach"))->findChild<QLabel *>("lastTurn");
                    QCOMPARE(line->text(), lastTurnText(last, QStringLiteral("Ann")));
                    QVERIFY(line->isVisible());
                    QCOMPARE(spoken(line), line->text());
                    ++lastTurnsSeen;
                }
            }
        },
        GameTimeoutMs);
    QMdiSubWindow *playerLog = subWindow(*m_main, QStringLiteral("PlayerLog"));
    QVERIFY(playerLog);
    QTest::keyClicks(playerLog->findChild<QLineEdit *>(QStringLiteral("Text1")), QStringLiteral("Ann"));
    clickButton(playerLog, QStringLiteral("Command1"));
    QTRY_VERIFY_WITH_TIMEOUT(programEnd.calls() == 1 || pilot.timedOut(), GameTimeoutMs);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(summaryLines.size(), 2);
    if (!coach)
        return;
    QVERIFY(listSeen);
    QCOMPARE(lastTurnsSeen, newGameIn == 0 ? RoundsPerGame : newGameIn - 1);
    QCOMPARE(savedText, reviewText);

    // Every player's figures add up to the total the summary shows.
    QStringList wrong;
    const QMap<QString, int> totals = totalsThatAddUp(reviewText, wrong);
    QCOMPARE(wrong, QStringList());
    if (newGameIn == 0) {
        QCOMPARE(totals.size(), 2);
        for (const QString &line : summaryLines)
            QCOMPARE(NumberText(totals.value(line.section(QLatin1String("    "), 0, 0), -1)),
                line.section(QLatin1String("    "), 1));
    } else {
        QVERIFY(reviewText.contains(QLatin1String("Ann: expected final total ")));
    }

    // The person's figures are those of the turns as the test played them; the computer at
    // its best loses nothing before its last turns, which it may play to win against the
    // person.
    const std::shared_ptr<const StrategyTable> table = m_main->bestPlay().table();
    const GameReview seen = reviewGame(*table, m_seen, m_game->state());
    QVERIFY(seen.players[0].turns.size() > 0);
    QVERIFY2(reviewText.contains(playerLineText(seen.players[0]) + u'\n'), qPrintable(reviewText));
    if (ComputerLevel(level) == ComputerLevel::Best) {
        QVERIFY(!computerTurns.record().turns(2).empty());
        for (const RecordedTurn &turn : computerTurns.record().turns(2)) {
            if (turn.round <= RoundsPerGame - WinTurns)
                QCOMPARE(reviewTurn(*table, turn).cost(), 0.0);
        }
    }
    if (ComputerLevel(level) == ComputerLevel::Best && newGameIn > 0 && newGameIn <= RoundsPerGame - WinTurns)
        QVERIFY2(reviewText.contains(QLatin1String(" - 0.0 lost to choices ")), qPrintable(reviewText));
}

void TestGameReviewWindow::namesShownAsTyped_data()
{
    QTest::addColumn<QString>("name");
    // How the name shows on one line.
    QTest::addColumn<QString>("shown");

    QTest::newRow("markup") << "<b>Zed</b>"
                            << "<b>Zed</b>";
    QTest::newRow("line breaks") << "Ann\nLee"
                                 << "Ann Lee";
    QTest::newRow("1,000 characters") << QString(1000, u'W') << QString(1000, u'W');
    QTest::newRow("empty") << QString() << QString();
}

// Names come from outside: the review shows them as typed, on one line, a long one cut
// short where its room ends, and says them whole to a screen reader; every text fits and
// has a name, and the chart tells its numbers.
void TestGameReviewWindow::namesShownAsTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);

    // Bert, who lost most, has the name.
    GameReview review = sampleReview();
    review.players[1].name = name;
    GameReviewWindow window;
    window.setReview(review);
    window.resize(window.sizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList formatted;
    QStringList unnamed;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->textFormat() != Qt::PlainText)
            formatted << label->objectName();
        if (label->isVisibleTo(&window) && !label->text().isEmpty() && spoken(label).isEmpty())
            unnamed << label->objectName();
    }
    QCOMPARE(formatted, QStringList());
    QCOMPARE(unnamed, QStringList());
    QCOMPARE(textsThatDoNotFit(&window), QStringList());

    const auto label = [&window](const QString &objectName) { return window.findChild<QLabel *>(objectName); };
    // A name as the window shows it: whole, or its start and an ellipsis.
    const auto shownAsTyped = [&shown](const QString &text) {
        return text == shown
            || (shown.size() > 20 && text.endsWith(QChar(0x2026)) && shown.startsWith(text.chopped(1)));
    };
    const QString nameCell = label(QStringLiteral("player2_0"))->text();
    QVERIFY2(shownAsTyped(nameCell), qPrintable(nameCell));
    QCOMPARE(spoken(label(QStringLiteral("player2_0"))), playerLineText(review.players[1]));
    QCOMPARE(spoken(label(QStringLiteral("player2_3"))),
        shown + QStringLiteral(", luck: ") + label(QStringLiteral("player2_3"))->text());
    const QString heading = QStringLiteral(" lost most to choices. The 3 costliest:");
    QCOMPARE(spoken(label(QStringLiteral("costliestHeading"))), name + heading);
    const QString headingShown = label(QStringLiteral("costliestHeading"))->text();
    QVERIFY2(
        headingShown.endsWith(heading) && shownAsTyped(headingShown.chopped(heading.size())), qPrintable(headingShown));

    auto *chart = window.findChild<ReviewChart *>(QStringLiteral("chart"));
    QVERIFY(chart);
    QVERIFY(!spoken(chart).isEmpty());
    const QString numbers = spoken(chart, QAccessible::Description);
    QCOMPARE(numbers, expectedTotalLines(review).join(QStringLiteral("; ")));
    QVERIFY(numbers.startsWith(QStringLiteral("Turn 0: Ann 245.9, ") + name + QStringLiteral(" 245.9")));
    QVERIFY(numbers.contains(QStringLiteral("Turn 13: Ann 262.0, ") + name + QStringLiteral(" 181.0")));
}

// The coach's line on the last turn fits in its longest form: a long name cut short, both
// choices costly.
void TestGameReviewWindow::coachHasRoomForTheLastTurn()
{
    m_main = showTestMainWindow(*m_game);
    m_main->setBestPlay(std::make_unique<BestPlay>(std::make_unique<StrategyStore>(m_tableFolder.path())));
    m_main->openCoach();
    QLabel *line = subWindow(*m_main, QStringLiteral("Coach"))->findChild<QLabel *>(QStringLiteral("lastTurn"));
    QVERIFY(line);

    TurnReview turn;
    turn.measured = true;
    DecisionReview hold;
    hold.cost = 88.8;
    DecisionReview category;
    category.kind = DecisionReview::Kind::Category;
    category.chosenCategory = { lowerCategory(ThreeOfAKind), 30, 0.0 };
    category.bestCategory = { lowerCategory(LargeStraight), 40, 0.0 };
    category.cost = 88.8;
    turn.decisions = { hold, category };
    const QString name = line->fontMetrics().elidedText(QString(1000, u'W'), Qt::ElideRight, 80);
    line->setText(lastTurnText(turn, name));
    QVERIFY(line->text().endsWith(QLatin1String("points below Large Straight (40); holding cost 88.8 more")));
    QVERIFY2(labelTextRoom(line).contains(labelTextExtent(line)), qPrintable(line->text()));
}

// A game ended before best play is worked out: the review opens with the summary all the
// same, says so, and shows the game once the table is there.
void TestGameReviewWindow::reviewWaitsForTheTable()
{
    m_main = showTestMainWindow(*m_game);
    QTemporaryDir emptyCache;
    m_main->setBestPlay(std::make_unique<BestPlay>(
        std::make_unique<StrategyStore>(emptyCache.path(), smallSolver(0, std::chrono::milliseconds(300)))));
    m_main->openCoach();
    GameState &state = m_game->state();
    state.PlayerCount = 1;
    state.Players[1].Name = QStringLiteral("Ann");
    QVERIFY(!m_main->bestPlay().table());

    SummaryWindow summary(m_game->state(), m_main.get());
    emit gameEvents(*m_main).summaryOpening(&summary);
    summary.show();
    QTRY_VERIFY(openReview());
    GameReviewWindow *review = openReview();
    auto *save = review->findChild<QAbstractButton *>(QStringLiteral("save"));
    QCOMPARE(review->findChild<QLabel *>(QStringLiteral("saved"))->text(), QStringLiteral("Working out best play"));
    QVERIFY(!save->isEnabled());
    QVERIFY(review->text().isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), 60000);
    QVERIFY(m_main->bestPlay().table());
    QVERIFY(review->text().contains(QLatin1String("Ann: expected final total ")));
    clickButton(review, QStringLiteral("close"));
    QTRY_VERIFY(!openReview());
    summary.done(0);
}

// "Save Review" writes the review as UTF-8 text into the game's folder, named by the date
// and time, and says where.
void TestGameReviewWindow::savesTheReview()
{
    GameReview review = sampleReview();
    review.players[0].name = QStringLiteral("Zoë \U0001F3B2");
    GameReviewWindow window;
    window.setReview(review);
    window.show();

    const QDateTime before = QDateTime::currentDateTime();
    clickButton(&window, QStringLiteral("save"));
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList files = QDir(m_game->folder()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(
        files.first() == GameReviewWindow::fileNameAt(before) || files.first() == GameReviewWindow::fileNameAt(after));
    QVERIFY(QRegularExpression(QStringLiteral(R"(^kobrisk-review-\d{4}-\d\d-\d\d-\d{6}\.txt$)"))
                .match(files.first())
                .hasMatch());
    const QString path = QDir(m_game->folder()).filePath(files.first());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, window.text().toUtf8());
    QCOMPARE(QString::fromUtf8(bytes).split(u'\n').mid(0, 5),
        (QStringList { "Game Review", "", reviewIntroText(review.bestStart), "", playerLineText(review.players[0]) }));
    QVERIFY(bytes.contains("Zo\xc3\xab \xf0\x9f\x8e\xb2: total 262 = 245.9 - 0.0 lost to choices + 16.1 luck"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("saved"))->text(),
        QStringLiteral("Saved as ") + QDir::toNativeSeparators(path));
}

void TestGameReviewWindow::reachedFromTheKeyboard()
{
    // F6 goes from the summary to the review and back, where no desktop key switches windows.
    QWidget main;
    main.show();
    QDialog summary(&main);
    summary.setObjectName(QStringLiteral("summary"));
    summary.setWindowModality(Qt::ApplicationModal);
    GameReviewWindow::openBeside(summary, [](GameReviewWindow &review) { review.setReview(sampleReview()); });
    summary.show();
    summary.activateWindow();
    QTRY_VERIFY(openReview());
    QTRY_COMPARE(QApplication::activeWindow(), &summary);

    QTest::keyClick(&summary, Qt::Key_F6);
    QTRY_COMPARE(QApplication::activeWindow(), openReview());
    QTest::keyClick(openReview(), Qt::Key_F6);
    QTRY_COMPARE(QApplication::activeWindow(), &summary);
}

void TestGameReviewWindow::unsavedReviewOutlivesTheSummary_data()
{
    QTest::addColumn<bool>("hasReview");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("staysOpen");

    QTest::newRow("not saved") << true << false << true;
    QTest::newRow("saved") << true << true << false;
    QTest::newRow("nothing to show yet") << false << false << false;
}

void TestGameReviewWindow::unsavedReviewOutlivesTheSummary()
{
    QFETCH(bool, hasReview);
    QFETCH(bool, saved);
    QFETCH(bool, staysOpen);

    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    main.show();
    auto summary = std::make_unique<QDialog>(&main);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWindowModality(Qt::ApplicationModal);
    GameReviewWindow::openBeside(*summary, [&](GameReviewWindow &review) {
        review.setFolder(m_game->folder());
        if (hasReview)
            review.setReview(sampleReview());
    });
    summary->show();
    QTRY_VERIFY(openReview());
    const QRect place = openReview()->frameGeometry();
    if (saved)
        clickButton(openReview(), QStringLiteral("save"));

    // Once the summary has closed, the review left open is the window that takes the input,
    // where it stood; its Close button closes it, and only then does the summary's close
    // return.
    bool sawSummary = false;
    QRect placeAfter;
    QWidget *owner = nullptr;
    ModalPilot pilot([&](QWidget *window) {
        if (window->objectName() == QLatin1String("summary")) {
            sawSummary = true;
            return;
        }
        placeAfter = window->frameGeometry();
        owner = window->parentWidget();
        clickButton(window, QStringLiteral("close"));
    });
    QTRY_VERIFY(sawSummary);
    summary->accept();
    summary.reset();
    QVERIFY(!pilot.timedOut());
    QCOMPARE(pilot.seen(), staysOpen ? QStringList({ "summary", "GameReview" }) : QStringList { "summary" });
    if (staysOpen) {
        QCOMPARE(owner, &main);
        QCOMPARE(placeAfter, place);
    }
    QTRY_VERIFY(!openReview());
}

void TestGameReviewWindow::failureToSaveIsTold_data()
{
    QTest::addColumn<bool>("folderGone");
    // The file name is taken by a folder, for the next few seconds.
    QTest::newRow("name taken by a folder") << false;
    QTest::newRow("game's folder removed") << true;
}

// When the file cannot be written, a box says where and why; nothing is written anywhere.
void TestGameReviewWindow::failureToSaveIsTold()
{
    QFETCH(bool, folderGone);

    GameReviewWindow window;
    window.setReview(sampleReview());
    window.show();
    QDir folder(m_game->folder());
    QString where;
    if (folderGone) {
        QVERIFY(folder.mkdir(QStringLiteral("gone")));
        window.setFolder(folder.filePath(QStringLiteral("gone")));
        QVERIFY(folder.rmdir(QStringLiteral("gone")));
        where = QStringLiteral("kobrisk-review-");
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = 0; second < 5; ++second)
            QVERIFY(folder.mkdir(GameReviewWindow::fileNameAt(now.addSecs(second))));
        where = QDir::toNativeSeparators(folder.filePath(QStringLiteral("kobrisk-review-")));
    }
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QString told;
    ModalPilot pilot([&told](QWidget *box) {
        if (auto *message = qobject_cast<QMessageBox *>(box); message && box->objectName() == u"reviewNotSaved") {
            told = message->windowTitle() + u'|' + message->text();
            message->button(QMessageBox::Ok)->click();
        }
    });
    clickButton(&window, QStringLiteral("save"));
    QVERIFY(!pilot.timedOut());
    QVERIFY2(
        told.startsWith(QStringLiteral("Game Review|The review could not be saved as ") + where), qPrintable(told));
    // The reason follows the name.
    QVERIFY2(!told.section(QLatin1String(".txt.\n\n"), 1).isEmpty(), qPrintable(told));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("saved"))->text(), QString());
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(!QFile::exists(QStringLiteral("/") + GameReviewWindow::fileNameAt(QDateTime::currentDateTime())));
}

void TestGameReviewWindow::clearPlace_data()
{
    QTest::addColumn<Rects>("taken");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("place");

    // A screen of 800 x 600, whose middle is 399,299; the anchor is the middle of the first
    // taken rectangle, or of the screen when none is taken.
    QTest::newRow("nothing taken: in the middle") << Rects() << QSize(200, 100) << QRect(299, 249, 200, 100);
    QTest::newRow("beside a window, on the side with room")
        << Rects { QRect(100, 200, 300, 200) } << QSize(300, 300) << QRect(408, 149, 300, 300);
    QTest::newRow("smaller where the room is")
        << Rects { QRect(100, 0, 500, 600) } << QSize(300, 300) << QRect(608, 149, 192, 300);
    QTest::newRow("clear of two windows, as near as the room allows")
        << Rects { QRect(300, 200, 200, 200), QRect(520, 0, 280, 600) } << QSize(250, 250) << QRect(42, 174, 250, 250);
    QTest::newRow("no room at all") << Rects { QRect(0, 0, 800, 600) } << QSize(100, 100) << QRect();
}

void TestGameReviewWindow::clearPlace()
{
    QFETCH(Rects, taken);
    QFETCH(QSize, wanted);
    QFETCH(QRect, place);

    const QRect screen(0, 0, 800, 600);
    const QPoint anchor = taken.isEmpty() ? screen.center() : taken.first().center();
    const QRect found = ::clearPlace(screen, taken, wanted, anchor, 8);
    QCOMPARE(found, place);
    for (const QRect &window : taken)
        QVERIFY(!found.intersects(window.adjusted(-8, -8, 8, 8)));
}

QTEST_MAIN(TestGameReviewWindow)
#include "tst_gamereviewwindow.moc"
