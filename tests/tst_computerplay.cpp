/*
 * Checks how the computer seats choose their holds and categories, and how they are added to a
 * game, with Qt Test. Strategy tables are solved once at the start and shared by the tests, which
 * then ask a ComputerTurn for choices and compare them with the table's plan, with the greedy
 * functions or with fixed expectations. The small helpers build score cards and turn held dice
 * into faces, so that two holds of equal dice count as the same. The seeds and dice are fixed, so
 * the statistical checks come out the same from run to run.
 */
#include "core/players/computerplay.h"

#include "core/players/computergame.h"
#include "core/rules/dicesource.h"
#include "core/players/greedyplayer.h"
#include "core/rules/scoring.h"
#include "core/bestplay/spreadtable.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

using Held = std::array<bool, 5>;
using Scored = QList<std::pair<int, int>>; // category, score

// The metatypes let these types travel through QTest::addColumn and QFETCH. Held and Scored are
// aliases partly because a comma between template arguments would split the macro's single
// argument.
Q_DECLARE_METATYPE(Dice)
Q_DECLARE_METATYPE(Held)
Q_DECLARE_METATYPE(Scored)
Q_DECLARE_METATYPE(ComputerLevel)
Q_DECLARE_METATYPE(CardState)

namespace {

// Takes positions in the roll, 0 to 4, not faces. The index is not range checked, so a face of 5
// or 6 passed by mistake would write past the array.
Held heldAt(std::initializer_list<int> positions)
{
    Held held {};
    for (const int position : positions)
        held[position] = true;
    return held;
}

// How many dice of each face are held.
std::array<int, 7> heldFaces(const Dice &dice, const Held &held)
{
    // Indexed by the face itself, so slot 0 stays zero. Dice 6 2 6 3 6 held at 0, 2 and 4 give a 3
    // in slot 6, whichever order the sixes lie in.
    std::array<int, 7> faces {};
    for (int die = 0; die < 5; ++die) {
        if (held[die])
            ++faces[dice[die]];
    }
    return faces;
}

// A card with only these categories open.
CardState cardWithOpen(std::initializer_list<int> open, int upperTotal, int points)
{
    // Starts from a full card and clears one bit for each open category. The complement has all
    // bits set but that one, so the other categories stay used. The upper total and points are
    // taken as given and need not follow from any scores.
    CardState card { AllCategories, upperTotal, points };
    for (const int category : open)
        card.used &= CategorySet(~categoryBit(category));
    return card;
}

// The faces of the dice held, in rising order.
QList<int> facesHeld(const Dice &dice, const Held &held)
{
    // Sorting makes the result independent of which dice show the faces: 6 1 6 4 6 held at 0 and
    // 3, or at 3 and 4, gives 4 6 both times.
    QList<int> faces;
    for (int die = 0; die < 5; ++die) {
        if (held[die])
            faces << dice[die];
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

// Whether every face of `part` is in `whole` as often at least.
bool within(const QList<int> &part, const QList<int> &whole)
{
    // Each match is removed from a copy, so repeats count: 3 3 is not within 3 5, because the
    // second 3 finds nothing left. An empty part is within any list.
    QList<int> left = whole;
    for (const int face : part) {
        if (!left.removeOne(face))
            return false;
    }
    return true;
}

// Turns the solver's single run of category numbers, upper ones first, into the section and index
// the score card uses. The first lower category gets index 0 in its own section.
Category cardCategory(int category)
{
    return isUpperCategory(category) ? Category { Section::Upper, category }
                                     : Category { Section::Lower, category - UpperCategoryCount };
}

// A card with these categories scored, as the score card scores them.
PlayerRecord cardWith(const Scored &scored)
{
    // Scores are entered one by one through scoreCategory rather than written into the record, so
    // the marks for used categories and the totals are whatever the game's own scoring produces.
    PlayerRecord player;
    for (const auto &[category, score] : scored) {
        PotentialScores potential;
        const Category where = cardCategory(category);
        (where.section == Section::Upper ? potential.UpperValue : potential.LowerValue)[where.index] = score;
        scoreCategory(player, where, potential);
    }
    return player;
}

// Ones to Fives with three dice each (45): Sixes, Full House and Chance are open.
PlayerRecord threeCategoriesOpen()
{
    // The upper scores add up to 3 + 6 + 9 + 12 + 15 = 45, so three sixes (18) would bring the
    // section to exactly 63. That keeps the bonus in play for the choices made on this card.
    return cardWith({ { 0, 3 }, { 1, 6 }, { 2, 9 }, { 3, 12 }, { 4, 15 }, { lowerCategory(ThreeOfAKind), 20 },
        { lowerCategory(FourOfAKind), 0 }, { lowerCategory(Pendaro), 0 }, { lowerCategory(SmallStraight), 30 },
        { lowerCategory(LargeStraight), 40 } });
}

} // namespace

// Qt Test runs initTestCase first, then each test slot once for every row its _data slot of the
// same name adds. One object serves the whole run, so the tables below stay available from test to
// test.
class TestComputerPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void seatsComputersAfterThePeople_data();
    void seatsComputersAfterThePeople();
    void cardStateOfAPlayer_data();
    void cardStateOfAPlayer();
    void holdKeeping_data();
    void holdKeeping();
    void bestFollowsTheTable_data();
    void bestFollowsTheTable();
    void withoutTableHoldsTheCommonFaceAndScoresMostNow_data();
    void withoutTableHoldsTheCommonFaceAndScoresMostNow();
    void cardWithoutAdviceIsPlayedGreedily();
    void levelAveragesInItsBand_data();
    void levelAveragesInItsBand();
    void madeHandsAreKept_data();
    void madeHandsAreKept();
    void choicesRepeatWithTheSameSeed_data();
    void choicesRepeatWithTheSameSeed();
    void bestPlaysItsLastTurnsToWin_data();
    void bestPlaysItsLastTurnsToWin();
    void decidedGamesArePlayedForPoints_data();
    void decidedGamesArePlayedForPoints();
    void levelsChooseLikePeople_data();
    void levelsChooseLikePeople();

private:
    // Solved for the cards with at most three categories open, and whole.
    std::optional<StrategyTable> m_table;
    // Solved from the empty card, so it also advises on the first turn of a game, where m_table
    // has no answer. m_spread is computed from this table and is used together with it.
    std::optional<StrategyTable> m_wholeTable;
    std::optional<SpreadTable> m_spread;
};

void TestComputerPlay::initTestCase()
{
    // Starting the solver at the card with three categories open limits the work to that card and
    // those reached from it. A test can then show what happens on a card outside the table.
    StrategyOptions options;
    options.startUsed = cardState(threeCategoriesOpen()).used;
    m_table = computeStrategyTable(options);
    QVERIFY(m_table);
    m_wholeTable = computeStrategyTable();
    QVERIFY(m_wholeTable);
    // The spread table needs the finished whole table, so the check above must come first: it
    // leaves the function before an empty optional is read. When this slot fails, Qt Test runs
    // none of the tests, which is why they dereference the members without checking.
    m_spread = computeSpreadTable(*m_wholeTable);
    QVERIFY(m_spread);
}

void TestComputerPlay::seatsComputersAfterThePeople_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<int>("computers");
    QTest::addColumn<QStringList>("seated");

