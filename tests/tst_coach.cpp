#include "core/rules/gamestate.h"
#include "gui/common/programend.h"
#include "gui/coach/coachwindow.h"
#include "gui/common/bestplay.h"
#include "gui/game/gameevents.h"
#include "gui/game/gamedriver.h"
#include "gui/shell/mainwindow.h"
#include "gui/turn/rollwindow.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "smallsolver.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>

#include <chrono>
#include <optional>

Q_DECLARE_METATYPE(Dice)

namespace {

// A failed check inside a turn leaves its window open until the pilot's watchdog closes it.
constexpr int PilotTimeoutMs = 5000;

// The categories still open on the test card: the table is solved only for cards with all
// the others used, which takes a moment.
const std::array<int, 4> OpenCategories {
    upperCategory(5),
    lowerCategory(ThreeOfAKind),
    lowerCategory(Chance),
    lowerCategory(LargeStraight),
};

CategorySet usedOnTestCard()
{
    CategorySet used = AllCategories;
    for (int category : OpenCategories)
        used &= ~categoryBit(category);
    return used;
}

// Best play from a store in the test's folder that solves only the cards of the test
// card's used categories, after the pause.
std::unique_ptr<BestPlay> quickBestPlay(const QString &folder, std::chrono::milliseconds pause = {})
{
    return std::make_unique<BestPlay>(std::make_unique<StrategyStore>(folder, smallSolver(usedOnTestCard(), pause)));
}

QString totalText(double total)
{
    return QString::number(total, 'f', 1);
}

QString spokenName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace

// The coach beside the game: what it advises is what the solver says.
class TestCoach : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void followsATurn();
    void bestHold_data();
    void bestHold();
    void gameGoesOnWhileSolving();
    void opensOnlyWhenAsked_data();
    void opensOnlyWhenAsked();

private:
    CoachWindow *coach() const;
    QLabel *label(const QString &name) const;
    QStringList choiceLines() const;
    // The coach's five small dice showing these faces: for each, H when it has the held
    // picture, - when the plain one, ? when neither.
    QString marks(const Dice &dice) const;
    // Whether a screen reader hears each die's face and, after a roll, whether to hold it
    // as its picture shows.
    bool spokenAsShown(const Dice &dice, bool holding) const;
    // The lines the coach shows after a roll, as the solver orders the choices.
    QStringList holdLines(const Dice &dice, int rollNumber) const;
    TurnPlan plan() const;
    // Where a child window of the main window stands on the screen, frame and all.
    QRect onScreen(const QMdiSubWindow *window) const;

    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestCoach::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
    m_main->setBestPlay(quickBestPlay(m_game->folder()));

    // Ann's card: every category used but Sixes, Three of a Kind, Chance and Large
    // Straight; Ones to Fives add up to 45, so the bonus needs three sixes.
    GameState &state = m_game->state();
    state.PlayerCount = 1;
    state.CurrentPlayer = 1;
    state.RoundNumber = 10;
    PlayerRecord &ann = state.Players[1];
    ann.Name = QStringLiteral("Ann");
    for (int i = 0; i < 5; ++i) {
        ann.UpperUsed[i] = 1;
        ann.UpperScore[i] = 3 * (i + 1);
    }
    for (LowerCategory used : { FourOfAKind, FullHouse, Pendaro, SmallStraight })
        ann.LowerUsed[used] = 1;
    ann.LowerScore[FourOfAKind] = 20;
    ann.LowerScore[FullHouse] = 25;
    ann.LowerScore[SmallStraight] = 30;
    ann.Total = 120;
}

void TestCoach::cleanup()
{
    m_main.reset();
    m_game.reset();
}

CoachWindow *TestCoach::coach() const
{
    return m_main->findChild<CoachWindow *>();
}

QLabel *TestCoach::label(const QString &name) const
{
    return coach()->findChild<QLabel *>(name);
}

