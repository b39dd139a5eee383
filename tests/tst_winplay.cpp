#include "core/bestplay/winplay.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using Faces = QList<int>;

Q_DECLARE_METATYPE(CardState)
Q_DECLARE_METATYPE(Dice)

namespace {

constexpr int ChanceCategory = UpperCategoryCount + Chance;
constexpr int PendaroCategory = UpperCategoryCount + Pendaro;
constexpr int OnesCategory = 0;

CardState cardWithOpen(std::initializer_list<int> open, int upperTotal, int points)
{
    CardState card { AllCategories, upperTotal, points };
    for (const int category : open)
        card.used &= CategorySet(~categoryBit(category));
    return card;
}

// The faces of the dice held, in rising order.
Faces heldFaces(const Dice &dice, const std::array<bool, 5> &held)
{
    Faces faces;
    for (int die = 0; die < 5; ++die) {
        if (held[die])
            faces << dice[die];
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

} // namespace

// Best play to win against a rival: the last turns worked out by hand.
class TestWinPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void winningDiffersFromAveraging_data();
    void winningDiffersFromAveraging();
    void decidedGamesArePlayedForPoints_data();
    void decidedGamesArePlayedForPoints();
    void lastTurnChanceIsExact();
    void lastTwoTurnsAreExact_data();
    void lastTwoTurnsAreExact();
    void rivalSpreadsAroundItsExpectedTotal();
    void gamesDecidedWhateverTheDice_data();
    void gamesDecidedWhateverTheDice();

private:
    TotalChances chancesOf(const CardState &card) const { return finalTotalChances(*m_table, *m_spread, card); }

    // Solved for the cards on which at most Ones, Pendaro and Chance are open.
    std::optional<StrategyTable> m_table;
    std::optional<SpreadTable> m_spread;
};

void TestWinPlay::initTestCase()
{
    StrategyOptions options;
    options.startUsed = cardWithOpen({ OnesCategory, PendaroCategory, ChanceCategory }, 0, 0).used;
    m_table = computeStrategyTable(options);
    QVERIFY(m_table);
    m_spread = computeSpreadTable(*m_table, options);
    QVERIFY(m_spread);
}

void TestWinPlay::winningDiffersFromAveraging_data()
{
    QTest::addColumn<CardState>("card");
    QTest::addColumn<CardState>("rival");
    QTest::addColumn<Dice>("dice");
    // 1 or 2 for a hold, 3 for the category at the turn's end.
    QTest::addColumn<int>("rollNumber");
    QTest::addColumn<Faces>("held");
    QTest::addColumn<int>("category");
    // The chance of winning of the choice; not a number where it is not worked out here.
    QTest::addColumn<double>("chance");

    const CardState chanceLeft = cardWithOpen({ ChanceCategory }, 63, 200);
    // 23 on the dice, 28 needed to tie. Holding 6 6 6 4, a six ties and nothing wins: 1/12.
    // Holding 6 6 6, two dice of 11 or 12 win (3/36) and of 10 tie (3/36): 4.5/36.
    QTest::newRow("last turn, only Chance left, behind by 28: roll the four again")
        << chanceLeft << cardWithOpen({}, 63, 228) << Dice { 6, 1, 6, 4, 6 } << 2 << Faces { 6, 6, 6 } << -1
        << 4.5 / 36;

    // Ones can earn the bonus (three ones, 38 points), best play's reason to keep it, but
    // not 45: only Pendaro, on the last turn, can win. Scoring 0 in Ones keeps it open.
    const double pendaroInATurn = 1.0 - [this] {
        const CardState pendaroLeft = cardWithOpen({ PendaroCategory }, 60, 200);
        return chancesOf(pendaroLeft)[200];
    }();
    QTest::newRow("behind by 45 with only Pendaro and Ones open: give up Ones")
        << cardWithOpen({ OnesCategory, PendaroCategory }, 60, 200) << cardWithOpen({}, 63, 245)
        << Dice { 6, 6, 2, 6, 6 } << 3 << Faces {} << OnesCategory << pendaroInATurn;

    // The rival's last turn may bring 50 with Pendaro: 21 or more on Chance wins whatever it
    // rolls, so the four is kept for safety where best play keeps only the five.
    QTest::newRow("last turn, ahead by 30 with only Chance left, the rival's Pendaro open: keep 4 and 5")
        << chanceLeft << cardWithOpen({ PendaroCategory }, 63, 170) << Dice { 1, 4, 1, 5, 1 } << 1 << Faces { 4, 5 }
        << -1 << qQNaN();
}

void TestWinPlay::winningDiffersFromAveraging()
{
    QFETCH(CardState, card);
    QFETCH(CardState, rival);
    QFETCH(Dice, dice);
    QFETCH(int, rollNumber);
    QFETCH(Faces, held);
    QFETCH(int, category);
    QFETCH(double, chance);

    const WinPlan plan(*m_table, *m_spread, card, chancesOf(rival));
    QVERIFY(plan.isValid());
    const TurnPlan averaging = m_table->turnPlan(card);
    double chosen = 0.0;
    if (rollNumber <= 2) {
        const WinHold best = plan.holdChoices(dice, rollNumber).front();
        QVERIFY(!best.scoreNow);
        QCOMPARE(heldFaces(dice, best.held), held);
        const HoldChoice forPoints = averaging.bestHold(dice, rollNumber);
        QVERIFY(forPoints.scoreNow || heldFaces(dice, forPoints.held) != held);
        QVERIFY(best.expectedTotal < forPoints.expectedTotal);
        chosen = best.winChance;
    } else {
        const WinCategory best = plan.categoryChoices(dice).front();
        QCOMPARE(best.category, category);
        QVERIFY(best.expectedTotal < averaging.bestCategory(dice).expectedTotal);
        chosen = best.winChance;
    }
    if (!std::isnan(chance))
        QVERIFY2(std::abs(chosen - chance) < 1e-12, qPrintable(QString::number(chosen, 'g', 15)));
}

void TestWinPlay::decidedGamesArePlayedForPoints_data()
{
    QTest::addColumn<int>("rivalTotal");

    QTest::newRow("won whatever the dice") << 100;
    QTest::newRow("lost whatever the dice") << 300;
}

void TestWinPlay::decidedGamesArePlayedForPoints()
{
    QFETCH(int, rivalTotal);

    const CardState card = cardWithOpen({ OnesCategory, ChanceCategory }, 60, 200);
    const WinPlan plan(*m_table, *m_spread, card, chancesOf(cardWithOpen({}, 63, rivalTotal)));
    const TurnPlan averaging = m_table->turnPlan(card);
    const double sure = rivalTotal < 200 ? 1.0 : 0.0;
    QCOMPARE(plan.winChance(), sure);
    for (const Dice &dice : { Dice { 1, 1, 3, 5, 6 }, Dice { 6, 6, 6, 2, 1 }, Dice { 1, 1, 1, 1, 6 } }) {
        for (int rollNumber = 1; rollNumber <= 2; ++rollNumber) {
            const WinHold best = plan.holdChoices(dice, rollNumber).front();
            const HoldChoice forPoints = averaging.bestHold(dice, rollNumber);
            QCOMPARE(best.winChance, sure);
            QCOMPARE(best.scoreNow, forPoints.scoreNow);
            QCOMPARE(heldFaces(dice, best.held), heldFaces(dice, forPoints.held));
        }
        QCOMPARE(plan.categoryChoices(dice).front().category, averaging.bestCategory(dice).category);
    }
}

void TestWinPlay::lastTurnChanceIsExact()
{
    // With only Pendaro left and 30 behind, winning is rolling five of a kind, as best play
    // tries to: both ways of working the turn out agree.
    const CardState card = cardWithOpen({ PendaroCategory }, 63, 200);
    const WinPlan plan(*m_table, *m_spread, card, chancesOf(cardWithOpen({}, 63, 230)));
    const TotalChances own = chancesOf(card);
    QCOMPARE(own[200] + own[250], 1.0);
    QVERIFY(std::abs(plan.winChance() - own[250]) < 1e-12);
    // Best play's own figure: 50 points times the chance.
    QVERIFY(std::abs(m_table->stateValue(card.used, card.upperTotal) - 50 * own[250]) < 1e-12);
    QVERIFY(own[250] > 0.04 && own[250] < 0.05);
}

void TestWinPlay::lastTwoTurnsAreExact_data()
{
    QTest::addColumn<CardState>("card");

    QTest::newRow("Ones and Chance, the bonus within reach") << cardWithOpen({ OnesCategory, ChanceCategory }, 60, 180);
    QTest::newRow("Ones and Chance, the bonus out of reach") << cardWithOpen({ OnesCategory, ChanceCategory }, 50, 180);
    QTest::newRow("Pendaro and Chance") << cardWithOpen({ PendaroCategory, ChanceCategory }, 63, 240);
}

void TestWinPlay::lastTwoTurnsAreExact()
{
    QFETCH(CardState, card);

    // The chances agree with both tables' figures, which best play's solve works out its own
    // way, to rounding.
    const TotalChances chances = chancesOf(card);
    QCOMPARE(chances.size(), std::size_t(MostFinalTotal + 1));
    double sum = 0.0, mean = 0.0, squares = 0.0;
    for (int total = 0; total <= MostFinalTotal; ++total) {
        QVERIFY(chances[total] >= 0.0);
        if (total < card.points || total > highestFinalTotal(card))
            QCOMPARE(chances[total], 0.0);
        sum += chances[total];
        mean += total * chances[total];
        squares += double(total) * total * chances[total];
    }
    QVERIFY(std::abs(sum - 1.0) < 1e-12);
    QVERIFY2(std::abs(mean - m_table->expectedFinalTotal(card)) < 1e-9, qPrintable(QString::number(mean)));
    QVERIFY(std::abs(squares - mean * mean - m_spread->finalVariance(*m_table, card)) < 1e-6);
}

void TestWinPlay::rivalSpreadsAroundItsExpectedTotal()
{
    // Three turns left: a normal spread with the mean and variance of the two tables.
    const CardState card = cardWithOpen({ OnesCategory, PendaroCategory, ChanceCategory }, 60, 150);
    const TotalChances chances = chancesOf(card);
    double sum = 0.0, mean = 0.0, squares = 0.0;
    for (int total = 0; total <= MostFinalTotal; ++total) {
        sum += chances[total];
        mean += total * chances[total];
        squares += double(total) * total * chances[total];
    }
    const double expected = m_table->expectedFinalTotal(card);
    const double variance = m_spread->finalVariance(*m_table, card);
    QVERIFY(std::abs(sum - 1.0) < 1e-9);
    QVERIFY(std::abs(mean - expected) < 0.01);
    // Whole points add a twelfth of a point squared.
    QVERIFY(std::abs(squares - mean * mean - (variance + 1.0 / 12)) < 0.05);
    QCOMPARE(strongestCard(*m_table, { cardWithOpen({}, 63, 100), card, cardWithOpen({}, 63, 120) }), 1);
    QCOMPARE(strongestCard(*m_table, { cardWithOpen({}, 63, 300), card }), 0);
}

void TestWinPlay::gamesDecidedWhateverTheDice_data()
{
    QTest::addColumn<CardState>("card");
    QTest::addColumn<int>("highest");
    QTest::addColumn<QList<int>>("others"); // the others' totals on full cards
    QTest::addColumn<int>("decided");

    const int won = int(Decided::Won);
    const int lost = int(Decided::Lost);
    const int open = int(Decided::No);
    // Full House and Chance open: 25 and 30 more at most.
    const CardState houseAndChance = cardWithOpen({ UpperCategoryCount + FullHouse, ChanceCategory }, 63, 279);
    QTest::newRow("ahead of every card") << houseAndChance << 334 << QList<int> { 250, 278 } << won;
    QTest::newRow("a tie within reach") << houseAndChance << 334 << QList<int> { 250, 279 } << open;
    QTest::newRow("out of reach of one card") << houseAndChance << 334 << QList<int> { 200, 335 } << lost;
    QTest::newRow("the most it can reach ties") << houseAndChance << 334 << QList<int> { 334 } << open;
    QTest::newRow("no other card") << houseAndChance << 334 << QList<int> {} << open;
    // Three ones and three twos (9) make 57 with sixes and fives: the bonus is within reach.
    QTest::newRow("the bonus within reach") << cardWithOpen({ 4, 5 }, 9, 150) << 150 + 25 + 30 + 35
                                             << QList<int> { 240 } << open;
    QTest::newRow("the bonus out of reach") << cardWithOpen({ 4, 5 }, 7, 150) << 150 + 25 + 30 << QList<int> { 206 }
                                             << lost;
    QTest::newRow("an empty card") << CardState {} << 375 << QList<int> { 374 } << open;
}

void TestWinPlay::gamesDecidedWhateverTheDice()
{
    QFETCH(CardState, card);
    QFETCH(int, highest);
    QFETCH(QList<int>, others);
    QFETCH(int, decided);

    QCOMPARE(highestFinalTotal(card), highest);
    std::vector<CardState> cards;
    for (const int total : others)
        cards.push_back(cardWithOpen({}, 63, total));
    QCOMPARE(int(decidedAgainst(card, cards)), decided);
}

QTEST_GUILESS_MAIN(TestWinPlay)
#include "tst_winplay.moc"