    QTest::newRow("one person, two computers") << 1 << 2 << QStringList { "Computer 1", "Computer 2" };
    QTest::newRow("none asked") << 3 << 0 << QStringList();
    QTest::newRow("nine computers fill the game")
        << 1 << 9
        << QStringList { "Computer 1", "Computer 2", "Computer 3", "Computer 4", "Computer 5", "Computer 6",
               "Computer 7", "Computer 8", "Computer 9" };
    // Eight people leave two of the ten places, so two of the five computers asked for are seated
    // and the rest are dropped without an error.
    QTest::newRow("stops at ten players") << 8 << 5 << QStringList { "Computer 1", "Computer 2" };
    QTest::newRow("ten people leave no room") << 10 << 3 << QStringList();
}

void TestComputerPlay::seatsComputersAfterThePeople()
{
    QFETCH(int, people);
    QFETCH(int, computers);
    QFETCH(QStringList, seated);

    GameState state;
    state.PlayerCount = people;
    // Players are numbered from 1, and all places are filled, including those beyond PlayerCount,
    // so that a computer seated there must have its old scores cleared.
    for (int i = 1; i <= MaxPlayers; ++i) {
        state.Players[i].Name = QStringLiteral("Player %1").arg(i);
        // Left over from an earlier game in the places after the people.
        state.Players[i].UpperUsed[0] = 1;
        state.Players[i].Total = 7;
    }

    // The return value is the number actually seated, which can be lower than the number asked
    // for. PlayerCount has to grow by that same number.
    QCOMPARE(addComputerPlayers(state, computers), seated.size());
    QCOMPARE(state.PlayerCount, people + seated.size());
    QVERIFY(state.PlayerCount <= MaxPlayers);
    for (int i = 1; i <= people; ++i) {
        QCOMPARE(state.Players[i].Name, QStringLiteral("Player %1").arg(i));
        QVERIFY(!state.Players[i].Computer);
    }
    for (int k = 0; k < seated.size(); ++k) {
        // The first computer sits directly after the last person: with one person, k = 0 gives
        // place 2. The names count the computers from 1, not the places.
        const PlayerRecord &computer = state.Players[people + 1 + k];
        QCOMPARE(computer.Name, seated[k]);
        QVERIFY(computer.Computer);
        // The extra parentheses keep the comma in the array type from being read by QCOMPARE as
        // another argument.
        QCOMPARE(computer.UpperUsed, (std::array<int, 7> {}));
        QCOMPARE(computer.Total, 0);
    }
}