QStringList TestCoach::choiceLines() const
{
    QStringList lines;
    for (int i = 0; i < CoachWindow::MaxChoices; ++i) {
        const QString text = label(QStringLiteral("choice%1").arg(i))->text();
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines;
}

QString TestCoach::marks(const Dice &dice) const
{
    QString marks;
    for (int i = 0; i < DiceCount; ++i) {
        const QImage shown = label(QStringLiteral("die%1").arg(i))->pixmap().toImage();
        if (shown == QImage(QStringLiteral(":/pictures/rolldn%1.png").arg(dice[i])))
            marks += QLatin1Char('H');
        else if (shown == QImage(QStringLiteral(":/pictures/dieup%1.png").arg(dice[i])))
            marks += QLatin1Char('-');
        else
            marks += QLatin1Char('?');
    }
    return marks;
}

bool TestCoach::spokenAsShown(const Dice &dice, bool holding) const
{
    const QString shown = marks(dice);
    for (int i = 0; i < DiceCount; ++i) {
        const QString spoken = spokenName(label(QStringLiteral("die%1").arg(i)));
        if (!spoken.contains(QString::number(dice[i])))
            return false;
        const bool saysHold = spoken.endsWith(QLatin1String(": hold"));
        const bool saysRoll = spoken.endsWith(QLatin1String(": roll again"));
        if (holding ? saysHold != (shown[i] == QLatin1Char('H')) || saysHold == saysRoll : saysHold || saysRoll)
            return false;
    }
    return true;
}

QStringList TestCoach::holdLines(const Dice &dice, int rollNumber) const
{
    QStringList lines;
    for (const HoldChoice &choice : plan().holdChoices(dice, rollNumber)) {
        QStringList faces;
        for (int i = 0; i < DiceCount; ++i) {
            if (choice.held[i])
                faces.append(QString::number(dice[i]));
        }
        const QString words = choice.scoreNow ? QStringLiteral("Score now")
            : faces.isEmpty()                 ? QStringLiteral("Roll all five")
                                              : QStringLiteral("Hold ") + faces.join(QLatin1Char(' '));
        lines.append(totalText(choice.expectedTotal) + QStringLiteral("  ") + words);
        if (lines.size() == 3)
            break;
    }
    return lines;
}

TurnPlan TestCoach::plan() const
{
    return m_main->bestPlay().waitForTable()->turnPlan({ usedOnTestCard(), 45, 120 });
}

QRect TestCoach::onScreen(const QMdiSubWindow *window) const
{
    return window->frameGeometry().translated(clientArea(*m_main)->viewport()->mapToGlobal(QPoint(0, 0)));
}

// A whole turn through the game driver: advice after each roll, the categories on the
// card, the new expected total after the score, and none of the game's windows covered.
void TestCoach::followsATurn()
{
    m_main->openCoach();
    QVERIFY(m_main->bestPlay().waitForTable());
    // In the right half of the client area, where the game's windows leave room.
    QMdiSubWindow *coachWindow = subWindow(*m_main, "Coach");
    QVERIFY(coachWindow->x() >= clientArea(*m_main)->viewport()->width() / 2);
    const QRect coachFrame = onScreen(coachWindow);

    const Dice first { 6, 2, 6, 3, 6 };
    const Dice second { 1, 6, 6, 2, 4 };
    const Dice third { 2, 3, 4, 5, 6 };
    m_game->script({ first, second, third });
    QStringList seenAdvice;
    ModalPilot pilot(
        [&](QWidget *window) {
            QVERIFY2(!window->frameGeometry().intersects(coachFrame), qPrintable(window->objectName()));
            if (window->objectName() == QLatin1String("roll")) {
                QCOMPARE(choiceLines(), holdLines(first, 1));
                seenAdvice << label("advice")->text();
                QCOMPARE(marks(first), QStringLiteral("H-H-H"));
                QVERIFY(spokenAsShown(first, true));
                clickButton(window, "Command1");
                QCOMPARE(choiceLines(), holdLines(second, 2));
                QCOMPARE(label("expectedTotal")->text(),
                    QStringLiteral("Expected final total: ") + totalText(plan().bestHold(second, 2).expectedTotal));
                // After the third roll the only way on is a category.
                clickButton(window, "Command1");
                QCOMPARE(choiceLines().size(), int(OpenCategories.size()));
                seenAdvice << label("advice")->text();
                clickButton(window, "Command1");
            } else if (window->objectName() == QLatin1String("ScoreCard")) {
                if (QMdiSubWindow *currentRoll = subWindow(*m_main, "Croll"))
                    QVERIFY(!onScreen(currentRoll).intersects(coachFrame));
                // Every open category, best first, named as the card names it.
                QStringList expected;
                for (const CategoryChoice &choice : plan().categoryChoices(third)) {
                    const QString button = isUpperCategory(choice.category)
                        ? QStringLiteral("Up%1").arg(choice.category)
                        : QStringLiteral("Low%1").arg(choice.category - UpperCategoryCount);
                    expected << QStringLiteral("%1  %2 (%3)")
                                    .arg(totalText(choice.expectedTotal), findButton(window, button)->text())
                                    .arg(choice.score);
                }
                QCOMPARE(choiceLines(), expected);
                QCOMPARE(marks(third), QStringLiteral("-----"));
                QVERIFY(spokenAsShown(third, false));
                seenAdvice << label("advice")->text();
                // What a screen reader hears names the choice and its total.
                for (int i = 0; i < expected.size(); ++i) {
                    const QString spoken = spokenName(label(QStringLiteral("choice%1").arg(i)));
                    QVERIFY2(spoken.contains(expected[i].section(QLatin1String("  "), 1))
                            && spoken.contains(expected[i].section(QLatin1String("  "), 0, 0)),
                        qPrintable(spoken));
                }
                clickButton(window, "Low6");
                clickButton(window, "Command1");
            }
        },
        PilotTimeoutMs);
    m_game->state().RollNumber = 1;
    QVERIFY(playTurn(testGameTable(*m_main, *m_game)));
    QVERIFY(!pilot.timedOut());
    QCOMPARE(pilot.seen(), QStringList({ "roll", "ScoreCard" }));

    // Three sixes toward the bonus; the made straight is scored in Large Straight.
    QCOMPARE(seenAdvice, QStringList({ "Best: Hold 6 6 6", "Best: Large Straight (40)", "Best: Large Straight (40)" }));
    QCOMPARE(m_game->state().Players[1].Total, 160);
    QCOMPARE(label("expectedTotal")->text(),
        QStringLiteral("Expected final total: ")
            + totalText(m_main->bestPlay().table()->expectedFinalTotal(
                { CategorySet(usedOnTestCard() | categoryBit(lowerCategory(LargeStraight))), 45, 160 })));
    QVERIFY(choiceLines().isEmpty());
    QCOMPARE(label("player")->text(), QStringLiteral("Ann"));
    // Names are the players' own: no text of the window is read as markup.
    for (const QLabel *shown : coach()->findChildren<QLabel *>())
        QCOMPARE(shown->textFormat(), Qt::PlainText);
}

// Hand-checked positions of the test card, each after the first or the second roll.
void TestCoach::bestHold_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("rollNumber");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QString>("marks");

    QTest::newRow("three sixes toward the bonus") << Dice { 6, 2, 6, 3, 6 } << 1 << "Best: Hold 6 6 6"
                                                  << "H-H-H";
    QTest::newRow("a made large straight") << Dice { 5, 3, 4, 2, 6 } << 1 << "Best: Score now"
                                           << "HHHHH";
    QTest::newRow("five sixes at the second roll") << Dice { 6, 6, 6, 6, 6 } << 2 << "Best: Score now"
                                                   << "HHHHH";
    QTest::newRow("four of a straight, one roll left") << Dice { 2, 3, 4, 5, 5 } << 2 << "Best: Hold 2 3 4 5"
                                                       << "HHHH-";
}

