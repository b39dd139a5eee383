#include "core/rules/rollanalysis.h"

#include "core/rules/numbertext.h"
#include "core/rules/scoring.h"

#include <QTest>

#include <algorithm>
#include <vector>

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

PotentialScores analyzed(const Dice &dice)
{
    PotentialScores potential;
    analyzeDice(dice, potential);
    return potential;
}

// The dice as the die images store them: plain digits.
std::array<QString, 5> dieTexts(const Dice &dice)
{
    std::array<QString, 5> texts;
    for (std::size_t i = 0; i < dice.size(); ++i)
        texts[i] = QString::number(dice[i]);
    return texts;
}

// The earlier reading of a roll, kept here only to hold the analysis to it: the dice came
// as the die images' texts, and straights and full houses were found by writing the sorted
// dice as number text, reading that back as one number and looking it up in lists.
namespace earlier {

constexpr std::array<int, 2> largeStraights { 12345, 23456 };
constexpr std::array<int, 14> smallStraights { 11234, 12234, 12334, 12344, 12346, 22345, 23345, 23445, 23455, 13456,
    33456, 34456, 34556, 34566 };
constexpr std::array<int, 30> fullHouses { 11122, 11222, 11133, 11333, 11144, 11444, 11155, 11555, 11166, 11666, //
    22233, 22333, 22244, 22444, 22255, 22555, 22266, 22666, //
    33344, 33444, 33355, 33555, 33366, 33666, //
    44455, 44555, 44466, 44666, //
    55566, 55666 };

template <std::size_t N> bool contains(const std::array<int, N> &patterns, int pattern)
{
    return std::find(patterns.begin(), patterns.end(), pattern) != patterns.end();
}

void readRoll(const std::array<QString, 5> &dieValues, PotentialScores &potential)
{
    std::array<int, 5> dice {};
    for (std::size_t die = 0; die < dice.size(); ++die)
        dice[die] = roundToInteger(TextValue(dieValues[die]));

    std::array<int, 7> sorted {};
    for (int face = 1; face <= 6; ++face) {
        potential.UpperValue[face - 1] = 0;
        for (std::size_t die = 0; die < dice.size(); ++die) {
            sorted[die] = dice[die];
            if (dice[die] == face)
                potential.UpperValue[face - 1] += face;
        }
    }

    for (int face = 1; face <= 6; ++face) {
        int count = 0;
        int sum = 0;
        for (const int value : dice) {
            if (value == face)
                ++count;
            sum += value;
        }
        bool stop = true;
        switch (count) {
        case 3:
            potential.LowerValue[ThreeOfAKind] = sum;
            break;
        case 4:
            potential.LowerValue[ThreeOfAKind] = sum;
            potential.LowerValue[FourOfAKind] = sum;
            break;
        case 5:
            potential.LowerValue[ThreeOfAKind] = sum;
            potential.LowerValue[FourOfAKind] = sum;
            potential.LowerValue[Pendaro] = PendaroScore;
            potential.LowerValue[FullHouse] = FullHouseScore;
            break;
        default:
            stop = false;
            break;
        }
        potential.LowerValue[Chance] = sum;
        if (stop)
            break;
    }

    for (int limit = 3; limit >= 0; --limit) {
        for (int k = 0; k <= limit; ++k) {
            if (sorted[k + 1] < sorted[k])
                std::swap(sorted[k], sorted[k + 1]);
        }
    }

    QString text;
    for (int j = 0; j <= 4; ++j)
        text += NumberText(sorted[j]);
    const int pattern = roundToInteger(TextValue(text));

    if (contains(largeStraights, pattern)) {
        potential.LowerValue[SmallStraight] = SmallStraightScore;
        potential.LowerValue[LargeStraight] = LargeStraightScore;
    } else if (contains(smallStraights, pattern)) {
        potential.LowerValue[SmallStraight] = SmallStraightScore;
    } else if (contains(fullHouses, pattern)) {
        potential.LowerValue[FullHouse] = FullHouseScore;
    }
}

} // namespace earlier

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

// All 6^5 ordered rolls of five dice.
std::vector<Dice> everyOrderedRoll()
{
    std::vector<Dice> rolls;
    for (int code = 0; code < 6 * 6 * 6 * 6 * 6; ++code) {
        Dice dice;
        int rest = code;
        for (int &value : dice) {
            value = rest % 6 + 1;
            rest /= 6;
        }
        rolls.push_back(dice);
    }
    return rolls;
}

} // namespace

class TestRollAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void scores_data();
    void scores();
    void everyRollMatchesTheCategoryRules();
    void everyRollScoresAsTheEarlierReading();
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
    for (const Dice &dice : everyOrderedRoll()) {
        const PotentialScores actual = analyzed(dice);
        const PotentialScores expected = expectedScores(dice);
        QVERIFY2(actual.UpperValue == expected.UpperValue, qPrintable(diceName(dice)));
        QVERIFY2(actual.LowerValue == expected.LowerValue, qPrintable(diceName(dice)));
    }
}

void TestRollAnalysis::everyRollScoresAsTheEarlierReading()
{
    // Every ordered roll, and a few dice off the faces (a window before its first roll
    // shows zeros), each from fresh potential scores and from leftovers of an earlier turn:
    // which values are set, cleared or left must not change either.
    std::vector<Dice> rolls = everyOrderedRoll();
    for (const Dice &offFaces : { Dice { 0, 0, 0, 0, 0 }, Dice { 0, 1, 2, 3, 4 }, Dice { 1, 2, 3, 4, 7 },
             Dice { 3, 4, 5, 6, 0 }, Dice { 2, 2, 2, 9, 9 }, Dice { 5, 5, 5, 5, -1 } })
        rolls.push_back(offFaces);

    PotentialScores leftover;
    leftover.UpperValue = { -1, -2, -3, -4, -5, -6, -7 };
    leftover.LowerValue = { -8, -9, -10, -11, -12, -13, -14 };
    for (const PotentialScores &start : { PotentialScores {}, leftover }) {
        for (const Dice &dice : rolls) {
            PotentialScores actual = start;
            analyzeDice(dice, actual);
            PotentialScores expected = start;
            earlier::readRoll(dieTexts(dice), expected);
            const QByteArray name = diceName(dice).toLatin1() + (start.UpperValue[0] < 0 ? " after a turn" : "");
            QVERIFY2(actual.UpperValue == expected.UpperValue, name.constData());
            QVERIFY2(actual.LowerValue == expected.LowerValue, name.constData());
        }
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
    analyzeDice({ 2, 2, 5, 5, 5 }, potential);

    QCOMPARE(potential.UpperValue, (Values { 0, 4, 0, 0, 15, 0, 99 }));
    QCOMPARE(potential.LowerValue, (Values { 19, 99, 25, 99, 19, 99, 99 }));
}

QTEST_GUILESS_MAIN(TestRollAnalysis)
#include "tst_rollanalysis.moc"