void TestComputerPlay::cardStateOfAPlayer_data()
{
    QTest::addColumn<Scored>("scored");

    QTest::newRow("empty card") << Scored();
    QTest::newRow("a zero still uses the category") << Scored { { lowerCategory(Pendaro), 0 }, { 2, 9 } };
    // The six upper scores come to 3 + 6 + 9 + 12 + 15 + 18 = 63, the lowest total that earns the
    // bonus. The next row passes it, with 30 + 25 + 20 = 75, while three upper categories are
    // still open.
    QTest::newRow("upper bonus earned") << Scored { { 0, 3 }, { 1, 6 }, { 2, 9 }, { 3, 12 }, { 4, 15 }, { 5, 18 },
        { lowerCategory(Chance), 21 } };
    QTest::newRow("upper total past the bonus")
        << Scored { { 5, 30 }, { 4, 25 }, { 3, 20 }, { lowerCategory(FullHouse), 25 } };
}

void TestComputerPlay::cardStateOfAPlayer()
{
    QFETCH(Scored, scored);

    // The card as the windows keep it reads as the card the solver's own scoring builds.
    CardState expected;
    for (const auto &[category, score] : scored)
        expected = afterScoring(expected, category, score);
    // One card is built by the game's scoring and then converted, the other by the solver's own
    // steps. If they differed, a computer would look up its advice under the wrong card.
    const CardState card = cardState(cardWith(scored));
    QCOMPARE(card.used, expected.used);
    QCOMPARE(card.upperTotal, expected.upperTotal);
    QCOMPARE(card.points, expected.points);
}

void TestComputerPlay::holdKeeping_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<Held>("wanted");
    QTest::addColumn<Held>("heldNow");
    QTest::addColumn<Held>("held");

    QTest::newRow("nothing held: as wanted")
        << Dice { 3, 3, 5, 3, 1 } << heldAt({ 0, 1, 3 }) << Held {} << heldAt({ 0, 1, 3 });
    // Two 3s are wanted, at 0 and 1, but the 3 at position 3 is already held. It counts as one of
    // the two, and one more is added from the front, giving 0 and 3.
    QTest::newRow("a held die of a kept face stays held")
        << Dice { 3, 3, 5, 3, 1 } << heldAt({ 0, 1 }) << heldAt({ 3 }) << heldAt({ 0, 3 });
    QTest::newRow("held dice of a face let go are freed")
        << Dice { 2, 2, 6, 6, 6 } << heldAt({ 2, 3, 4 }) << heldAt({ 0, 1 }) << heldAt({ 2, 3, 4 });
    // One 4 is wanted and two are held, so one must be let go. The held die at 1 stays, even
    // though the wanted hold names the die at 0.
    QTest::newRow("more held than kept") << Dice { 4, 4, 4, 1, 2 } << heldAt({ 0 }) << heldAt({ 1, 2 })
                                         << heldAt({ 1 });
    QTest::newRow("nothing kept") << Dice { 4, 4, 4, 1, 2 } << Held {} << heldAt({ 0, 1, 2, 3, 4 }) << Held {};
}

void TestComputerPlay::holdKeeping()
{
    QFETCH(Dice, dice);
    QFETCH(Held, wanted);
    QFETCH(Held, heldNow);
    QFETCH(Held, held);

    // The leading :: is needed because this test slot has the same name as the free function and
    // would hide it.
    QCOMPARE(::holdKeeping(dice, wanted, heldNow), held);
}

void TestComputerPlay::bestFollowsTheTable_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("rollNumber");
    QTest::addColumn<Held>("heldNow");

    QTest::newRow("first roll, three sixes") << Dice { 6, 2, 6, 3, 6 } << 1 << Held {};
    QTest::newRow("first roll, a full house") << Dice { 2, 5, 2, 5, 2 } << 1 << Held {};
    QTest::newRow("second roll, sixes held") << Dice { 6, 6, 1, 6, 4 } << 2 << heldAt({ 0, 1 });
    QTest::newRow("second roll, low dice held") << Dice { 1, 1, 6, 2, 6 } << 2 << heldAt({ 0, 1, 3 });
    // With four equal dice it matters which one is let go: the 3 at position 3 is already held, so
    // it has to be among those kept.
    QTest::newRow("second roll, three of four threes kept") << Dice { 3, 3, 3, 3, 4 } << 2 << heldAt({ 3 });
    QTest::newRow("second roll, five sixes") << Dice { 6, 6, 6, 6, 6 } << 2 << heldAt({ 0, 1, 2 });
}