void TestCoach::bestHold()
{
    QFETCH(Dice, dice);
    QFETCH(int, rollNumber);
    QFETCH(QString, advice);
    QFETCH(QString, marks);

    m_main->openCoach();
    QVERIFY(m_main->bestPlay().waitForTable());
    // The roll window rolls as it is made; the coach hears of it as the driver reports it.
    m_game->script({ dice });
    RollWindow roll(m_game->state(), m_game->dice(), GamePace::instant(), m_main.get());
    m_game->state().RollNumber = rollNumber;
    emit gameEvents(*m_main).rolling(&roll);

    QCOMPARE(label("advice")->text(), advice);
    QCOMPARE(this->marks(dice), marks);
    QVERIFY(spokenAsShown(dice, true));
    QCOMPARE(choiceLines(), holdLines(dice, rollNumber));
    QCOMPARE(spokenName(label("advice")), advice);
}

// The table is still being worked out: the coach shows how far, the turn is played
// meanwhile, and the advice for the dice on the table comes once the table is there.
void TestCoach::gameGoesOnWhileSolving()
{
    m_main->setBestPlay(quickBestPlay(m_game->folder(), std::chrono::milliseconds(600)));
    m_main->openCoach();
    auto *progress = coach()->findChild<QProgressBar *>(QStringLiteral("solving"));
    QVERIFY(progress && progress->isVisible());
    QTRY_VERIFY(progress->value() > 0);
    QVERIFY(spokenName(progress).contains(QStringLiteral("%1%").arg(progress->value())));

    const Dice first { 6, 2, 6, 3, 6 };
    m_game->script({ first });
    bool playedWhileSolving = false;
    ModalPilot pilot(
        [&](QWidget *window) {
            if (window->objectName() != QLatin1String("roll")) {
                closeAllDialogs();
                return;
            }
            playedWhileSolving = progress->isVisible();
            QVERIFY(choiceLines().isEmpty());
            QTRY_VERIFY(!progress->isVisible());
            QCOMPARE(choiceLines(), holdLines(first, 1));
            triggerAction(window, "NewGame");
        },
        PilotTimeoutMs);
    m_game->state().RollNumber = 1;
    QVERIFY(!playTurn(testGameTable(*m_main, *m_game)));
    QVERIFY(!pilot.timedOut());
    QVERIFY(playedWhileSolving);
}

