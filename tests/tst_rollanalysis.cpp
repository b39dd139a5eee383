#include "core/rules/rollanalysis.h"

#include <QTest>

#include <algorithm>

using Dice = std::array<int, 5>;
using Values = std::array<int, 7>;

Q_DECLARE_METATYPE(Dice)
Q_DECLARE_METATYPE(Values)

namespace QTest {
template <> char *toString(const Values &values)
{
    QByteArray text;
    for (const int value : values)
        text += QByteArray::number(value) + ' ';
    return qstrdup(text.trimmed().constData());
}
} // namespace QTest

namespace {

// The dice as the die images store them: plain digits.
std::array<QString, 5> dieTexts(const Dice &dice)
{
    std::array<QString, 5> texts;
    for (std::size_t i = 0; i < dice.size(); ++i)
        texts[i] = QString::number(dice[i]);
    return texts;
}

PotentialScores analyzed(const Dice &dice)
{
    PotentialScores potential;
    analyzeDice(dieTexts(dice), potential);
    return potential;
}

QString diceName(const Dice &dice)
{
    QString name;
    for (const int value : dice)
        name += QString::number(value);
    return name;
}

// What the dice score, worked out from the category rules alone: how often each face
// shows and the longest run of consecutive faces that show at all.
PotentialScores expectedScores(const Dice &dice)
{
    std::array<int, 7> counts {};
    int sum = 0;
    for (const int value : dice) {
        ++counts[value];
        sum += value;
    }

    PotentialScores expected;
    int most = 0;
    bool pair = false;
    bool triple = false;
    int run = 0;
    int longestRun = 0;
    for (int face = 1; face <= 6; ++face) {
        expected.UpperValue[face - 1] = face * counts[face];
        most = std::max(most, counts[face]);
        pair = pair || counts[face] == 2;
        triple = triple || counts[face] == 3;
        run = counts[face] > 0 ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }

    expected.LowerValue[ThreeOfAKind] = most >= 3 ? sum : 0;
    expected.LowerValue[FourOfAKind] = most >= 4 ? sum : 0;
    expected.LowerValue[FullHouse] = (triple && pair) || most == 5 ? 25 : 0;
    expected.LowerValue[Pendaro] = most == 5 ? 50 : 0;
    expected.LowerValue[Chance] = sum;
    expected.LowerValue[SmallStraight] = longestRun >= 4 ? 30 : 0;
    expected.LowerValue[LargeStraight] = longestRun == 5 ? 40 : 0;
    return expected;
}

} // namespace

class TestRollAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void scores_data();
    void scores();
    void everyRollMatchesTheCategoryRules();
    void clearsUpperButOnlySetsLowerValues();
};

void TestRollAnalysis::scores_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<Values>("upper");
    QTest::addColumn<Values>("lower");

    // Upper values 0-5 (slot 6 stays 0); lower values 0-6: three and four of a kind, full
    // house, PENDARO, Chance, small and large straight.
    QTest::newRow("full house") << Dice { 2, 2, 5, 5, 5 } << Values { 0, 4, 0, 0, 15, 0 }
                                << Values { 19, 0, 25, 0, 19, 0, 0 };
    QTest::newRow("five of a kind") << Dice { 3, 3, 3, 3, 3 } << Values { 0, 0, 15, 0, 0, 0 }
                                    << Values { 15, 15, 25, 50, 15, 0, 0 };
    QTest::newRow("large straight unordered")
        << Dice { 6, 2, 4, 3, 5 } << Values { 0, 2, 3, 4, 5, 6 } << Values { 0, 0, 0, 0, 20, 30, 40 };
    QTest::newRow("large straight descending")
        << Dice { 5, 4, 3, 2, 1 } << Values { 1, 2, 3, 4, 5, 0 } << Values { 0, 0, 0, 0, 15, 30, 40 };
    QTest::newRow("small straight with gap")
        << Dice { 1, 2, 3, 4, 6 } << Values { 1, 2, 3, 4, 0, 6 } << Values { 0, 0, 0, 0, 16, 30, 0 };
    QTest::newRow("four of a kind") << Dice { 4, 4, 4, 4, 1 } << Values { 1, 0, 0, 16, 0, 0 }
                                    << Values { 17, 17, 0, 0, 17, 0, 0 };
    QTest::newRow("nothing but chance") << Dice { 1, 1, 2, 4, 5 } << Values { 2, 2, 0, 4, 5, 0 }
                                        << Values { 0, 0, 0, 0, 13, 0, 0 };
    QTest::newRow("three in sequence and a pair")
        << Dice { 1, 2, 3, 3, 5 } << Values { 1, 2, 6, 0, 5, 0 } << Values { 0, 0, 0, 0, 14, 0, 0 };
    QTest::newRow("full house, triple above pair")
        << Dice { 6, 1, 6, 1, 6 } << Values { 2, 0, 0, 0, 0, 18 } << Values { 20, 0, 25, 0, 20, 0, 0 };
}

void TestRollAnalysis::scores()
{
    QFETCH(Dice, dice);
    QFETCH(Values, upper);
    QFETCH(Values, lower);

    const PotentialScores potential = analyzed(dice);
    QCOMPARE(potential.UpperValue, upper);
    QCOMPARE(potential.LowerValue, lower);
}

void TestRollAnalysis::everyRollMatchesTheCategoryRules()
{
    // All 6^5 ordered rolls, each analysed from fresh potential scores as in a turn.
    for (int code = 0; code < 6 * 6 * 6 * 6 * 6; ++code) {
        Dice dice;
        int rest = code;
        for (int &value : dice) {
            value = rest % 6 + 1;
            rest /= 6;
        }
        const PotentialScores actual = analyzed(dice);
        const PotentialScores expected = expectedScores(dice);
        QVERIFY2(actual.UpperValue == expected.UpperValue, qPrintable(diceName(dice)));
        QVERIFY2(actual.LowerValue == expected.LowerValue, qPrintable(diceName(dice)));
    }
}

void TestRollAnalysis::clearsUpperButOnlySetsLowerValues()
{
    // Leftovers from an earlier analysis: the upper section is worked out afresh, while
    // lower categories the dice do not qualify for keep whatever they held. The game
    // makes the potential scores fresh before every turn for that reason.
    PotentialScores potential;
    potential.UpperValue.fill(99);
    potential.LowerValue.fill(99);
    analyzeDice(dieTexts({ 2, 2, 5, 5, 5 }), potential);

    QCOMPARE(potential.UpperValue, (Values { 0, 4, 0, 0, 15, 0, 99 }));
    QCOMPARE(potential.LowerValue, (Values { 19, 99, 25, 99, 19, 99, 99 }));
}

QTEST_GUILESS_MAIN(TestRollAnalysis)
#include "tst_rollanalysis.moc"