void TestComputerPlay::bestFollowsTheTable()
{
    QFETCH(Dice, dice);
    QFETCH(int, rollNumber);
    QFETCH(Held, heldNow);

    const PlayerRecord player = threeCategoriesOpen();
    ComputerTurn turn(player, &*m_table);
    QVERIFY(turn.followsTable());
    // The expected plan is taken from the table for the same card, so the test checks that the
    // turn passes the table's advice on, not that the advice itself is good.
    const TurnPlan plan = m_table->turnPlan(cardState(player));

    const HoldChoice best = plan.bestHold(dice, rollNumber);
    const HoldChoice hold = turn.hold(dice, rollNumber, heldNow);
    QCOMPARE(hold.scoreNow, best.scoreNow);
    if (!best.scoreNow) {
        // The faces the table keeps, with the dice held already kept where they show one.
        QCOMPARE(heldFaces(dice, hold.held), heldFaces(dice, best.held));
        const std::array<int, 7> kept = heldFaces(dice, best.held);
        // For each face, the number of dice held both before and after must be the smaller of what
        // was held and what the table keeps. With 1 1 2 held, a plan keeping just the sixes asks
        // for min(0, 2) ones and min(0, 1) twos, so all three are freed. A plan keeping one held 1
        // would leave exactly one of the pair in place.
        const std::array<int, 7> before = heldFaces(dice, heldNow);
        std::array<bool, 5> stayed {};
        for (int die = 0; die < 5; ++die)
            stayed[die] = heldNow[die] && hold.held[die];
        const std::array<int, 7> stayedFaces = heldFaces(dice, stayed);
        for (int face = 1; face <= 6; ++face)
            QCOMPARE(stayedFaces[face], std::min(kept[face], before[face]));
    }
    QCOMPARE(turn.category(dice), plan.bestCategory(dice).category);
}

void TestComputerPlay::withoutTableHoldsTheCommonFaceAndScoresMostNow_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<Held>("heldNow");
    QTest::addColumn<Held>("held");
    QTest::addColumn<bool>("scoreNow");
    QTest::addColumn<int>("category"); // on the card with Sixes, Full House and Chance open

    // Sixes and Full House are worth 0 on these dice, so Chance with 2 + 5 + 5 + 1 + 5 = 18 gives
    // the most now.
    QTest::newRow("three fives") << Dice { 2, 5, 5, 1, 5 } << Held {} << heldAt({ 1, 2, 4 }) << false
                                 << lowerCategory(Chance);
    // The hold goes by the commonest face, so the pair of 4s is freed although the full house is
    // already made. The category choice still sees it: 25 for Full House beats 17 for Chance.
    QTest::newRow("full house") << Dice { 3, 3, 4, 4, 3 } << heldAt({ 2, 3 }) << heldAt({ 0, 1, 4 }) << false
                                << lowerCategory(FullHouse);
    // Sixes and Chance would each give 30 here, and the row settles that tie on Sixes. Scoring at
    // once is expected although two rolls are left.
    QTest::newRow("five of a face is scored at once")
        << Dice { 6, 6, 6, 6, 6 } << heldAt({ 0 }) << heldAt({ 0, 1, 2, 3, 4 }) << true << upperCategory(5);
}

void TestComputerPlay::withoutTableHoldsTheCommonFaceAndScoresMostNow()
{
    QFETCH(Dice, dice);
    QFETCH(Held, heldNow);
    QFETCH(Held, held);
    QFETCH(bool, scoreNow);
    QFETCH(int, category);

    // A null table is a permitted argument and puts the turn into greedy play, whatever level is
    // given.
    ComputerTurn turn(threeCategoriesOpen(), nullptr, ComputerLevel::Casual, 1);
    QVERIFY(!turn.followsTable());
    const HoldChoice hold = turn.hold(dice, 1, heldNow);
    QCOMPARE(hold.held, held);
    QCOMPARE(hold.scoreNow, scoreNow);
    QCOMPARE(turn.category(dice), category);
}

void TestComputerPlay::cardWithoutAdviceIsPlayedGreedily()
{
    // The table was solved only for cards with at most three categories open.
    const PlayerRecord empty;
    // A table is passed here, yet followsTable must be false, because the turn has to notice that
    // the table holds no advice for this card. Without that fallback it would choose from values
    // that were never solved.
    ComputerTurn turn(empty, &*m_table);
    QVERIFY(!turn.followsTable());
    const Dice dice { 4, 2, 4, 1, 3 };
    QCOMPARE(turn.hold(dice, 1, {}).held, greedyHold(dice));
    // The 0 is the empty set of used categories, matching the empty card above, so all categories
    // are open to the greedy choice.
    QCOMPARE(turn.category(dice), greedyCategory(0, dice));
}

void TestComputerPlay::levelAveragesInItsBand_data()
{
    QTest::addColumn<ComputerLevel>("level");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");

    // A few hundred games put the average within about 2.5 points (one standard error) of
    // the level's own: bands of 5 standard errors each side that do not overlap.
    QTest::newRow("beginner") << ComputerLevel::Beginner << 168.0 << 192.0;
    QTest::newRow("casual") << ComputerLevel::Casual << 193.0 << 212.0;
    QTest::newRow("strong") << ComputerLevel::Strong << 218.0 << 242.0;
    QTest::newRow("best") << ComputerLevel::Best << 234.0 << 258.0;
}

