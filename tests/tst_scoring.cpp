/*
 * Checks how a filled-in card is added up and how one category is scored, in table-driven pairs
 * where a _data function supplies the rows. The totals half builds a card from two score arrays
 * and compares the four sums cardTotals gives. The scoring half starts with a card that has one
 * category used, scores a second one from a set of potential scores, and then looks at the whole
 * card to see that nothing else moved.
 */
#include "core/rules/gamestate.h"
#include "core/rules/scoring.h"

#include <QTest>

#include <climits>

using Scores = std::array<int, 7>;

// Section is used as a test column, and QtTest keeps its columns by meta-type.
Q_DECLARE_METATYPE(Section)

namespace {

// Leaves the used marks at their defaults, so the totals tested below come from the scores alone.
PlayerRecord cardWith(const Scores &upper, const Scores &lower)
{
    PlayerRecord player;
    player.UpperScore = upper;
    player.LowerScore = lower;
    return player;
}

} // namespace

class TestScoring : public QObject
{
    Q_OBJECT

private slots:
    void totalsAndBonus_data();
    void totalsAndBonus();
    void scoringTakesThePotentialOnce_data();
    void scoringTakesThePotentialOnce();
};

void TestScoring::totalsAndBonus_data()
{
    QTest::addColumn<Scores>("upper");
    QTest::addColumn<Scores>("lower");
    // QTEST and operator<< need the exact column type, so the rows write these sums as LL
    // literals.
    QTest::addColumn<qint64>("upperTotal");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<qint64>("lowerTotal");
    QTest::addColumn<qint64>("grandTotal");

    QTest::newRow("empty card") << Scores {} << Scores {} << 0LL << 0 << 0LL << 0LL;
    QTest::newRow("upper 62: no bonus") << Scores { 2, 6, 12, 16, 20, 6 } << Scores { 0, 0, 25, 0, 20 } << 62LL << 0
                                        << 45LL << 107LL;
    // One more point in the ones lifts 62 to 63, which earns 35: 63 + 35 + 45 = 143.
    QTest::newRow("upper 63: bonus") << Scores { 3, 6, 12, 16, 20, 6 } << Scores { 0, 0, 25, 0, 20 } << 63LL << 35
                                     << 45LL << 143LL;
    QTest::newRow("upper above 63") << Scores { 5, 10, 15, 20, 25, 30 } << Scores {} << 105LL << 35 << 0LL << 140LL;
    QTest::newRow("best card") << Scores { 5, 10, 15, 20, 25, 30 } << Scores { 30, 30, 25, 50, 30, 30, 40 } << 105LL
                               << 35 << 235LL << 375LL;
    // The seventh upper slot is no category.
    QTest::newRow("upper slot 6 not added") << Scores { 0, 0, 0, 0, 0, 0, 70 } << Scores {} << 0LL << 0 << 0LL << 0LL;
    // The 70 sits in slot 5, the last one added: -3 + 70 = 67 earns the bonus, and 67 + 35 - 45 =
    // 57.
    QTest::newRow("negative scores") << Scores { -3, 0, 0, 0, 0, 70 } << Scores { -50, 0, 0, 0, 5 } << 67LL << 35
                                     << -45LL << 57LL;
    QTest::newRow("negative upper: no bonus")
        << Scores { -100, 0, 0, 0, 0, 0 } << Scores { 0, 0, 0, 0, 100 } << -100LL << 0 << 100LL << 0LL;
    // Beyond what an int holds: added up without overflow.
    QTest::newRow("large scores") << Scores { INT_MAX, INT_MAX, 0, 0, 0, 0 } << Scores { INT_MAX, 0, 0, 0, 0, 0, 1 }
                                  << 4294967294LL << 35 << 2147483648LL << 6442450977LL;
    QTest::newRow("large negative scores") << Scores { INT_MIN, 0, 0, 0, 0, 0 } << Scores { INT_MIN, -1 }
                                           << -2147483648LL << 0 << -2147483649LL << -4294967297LL;
}

void TestScoring::totalsAndBonus()
{
    QFETCH(Scores, upper);
    QFETCH(Scores, lower);

    const CardTotals totals = cardTotals(cardWith(upper, lower));
    QTEST(totals.upper, "upperTotal");
    QTEST(totals.bonus, "bonus");
    QTEST(totals.lower, "lowerTotal");
    QTEST(totals.grand, "grandTotal");
}

void TestScoring::scoringTakesThePotentialOnce_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("potential");

    QTest::newRow("Ones") << Section::Upper << 0 << 3;
    QTest::newRow("Sixes") << Section::Upper << 5 << 24;
    // A potential of 0 must still use up the category.
    QTest::newRow("Fives with no five") << Section::Upper << 4 << 0;
    QTest::newRow("Three of a Kind") << Section::Lower << int(ThreeOfAKind) << 17;
    QTest::newRow("PENDARO") << Section::Lower << int(Pendaro) << PendaroScore;
    QTest::newRow("Large Straight with nothing") << Section::Lower << int(LargeStraight) << 0;
}

void TestScoring::scoringTakesThePotentialOnce()
{
    QFETCH(Section, section);
    QFETCH(int, index);
    QFETCH(int, potential);

    PotentialScores scores;
    // Every slot gets its own non-zero value except the unused seventh upper one, so a score taken
    // from a wrong slot shows up in the sum below.
    scores.UpperValue = { 1, 2, 3, 4, 5, 6, 0 };
    scores.LowerValue = { 7, 8, 9, 10, 11, 12, 13 };
    (section == Section::Upper ? scores.UpperValue : scores.LowerValue)[index] = potential;

    PlayerRecord player;
    // A category used earlier, worth 8, that the scoring must leave alone.
    player.UpperScore[1] = 8;
    player.UpperUsed[1] = 1;
    const Category category { section, index };
    QVERIFY(isCategoryOpen(player, category));

    scoreCategory(player, category, scores);
    QVERIFY(!isCategoryOpen(player, category));
    const bool upper = section == Section::Upper;
    QCOMPARE((upper ? player.UpperScore : player.LowerScore)[index], potential);

    // Only the chosen category changes; the one used before stays as it was.
    int used = 0;
    // Both arrays are summed over all seven slots, so a mark or score put in a wrong place changes
    // the result. For Sixes the sum must be 8 + 24 = 32, with two marks.
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        used += player.UpperUsed[i] + player.LowerUsed[i];
        sum += player.UpperScore[i] + player.LowerScore[i];
    }
    QCOMPARE(used, 2);
    QCOMPARE(sum, 8 + potential);
    QVERIFY(!isCategoryOpen(player, { Section::Upper, 1 }));
    // Scoring a category leaves the stored Total untouched.
    QCOMPARE(player.Total, 0);
}

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
