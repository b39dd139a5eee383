/*
 * Checks the table of expected squares in three ways: against exact chances on the last turn,
 * against simulated games, and by feeding it damaged values. A strategy table is solved first and
 * the spread table is worked out from it, both for the same small end of the game, and all tests
 * read these two. The strategy table gives the expected points and the choices; the spread table
 * gives the mean of the squared points under those same choices.
 */
#include "core/bestplay/spreadtable.h"

#include "core/bestplay/winplay.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <random>

using Change = std::function<void(std::vector<double> &)>;

Q_DECLARE_METATYPE(Change)

namespace {

// Category numbers count the upper categories first, so a lower one is shifted by their count.
constexpr int ChanceCategory = UpperCategoryCount + Chance;

// Starts from a full card and clears the bit of each open category. The cast is needed because ~
// yields an int.
CategorySet usedExcept(std::initializer_list<int> open)
{
    CategorySet used = AllCategories;
    for (const int category : open)
        used &= CategorySet(~categoryBit(category));
    return used;
}

// Values lie in rows, one per set of used categories, with a column for each upper total.
std::size_t stateIndex(CategorySet used, int upperTotal)
{
    return std::size_t(used) * StrategyTable::UpperTotals + upperTotal;
}

// Sixes, Full House and Chance open.
const CategorySet ThreeOpen = usedExcept({ 5, UpperCategoryCount + FullHouse, ChanceCategory });

} // namespace

// The spread of best play: the expected square of the points still to come.
class TestSpreadTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exactOnTheLastTurn_data();
    void exactOnTheLastTurn();
    void agreesWithPlay();
    void unsoundValuesAreRefused_data();
    void unsoundValuesAreRefused();

private:
    // Solved for the cards on which at most Sixes, Full House and Chance are open.
    std::optional<StrategyTable> m_table;
    std::optional<SpreadTable> m_spread;
};

void TestSpreadTable::initTestCase()
{
    StrategyOptions options;
    options.startUsed = ThreeOpen;
    m_table = computeStrategyTable(options);
    QVERIFY(m_table);
    m_spread = computeSpreadTable(*m_table, options);
    QVERIFY(m_spread);
    QVERIFY(!m_spread->isSolved(0));
    QVERIFY(m_spread->isSolved(ThreeOpen));
    // Nothing before the strategy table's start can be solved.
    options.startUsed = 0;
    // The spread needs the strategy's choices for every card it covers, and the empty card is
    // outside this table.
    QVERIFY(!computeSpreadTable(*m_table, options));
}

void TestSpreadTable::exactOnTheLastTurn_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("upperTotal");
    // The one score the category gives when it scores, or 0 when it gives many.
    QTest::addColumn<int>("onlyScore");

    // With X either 0 or 25, X squared is 25 times X, so the expected square is 25 times the
    // expected points. The bonus was earned at 63 and no longer counts.
    QTest::newRow("full house: 25 or nothing") << UpperCategoryCount + FullHouse << 63 << 25;
    QTest::newRow("chance") << ChanceCategory << 63 << 0;
    // Three sixes make 45 + 18 = 63 and so 18 + 35 = 53 points, while two make just 12.
    QTest::newRow("sixes, the bonus three sixes away") << 5 << 45 << 0;
    // Even five sixes give 20 + 30 = 50, short of 63.
    QTest::newRow("sixes, the bonus out of reach") << 5 << 20 << 0;
}

void TestSpreadTable::exactOnTheLastTurn()
{
    QFETCH(int, category);
    QFETCH(int, upperTotal);
    QFETCH(int, onlyScore);

    // The card starts with 100 points, which are taken off each final total below to leave the
    // points still to come.
    const CardState card { usedExcept({ category }), upperTotal, 100 };
    const double points = m_table->stateValue(card.used, upperTotal);
    const double squares = m_spread->stateValue(card.used, upperTotal);
    if (onlyScore > 0) {
        // The points are the score or nothing, so their square is the score times them.
        QVERIFY(std::abs(squares - onlyScore * points) < 1e-9);
    }
    // The chance of each final total, following best play's choices roll by roll.
    const TotalChances chances = finalTotalChances(*m_table, *m_spread, card);
    double mean = 0.0;
    double meanSquare = 0.0;
    for (int total = 0; total <= MostFinalTotal; ++total) {
        mean += (total - card.points) * chances[total];
        meanSquare += double(total - card.points) * (total - card.points) * chances[total];
    }
    QVERIFY(std::abs(mean - points) < 1e-9);
    // The tolerance grows with the value, since squares are much larger than points.
    QVERIFY2(std::abs(meanSquare - squares) < 1e-9 * squares, qPrintable(QString::number(meanSquare - squares)));
    // Strict, because each of these positions has more than one possible result and so a variance
    // above zero.
    QVERIFY(squares > points * points);
}