void TestComputerPlay::levelAveragesInItsBand()
{
    QFETCH(ComputerLevel, level);
    QFETCH(double, lowest);
    QFETCH(double, highest);

    constexpr int Games = 250;
    // One generator runs through all the games, so each game continues the stream where the last
    // one ended. Creating it inside the loop would repeat the same dice 250 times.
    SeededDice dice(17);
    double totals = 0.0;
    double lost = 0.0;
    for (int game = 0; game < Games; ++game) {
        // The list holds one level, so the game has a single seat. The return type of the lambda
        // is spelled out as a reference, so that the game draws from the shared generator itself.
        const std::vector<SeatOutcome> outcome
            = playComputerGame(*m_wholeTable, { level }, [&dice](int, int) -> DiceSource & { return dice; });
        QCOMPARE(outcome.size(), std::size_t(1));
        totals += outcome.front().total;
        lost += outcome.front().lost;
        // A loss is measured against the best choice, so it cannot be negative. A value below zero
        // would mean that a choice was valued higher than the best one.
        QVERIFY(outcome.front().lost >= 0.0);
    }
    // The later check ties this average to the losses. If best play from an empty card were worth
    // 246 and the level gave up 44 a game, about 202 would be expected, and averages between 190
    // and 214 would pass.
    const double average = totals / Games;
    QVERIFY2(average >= lowest && average <= highest, qPrintable(QString::number(average)));
    // What the decisions gave up is what the total falls short of best play, give or take
    // the luck of the dice.
    if (level == ComputerLevel::Best)
        QCOMPARE(lost, 0.0);
    else
        QVERIFY2(std::abs(m_wholeTable->stateValue(0, 0) - lost / Games - average) < 12.0,
            qPrintable(QString::number(lost / Games)));
}

void TestComputerPlay::madeHandsAreKept_data()
{
    QTest::addColumn<Scored>("card");
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("rollNumber");
    QTest::addColumn<int>("category");

    const Scored empty;
    // Seven categories used, the bonus still within reach.
    const Scored lateCard { { 0, 3 }, { 1, 6 }, { 2, 9 }, { 3, 12 }, { lowerCategory(Chance), 22 },
        { lowerCategory(Pendaro), 0 }, { lowerCategory(FourOfAKind), 0 } };
    const int large = lowerCategory(LargeStraight);
    const int small = lowerCategory(SmallStraight);
    const int fullHouse = lowerCategory(FullHouse);
    QTest::newRow("large straight, first roll of the game") << empty << Dice { 3, 1, 5, 2, 4 } << 1 << large;
    QTest::newRow("large straight, second roll, late") << lateCard << Dice { 6, 2, 3, 4, 5 } << 2 << large;
    QTest::newRow("large straight, last roll") << empty << Dice { 2, 3, 4, 5, 6 } << 3 << large;
    // With Large Straight already used, rolling the 6 again in the hope of a 5 can gain nothing in
    // that category, so the small straight is the hand to score.
    QTest::newRow("small straight, late")
        << lateCard + Scored { { lowerCategory(LargeStraight), 40 } } << Dice { 1, 2, 3, 4, 6 } << 1 << small;
    QTest::newRow("small straight, last roll") << empty << Dice { 4, 3, 6, 5, 3 } << 3 << small;
    QTest::newRow("full house of low faces, first roll of the game")
        << empty << Dice { 1, 2, 1, 2, 1 } << 1 << fullHouse;
    QTest::newRow("full house, late") << lateCard << Dice { 4, 2, 4, 2, 4 } << 2 << fullHouse;
    QTest::newRow("full house, last roll") << lateCard << Dice { 5, 3, 5, 3, 3 } << 3 << fullHouse;
}

void TestComputerPlay::madeHandsAreKept()
{
    QFETCH(Scored, card);
    QFETCH(Dice, dice);
    QFETCH(int, rollNumber);
    QFETCH(int, category);

    const PlayerRecord player = cardWith(card);
    // The table is asked first, so a row whose hand is not really the best choice fails here and
    // is not blamed on the levels below.
    const TurnPlan plan = m_wholeTable->turnPlan(cardState(player));
    // Best play scores the hand where it is made.
    QCOMPARE(plan.bestCategory(dice).category, category);
    // There is no hold to choose after the last roll, so the plan is asked for one just while
    // rolls remain.
    if (rollNumber < RollsPerTurn)
        QVERIFY(plan.bestHold(dice, rollNumber).scoreNow);

    // The weaker levels choose partly by chance, so one trial would prove little. Each trial takes
    // its number as the seed, which varies the choices and still lets a failing trial be repeated.
    constexpr int Trials = 300;
    for (const ComputerLevel level : ComputerLevels) {
        int kept = 0;
        for (int trial = 0; trial < Trials; ++trial) {
            ComputerTurn turn(player, &*m_wholeTable, level, std::uint64_t(trial));
            // On the last roll the || stops before hold is called, since the turn has to score
            // anyway. On earlier rolls the hand counts as kept if the turn scores at once and then
            // picks the expected category.
            const bool scoredNow = rollNumber == RollsPerTurn || turn.hold(dice, rollNumber, {}).scoreNow;
            kept += scoredNow && turn.category(dice) == category;
        }
        QVERIFY2(kept == Trials, qPrintable(computerLevelName(level) + QStringLiteral(": %1").arg(kept)));
    }
}

