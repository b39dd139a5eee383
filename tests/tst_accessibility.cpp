#include "core/rules/gamestate.h"
#include "gui/common/dieimage.h"
#include "gui/shell/mainwindow.h"
#include "gui/turn/currentroll.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include "findwindows.h"
#include "modalpilot.h"
#include "openwindow.h"
#include "samplegame.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// What a screen reader says for the widget.
QString spoken(QWidget *widget, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(text) : QStringLiteral("<not accessible>");
}

QString spokenName(QWidget *window, const QString &objectName, QAccessible::Text text = QAccessible::Name)
{
    auto *widget = window->findChild<QWidget *>(objectName);
    return widget ? spoken(widget, text) : QStringLiteral("<no %1>").arg(objectName);
}

bool showsSomething(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QProgressBar *>(widget)
        || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QLineEdit *>(widget);
}

} // namespace

// A screen reader hears every control: the dice and the bars, which show only pictures,
// the roll line, which is mostly blanks, and the score boxes, which show a bare number.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyControlHasAName_data();
    void everyControlHasAName();
    void noObjectNames_data();
    void noObjectNames();
    void informationAndCurrentRollWindows();
    void dice();
    void scoreCard_data();
    void scoreCard();

private:
    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestAccessibility::init()
{
    m_game.emplace();
    m_main = showTestMainWindow(*m_game);
    fillSampleGame(m_game->state());
}

void TestAccessibility::cleanup()
{
    m_main.reset();
    m_game.reset();
}

void TestAccessibility::everyControlHasAName_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &window : openableWindows())
        QTest::newRow(qPrintable(window)) << window;
}

// Every control that shows something has a name, and no name is padded with blanks.
void TestAccessibility::everyControlHasAName()
{
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> opened = openWindow(window, *m_main, m_game->state(), m_game->script({ { 2, 5, 5, 3, 5 } }));
    QVERIFY(opened);

    QStringList unnamed;
    for (QWidget *control : opened->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(opened.get()) || !showsSomething(control))
            continue;
        const QString name = spoken(control);
        if (name.isEmpty() || name != name.simplified())
            unnamed << control->objectName() + QStringLiteral(": \"") + name + u'"';
    }
    QCOMPARE(unnamed, QStringList());
}

void TestAccessibility::noObjectNames_data()
{
    everyControlHasAName_data();
}

// Every window has a name, and no window or control is read by its object name, as the
// current-roll window's panel would be by its caption, "SSPanel1".
void TestAccessibility::noObjectNames()
{
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> opened = openWindow(window, *m_main, m_game->state(), m_game->script({ { 2, 5, 5, 3, 5 } }));
    QVERIFY(opened);
    QVERIFY(!spoken(opened.get()).isEmpty());

    QList<QWidget *> widgets = opened->findChildren<QWidget *>();
    widgets << opened.get();
    QStringList readAsObjectName;
    for (QWidget *widget : std::as_const(widgets)) {
        if (widget->isVisibleTo(opened.get()) && !widget->objectName().isEmpty()
            && spoken(widget) == widget->objectName())
            readAsObjectName << widget->objectName();
    }
    QCOMPARE(readAsObjectName.join(QStringLiteral(", ")), QString());
}

// The windows whose design leaves them unnamed or named by an object name.
void TestAccessibility::informationAndCurrentRollWindows()
{
    const std::unique_ptr<QWidget> intro = openWindow(QStringLiteral("intro"), *m_main, m_game->state(), m_game->dice());
    QCOMPARE(spoken(intro.get()), QStringLiteral("About Kobrisk"));

    const std::unique_ptr<QWidget> current = openWindow(QStringLiteral("Croll"), *m_main, m_game->state(), m_game->dice());
    QCOMPARE(spoken(current.get()), QStringLiteral("Current Roll"));
    QCOMPARE(spokenName(current.get(), QStringLiteral("SSPanel1")), QStringLiteral("Dice of this turn"));
}