void TestCoach::opensOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("coach");
    QTest::newRow("without the coach") << false;
    QTest::newRow("with the coach") << true;
}

// At start-up the coach opens with the main window, after the information window, and
// leaves the keyboard with the registration window.
void TestCoach::opensOnlyWhenAsked()
{
    QFETCH(bool, coach);
    PlayOptions options;
    options.coach = coach;
    MainWindow window(&m_game->dice(), options, GamePace(), &m_game->state());
    window.setBestPlay(quickBestPlay(m_game->folder()));
    ModalPilot pilot(
        [&](QWidget *shown) {
            QVERIFY(!subWindow(window, "Coach"));
            clickButton(shown, "Command1");
        },
        PilotTimeoutMs);
    window.start();
    QVERIFY(!pilot.timedOut());
    QCOMPARE(pilot.seen(), QStringList { "intro" });

    QCOMPARE(subWindow(window, "Coach") != nullptr, coach);
    QCOMPARE(window.findChild<CoachWindow *>() != nullptr, coach);
    QCOMPARE(clientArea(window)->currentSubWindow(), subWindow(window, "PlayerLog"));
    if (coach)
        QTRY_VERIFY(window.bestPlay().table());
}

QTEST_MAIN(TestCoach)
#include "tst_coach.moc"