void TestComputerPlay::choicesRepeatWithTheSameSeed_data()
{
    QTest::addColumn<ComputerLevel>("level");
    QTest::addColumn<bool>("strays"); // whether it takes another choice than the best now and then

    QTest::newRow("beginner") << ComputerLevel::Beginner << true;
    QTest::newRow("casual") << ComputerLevel::Casual << true;
    QTest::newRow("strong") << ComputerLevel::Strong << true;
    QTest::newRow("best") << ComputerLevel::Best << false;
}

void TestComputerPlay::choicesRepeatWithTheSameSeed()
{
    QFETCH(ComputerLevel, level);
    QFETCH(bool, strays);

    // Many rolls of the first turn of a game, each asked of turns with the same seed.
    const CardState empty;
    // The first two turns share a seed and must stay in step through the same calls in the same
    // order. The third differs in its seed alone, so any difference in its holds comes from there.
    ComputerTurn first(empty, &*m_wholeTable, level, 99);
    ComputerTurn again(empty, &*m_wholeTable, level, 99);
    ComputerTurn other(empty, &*m_wholeTable, level, 100);
    SeededDice dice(5);
    // The results are gathered over all the rolls, because on a single roll two seeds may well
    // agree, or a straying level may happen to take the best choice.
    bool otherDiffers = false;
    int notBest = 0;
    for (int roll = 0; roll < 200; ++roll) {
        Dice faces {};
        for (int &face : faces)
            face = dieFace(dice.next());
        const HoldChoice choice = first.hold(faces, 1, {});
        QCOMPARE(again.hold(faces, 1, {}).held, choice.held);
        // lastLoss tells of the latest choice, so it is read after the hold and again after the
        // category, before the next call replaces it.
        QCOMPARE(first.lastLoss(), again.lastLoss());
        otherDiffers = otherDiffers || other.hold(faces, 1, {}).held != choice.held;
        notBest += first.lastLoss() > 0.0;

        QCOMPARE(first.category(faces), again.category(faces));
        notBest += first.lastLoss() > 0.0;
    }
    // Both counts must match the column in either direction: a level that strays has to show it
    // within these 200 rolls, and Best may neither depend on its seed nor lose a fraction of a
    // point.
    QCOMPARE(otherDiffers, strays);
    QCOMPARE(notBest > 0, strays);

    // A whole game with the same dice plays the same.
    const auto play = [&] {
        // The generator is created inside the lambda, so both calls start from the same first
        // roll. Within one game the two seats draw from it in turn.
        SeededDice gameDice(23);
        return playComputerGame(
            *m_wholeTable, { level, level }, [&gameDice](int, int) -> DiceSource & { return gameDice; });
    };
    const std::vector<SeatOutcome> once = play();
    const std::vector<SeatOutcome> twice = play();
    for (std::size_t seat = 0; seat < once.size(); ++seat) {
        QCOMPARE(once[seat].total, twice[seat].total);
        QCOMPARE(once[seat].lost, twice[seat].lost);
    }
}

void TestComputerPlay::bestPlaysItsLastTurnsToWin_data()
{
    QTest::addColumn<ComputerLevel>("level");
    QTest::addColumn<CardState>("card");
    QTest::addColumn<QList<int>>("others"); // the others' final totals
    QTest::addColumn<bool>("toWin");

    // Chance alone left, 23 on the dice with one roll left: 28 behind, best play's 6 6 6 4
    // cannot win, 6 6 6 can (hand-checked in tst_winplay).
    const CardState chanceLeft { CategorySet(AllCategories & ~categoryBit(lowerCategory(Chance))), 63, 200 };
    QTest::newRow("best, 28 behind") << ComputerLevel::Best << chanceLeft << QList<int> { 228 } << true;
    // This row and the next hold the same opponents in opposite order, so taking just the first or
    // the last of them as the one to beat would fail one of the two.
    QTest::newRow("best, 28 behind the stronger of two")
        << ComputerLevel::Best << chanceLeft << QList<int> { 150, 228 } << true;
    QTest::newRow("best, the stronger of two first")
        << ComputerLevel::Best << chanceLeft << QList<int> { 228, 150 } << true;
    QTest::newRow("best alone") << ComputerLevel::Best << chanceLeft << QList<int> {} << false;
    QTest::newRow("strong") << ComputerLevel::Strong << chanceLeft << QList<int> { 228 } << false;
    // The upper section done: the seven lower categories left.
    const CardState sevenLeft { CategorySet((1u << UpperCategoryCount) - 1), 30, 30 };
    // The set has the lowest UpperCategoryCount bits on, which marks the upper categories as used.
    // With this many turns left, even Best is expected to play for points although it has an
    // opponent.
    QTest::newRow("best, seven turns left") << ComputerLevel::Best << sevenLeft << QList<int> { 228 } << false;
}

