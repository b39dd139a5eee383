#include "core/rules/gamestate.h"
#include "core/rules/numbertext.h"
#include "core/rules/scoring.h"

#include <QTest>

using Scores = std::array<int, 7>;

Q_DECLARE_METATYPE(Section)

namespace {

template <std::size_t N> std::array<QString, N> texts(const Scores &scores)
{
    std::array<QString, N> shown;
    for (std::size_t i = 0; i < N; ++i)
        shown[i] = NumberText(scores[i]);
    return shown;
}

} // namespace

class TestScoring : public QObject
{
    Q_OBJECT

private slots:
    void totalsAndBonus_data();
    void totalsAndBonus();
    void totalsReadTheShownTexts();
    void scoringTakesThePotentialOnce_data();
    void scoringTakesThePotentialOnce();
};

void TestScoring::totalsAndBonus_data()
{
    QTest::addColumn<Scores>("upper");
    QTest::addColumn<Scores>("lower");
    QTest::addColumn<double>("upperTotal");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<double>("lowerTotal");
    QTest::addColumn<double>("grandTotal");

    QTest::newRow("empty card") << Scores {} << Scores {} << 0.0 << 0 << 0.0 << 0.0;
    QTest::newRow("upper 62: no bonus") << Scores { 2, 6, 12, 16, 20, 6 } << Scores { 0, 0, 25, 0, 20 } << 62.0 << 0
                                        << 45.0 << 107.0;
    QTest::newRow("upper 63: bonus") << Scores { 3, 6, 12, 16, 20, 6 } << Scores { 0, 0, 25, 0, 20 } << 63.0 << 35
                                     << 45.0 << 143.0;
    QTest::newRow("upper above 63") << Scores { 5, 10, 15, 20, 25, 30 } << Scores {} << 105.0 << 35 << 0.0 << 140.0;
    QTest::newRow("best card") << Scores { 5, 10, 15, 20, 25, 30 } << Scores { 30, 30, 25, 50, 30, 30, 40 } << 105.0
                               << 35 << 235.0 << 375.0;
}

void TestScoring::totalsAndBonus()
{
    QFETCH(Scores, upper);
    QFETCH(Scores, lower);

    const CardTotals totals = cardTotals(texts<UpperCategoryCount>(upper), texts<LowerCategoryCount>(lower));
    QTEST(totals.upper, "upperTotal");
    QTEST(totals.bonus, "bonus");
    QTEST(totals.lower, "lowerTotal");
    QTEST(totals.grand, "grandTotal");
}

void TestScoring::totalsReadTheShownTexts()
{
    // Whatever a score box shows is added up by the number rules: blanks are skipped,
    // reading stops at the first character that cannot continue a number.
    std::array<QString, UpperCategoryCount> upper { " 1 0", "20x", "", " 30", "-4", " 6" };
    std::array<QString, LowerCategoryCount> lower { "12abc", " ", "abc", "", "", "", " 3" };
    const CardTotals totals = cardTotals(upper, lower);
    QCOMPARE(totals.upper, 62.0);
    QCOMPARE(totals.bonus, 0);
    QCOMPARE(totals.lower, 15.0);
    QCOMPARE(totals.grand, 77.0);
}

void TestScoring::scoringTakesThePotentialOnce_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("potential");

    QTest::newRow("Ones") << Section::Upper << 0 << 3;
    QTest::newRow("Sixes") << Section::Upper << 5 << 24;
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
    scores.UpperValue = { 1, 2, 3, 4, 5, 6, 0 };
    scores.LowerValue = { 7, 8, 9, 10, 11, 12, 13 };
    (section == Section::Upper ? scores.UpperValue : scores.LowerValue)[index] = potential;

    PlayerRecord player;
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
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        used += player.UpperUsed[i] + player.LowerUsed[i];
        sum += player.UpperScore[i] + player.LowerScore[i];
    }
    QCOMPARE(used, 2);
    QCOMPARE(sum, 8 + potential);
    QVERIFY(!isCategoryOpen(player, { Section::Upper, 1 }));
    QCOMPARE(player.Total, 0);
}

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