void TestSpreadTable::agreesWithPlay()
{
    // Games from three categories open, played by best play: the average square of the
    // points they make is the table's within its error.
    const int upperTotal = 40;
    constexpr int Games = 20000;
    // A fixed seed gives the same games on each run, so the statistical check below cannot fail by
    // chance from one run to the next.
    std::mt19937_64 engine(17);
    // Rerolls the dice not held. Taking the remainder gives the same dice with every standard
    // library, which uniform_int_distribution does not promise.
    const auto roll = [&engine](Dice &dice, const std::array<bool, 5> &held) {
        for (int die = 0; die < 5; ++die) {
            if (!held[die])
                dice[die] = int(engine() % 6) + 1;
        }
    };
    double sum = 0.0;
    double sumOfSquares = 0.0;
    for (int game = 0; game < Games; ++game) {
        CardState card { ThreeOpen, upperTotal, 0 };
        while (card.used != AllCategories) {
            // Made anew each turn, because the advice depends on the categories used and the upper
            // total.
            const TurnPlan plan = m_table->turnPlan(card);
            Dice dice {};
            // An empty hold array holds nothing, so this is the turn's first roll; at most two
            // more follow.
            roll(dice, {});
            for (int rollNumber = 1; rollNumber <= 2; ++rollNumber) {
                const HoldChoice hold = plan.bestHold(dice, rollNumber);
                if (hold.scoreNow)
                    break;
                roll(dice, hold.held);
            }
            const CategoryChoice choice = plan.bestCategory(dice);
            card = afterScoring(card, choice.category, choice.score);
        }
        const double square = double(card.points) * card.points;
        sum += square;
        sumOfSquares += square * square;
    }
    const double mean = sum / Games;
    // The error of the mean of the squares: their variance, mean of fourth powers less the squared
    // mean, divided by the number of games.
    const double standardError = std::sqrt((sumOfSquares / Games - mean * mean) / Games);
    const double table = m_spread->stateValue(ThreeOpen, upperTotal);
    QVERIFY2(std::abs(mean - table) < 4 * standardError,
        qPrintable(QStringLiteral("played %1, table %2, standard error %3").arg(mean).arg(table).arg(standardError)));
}

void TestSpreadTable::unsoundValuesAreRefused_data()
{
    QTest::addColumn<Change>("change");

    const std::size_t known = stateIndex(ThreeOpen, 40);
    const double points = m_table->values()[known];
    // With zero points the first row would write back 0, which is not below the square.
    QVERIFY(points > 0);
    // A mean square cannot be less than the square of the mean; 0.99 puts it just under.
    QTest::newRow("below the square of the expected points")
        << Change([known, points](std::vector<double> &values) { values[known] = points * points * 0.99; });
    // One more than the square of the most points still to come.
    QTest::newRow("beyond any points within reach") << Change([known](std::vector<double> &values) {
        values[known] = 1.0 + double(StrategyTable::MostPointsToCome) * StrategyTable::MostPointsToCome;
    });
    QTest::newRow("a value missing") << Change([known](std::vector<double> &values) { values[known] = qQNaN(); });
    QTest::newRow("a set the strategy table has not solved")
        << Change([](std::vector<double> &values) { values[stateIndex(0, StrategyTable::UpperTotals - 1)] = 1e4; });
    QTest::newRow("one value short") << Change([](std::vector<double> &values) { values.pop_back(); });
}

void TestSpreadTable::unsoundValuesAreRefused()
{
    QFETCH(Change, change);

    // The unchanged values must be accepted first, so that the refusal below comes from the
    // change.
    QVERIFY(SpreadTable::fromValues(m_spread->values(), *m_table));
    std::vector<double> values = m_spread->values();
    change(values);
    QVERIFY(!SpreadTable::fromValues(values, *m_table));
}

QTEST_GUILESS_MAIN(TestSpreadTable)
#include "tst_spreadtable.moc"