void TestComputerPlay::bestPlaysItsLastTurnsToWin()
{
    QFETCH(ComputerLevel, level);
    QFETCH(CardState, card);
    QFETCH(QList<int>, others);
    QFETCH(bool, toWin);

    std::vector<CardState> cards;
    // A full card has no turns left, so each opponent's points are final and the turn has a fixed
    // total to beat.
    for (const int total : others)
        cards.push_back({ AllCategories, 63, total });
    ComputerTurn turn(card, &*m_wholeTable, level, 7);
    // This has to come before hold, since it decides whether the choices that follow aim at
    // winning or at points. It may be called for any level; playsToWin tells whether it took
    // effect.
    turn.playToWin(*m_wholeTable, *m_spread, cards);
    QCOMPARE(turn.playsToWin(), toWin);
    if (level != ComputerLevel::Best)
        return;

    // Holding 6 6 6 4 gives 22 and at most 28 with the last die, a tie with 228. Holding 6 6 6
    // gives 18 and can reach 29 or 30. On average they bring 22 + 3.5 = 25.5 and 18 + 7 = 25,
    // which is the half point lost below.
    const Dice dice { 6, 1, 6, 4, 6 };
    const HoldChoice hold = turn.hold(dice, 2, heldAt({ 0, 2 }));
    const HoldChoice forPoints = m_wholeTable->turnPlan(card).bestHold(dice, 2);
    if (toWin) {
        QCOMPARE(heldFaces(dice, hold.held), heldFaces(dice, heldAt({ 0, 2, 4 })));
        // Holding 6 6 6 4 averages half a point more.
        QCOMPARE(turn.lastLoss(), 0.5);
    } else {
        QCOMPARE(heldFaces(dice, hold.held), heldFaces(dice, forPoints.held));
        // The tolerance of QCOMPARE for doubles is relative, so against 0.0 it allows none: the
        // loss has to be exactly zero.
        QCOMPARE(turn.lastLoss(), 0.0);
    }
}

void TestComputerPlay::decidedGamesArePlayedForPoints_data()
{
    QTest::addColumn<CardState>("card");
    QTest::addColumn<CardState>("other");
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("rollNumber"); // 3 for the category at the turn's end
    QTest::addColumn<bool>("toWin");

    const int house = lowerCategory(FullHouse);
    const int chance = lowerCategory(Chance);
    // With 279 points already, this card is ahead of the 220 + 30 = 250 the other can reach,
    // whatever either rolls. Winning no longer tells the choices apart, so points have to.
    const CardState houseAndChance = cardWithOpen({ house, chance }, 63, 279);
    // The other card can reach 250 at most: Chance 15 leaves a full house to come, worth more
    // than the Chance that Full House 0 would leave.
    const CardState reaches250 = cardWithOpen({ chance }, 63, 220);
    QTest::newRow("won: Chance 15 rather than Full House 0")
        << houseAndChance << reaches250 << Dice { 4, 3, 4, 1, 3 } << 3 << false;
    QTest::newRow("won: the hold for points") << houseAndChance << reaches250 << Dice { 4, 3, 4, 1, 3 } << 1 << false;
    // The most this card can still add is 25 for Full House and 30 for Chance, which makes 255,
    // one short of the 256 already on the other card.
    QTest::newRow("lost: the other card ahead of the most it can reach")
        << cardWithOpen({ house, chance }, 63, 200) << cardWithOpen({}, 63, 256) << Dice { 4, 3, 4, 1, 3 } << 3
        << false;
    // One good Chance brings the other card to 249 + 30 = 279, level with the points this card has
    // now. Equality is enough for the game to count as undecided.
    QTest::newRow("a tie within reach: played to win")
        << houseAndChance << cardWithOpen({ chance }, 63, 249) << Dice { 4, 3, 4, 1, 3 } << 3 << true;
}

void TestComputerPlay::decidedGamesArePlayedForPoints()
{
    QFETCH(CardState, card);
    QFETCH(CardState, other);
    QFETCH(Dice, dice);
    QFETCH(int, rollNumber);
    QFETCH(bool, toWin);

    ComputerTurn turn(card, &*m_wholeTable, ComputerLevel::Best, 3);
    turn.playToWin(*m_wholeTable, *m_spread, { other });
    QCOMPARE(turn.playsToWin(), toWin);
    // The plan comes straight from the table and knows nothing of the opponent, so it shows what
    // pure play for points would choose.
    const TurnPlan forPoints = m_wholeTable->turnPlan(card);
    if (rollNumber < RollsPerTurn) {
        const HoldChoice hold = turn.hold(dice, rollNumber, {});
        const HoldChoice best = forPoints.bestHold(dice, rollNumber);
        QCOMPARE(hold.scoreNow, best.scoreNow);
        // The sorted faces are compared rather than the positions, because the turn may keep a
        // different die showing the same face.
        QCOMPARE(facesHeld(dice, hold.held), facesHeld(dice, best.held));
    } else if (!toWin) {
        QCOMPARE(turn.category(dice), forPoints.bestCategory(dice).category);
    }
    QCOMPARE(turn.lastLoss(), 0.0);
}