// After a roll with one die held, the dice, the bars and the roll line say where the turn
// stands, and the current-roll window's dice say the same.
void TestAccessibility::dice()
{
    ScriptedDice &dice = m_game->script({ { 6, 2, 6, 4, 1 }, { 3, 3, 3, 3, 3 } });
    RollWindow roll(m_game->state(), dice, GamePace::instant(), m_main.get());
    roll.show();
    QCOMPARE(spokenName(&roll, "RollProgress"), QStringLiteral("Roll 1 of 3"));
    QCOMPARE(spoken(die(&roll, 0)), QStringLiteral("Die 1: 6"));

    QTest::mouseClick(die(&roll, 2), Qt::LeftButton);
    QCOMPARE(spoken(die(&roll, 2)), QStringLiteral("Die 3: 6, held"));
    clickButton(&roll, QStringLiteral("Command1"));

    const QStringList expected { "Die 1: 3", "Die 2: 3", "Die 3: 6, held", "Die 4: 3", "Die 5: 3" };
    for (int i = 0; i < DiceCount; ++i) {
        QCOMPARE(spoken(die(&roll, i)), expected[i]);
        QCOMPARE(spoken(die(&roll, i), QAccessible::Description),
            QStringLiteral("Click it or press %1 to hold or free it").arg(i + 1));
    }
    QCOMPARE(spokenName(&roll, "RollProgress"), QStringLiteral("Roll 2 of 3"));
    QCOMPARE(spokenName(&roll, "RoundProgress"), QStringLiteral("Round 5 of 13"));
    QCOMPARE(spokenName(&roll, "Label1"), QStringLiteral("Roll 2 of 3, round 5 of 13"));

    triggerAction(&roll, QStringLiteral("Scoreit"));
    CurrentRoll *current = CurrentRoll::open(clientArea(*m_main), roll.diePictures(), roll.dieNames());
    for (int i = 0; i < DiceCount; ++i)
        QCOMPARE(spokenName(current, QStringLiteral("die%1").arg(i)), expected[i]);
    current->closeWindow();
}

void TestAccessibility::scoreCard_data()
{
    QTest::addColumn<int>("viewOnly");
    QTest::newRow("scoring") << 0;
    QTest::newRow("viewing") << 1;
}

// Each score box says its category, its score and whether the category is still open;
// each total says what it is. Scoring a category changes what its box and the totals say.
void TestAccessibility::scoreCard()
{
    QFETCH(int, viewOnly);

    m_game->state().Potential.UpperValue[3] = 12;
    ScoreCard card(m_game->state(), viewOnly ? ScoreCard::Mode::Viewing : ScoreCard::Mode::Scoring, m_main.get(),
        clientArea(*m_main));

    const auto says = [&card](const char *box, const QString &name, const QString &description = QString()) {
        return spokenName(&card, QLatin1String(box)) == name
            && spokenName(&card, QLatin1String(box), QAccessible::Description) == description;
    };
    QVERIFY(says("Label1", "Player: Bert"));
    QVERIFY(says("Upper0", "Ones: 0", "open"));
    QVERIFY(says("Upper2", "Threes: 9", "used"));
    QVERIFY(says("Upper3", "Fours: 0", "open"));
    QVERIFY(says("lower2", "Full House: 25", "used"));
    QVERIFY(says("lower3", "PENDARO: 0", "open"));
    QVERIFY(says("lower4", "Chance: 22", "used"));
    QVERIFY(says("Label4", "Upper Total: 33"));
    QVERIFY(says("Label8", "Upper Bonus: 0"));
    QVERIFY(says("Label5", "Lower Total: 47"));
    QVERIFY(says("Label7", "GRAND TOTAL: 80"));

    if (viewOnly == 0) {
        clickButton(&card, QStringLiteral("Up3"));
        QVERIFY(says("Upper3", "Fours: 12", "used"));
        QVERIFY(says("Label4", "Upper Total: 45"));
        QVERIFY(says("Label7", "GRAND TOTAL: 92"));
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