void TestComputerPlay::levelsChooseLikePeople_data()
{
    QTest::addColumn<CardState>("card");
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("rollNumber");
    // The held dice are all of mustHold and some of mayHold, nothing else; scoring now is
    // allowed where mayScoreNow.
    QTest::addColumn<QList<int>>("mustHold");
    QTest::addColumn<QList<int>>("mayHold");
    QTest::addColumn<bool>("mayScoreNow");

    const int threes = upperCategory(2);
    const int fives = upperCategory(4);
    QTest::newRow("only Threes: the 3 held, the 5 rolled")
        << cardWithOpen({ threes }, 40, 200) << Dice { 5, 3, 1, 2, 6 } << 2 << QList<int> { 3 } << QList<int> {}
        << false;
    QTest::newRow("only Threes: two 3s held, no score with a roll left")
        << cardWithOpen({ threes }, 50, 200) << Dice { 1, 3, 3, 5, 2 } << 2 << QList<int> { 3, 3 } << QList<int> {}
        << false;
    // The 3 and the 5 each fit an open category, so holding either, both or neither is accepted.
    // The 1s and the 2 fit none and must be rolled again.
    QTest::newRow("Threes and Fives: no 1 or 2 held")
        << cardWithOpen({ threes, fives }, 40, 200) << Dice { 3, 5, 1, 1, 2 } << 1 << QList<int> {}
        << QList<int> { 3, 5 } << false;
    // All five dice are listed as allowed, so the hold itself is not judged. The row checks just
    // that no level gives up its remaining rolls for a category these dice do not fill.
    QTest::newRow("only Four of a Kind: never scored with a roll left")
        << cardWithOpen({ lowerCategory(FourOfAKind) }, 63, 250) << Dice { 3, 6, 5, 3, 4 } << 1 << QList<int> {}
        << QList<int> { 3, 3, 4, 5, 6 } << false;
    QTest::newRow("only Pendaro: one face held")
        << cardWithOpen({ lowerCategory(Pendaro) }, 63, 250) << Dice { 2, 2, 2, 5, 5 } << 1 << QList<int> { 2, 2, 2 }
        << QList<int> {} << false;
    QTest::newRow("only Full House: both pairs")
        << cardWithOpen({ lowerCategory(FullHouse) }, 63, 250) << Dice { 2, 5, 6, 2, 5 } << 1
        << QList<int> { 2, 2, 5, 5 } << QList<int> {} << false;
    // The 5 is listed once although two were rolled, so a hold with both fails: the second 5
    // cannot be part of a straight.
    QTest::newRow("only Large Straight: no face twice")
        << cardWithOpen({ lowerCategory(LargeStraight) }, 63, 250) << Dice { 2, 3, 5, 5, 4 } << 2 << QList<int> {}
        << QList<int> { 2, 3, 4, 5 } << false;
    // A die rolled again averages 3.5, so the 6 is worth keeping and the 1 is not. The 2 and the
    // 3s lie near enough to that average for a level to hold them, and scoring at once is accepted
    // too.
    QTest::newRow("only Chance: the 6 held, not the 1") << cardWithOpen({ lowerCategory(Chance) }, 63, 250)
                                                        << Dice { 1, 6, 2, 3, 3 } << 2 << QList<int> { 6 }
                                                        << QList<int> { 3, 3, 2 } << true;
}

void TestComputerPlay::levelsChooseLikePeople()
{
    QFETCH(CardState, card);
    QFETCH(Dice, dice);
    QFETCH(int, rollNumber);
    QFETCH(QList<int>, mustHold);
    QFETCH(QList<int>, mayHold);
    QFETCH(bool, mayScoreNow);

    constexpr int Trials = 300;
    for (const ComputerLevel level : ComputerLevels) {
        for (int trial = 0; trial < Trials; ++trial) {
            // Each trial gets a new turn with its own seed, so no choice depends on an earlier
            // trial, and the rule must hold for each level in all 300.
            ComputerTurn turn(card, &*m_wholeTable, level, std::uint64_t(trial));
            const HoldChoice hold = turn.hold(dice, rollNumber, {});
            const QList<int> held = facesHeld(dice, hold.held);
            const QString what = computerLevelName(level) + QStringLiteral(": held ")
                + (hold.scoreNow ? QStringLiteral("all, scoring now") : QString());
            QVERIFY2(!hold.scoreNow || mayScoreNow, qPrintable(what));
            // Whether scoring was allowed has been checked by now. The held dice say nothing more
            // once the turn stops rolling, so the lists are not applied to them.
            if (hold.scoreNow)
                continue;
            // The hold must lie between two limits, repeats included. With 3 required and nothing
            // optional, holding nothing fails the first test and holding 3 5 fails the second. In
            // the message, value() gives 0 past the end of the list, so zeros stand for dice not
            // held.
            QVERIFY2(within(mustHold, held) && within(held, mustHold + mayHold),
                qPrintable(what + QStringLiteral("%1 %2 %3 %4 %5").arg(held.value(0)).arg(held.value(1))
                                      .arg(held.value(2)).arg(held.value(3)).arg(held.value(4))));
        }
    }
}

// No windows are needed, so the tests run under a plain core application. The moc output is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestComputerPlay)
#include "tst_computerplay.moc"
