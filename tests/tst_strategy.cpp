/*
 * Holds the solver for best play against a second, much plainer solution, against positions worked
 * out by hand, and against the rules for bad input, threads, progress and stopping. The whole game
 * is solved once at the start and that table is read by most tests, while others solve small
 * sub-games of their own by starting from a card with most categories used. BruteForce works
 * backwards through a turn, from scoring to the second roll to the first, and calls itself for the
 * card each score leaves. The simple greedy player is checked at the end.
 */
#include "core/bestplay/strategy.h"

#include "core/rules/gamestate.h"
#include "core/players/greedyplayer.h"
#include "core/rules/rollanalysis.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <thread>

using Categories = QList<int>;
using Held = std::array<bool, 5>;

// Makes both types usable as test columns. Held needs its alias here, since the comma in
// std::array<bool, 5> would split the macro's argument.
Q_DECLARE_METATYPE(Dice)
Q_DECLARE_METATYPE(Held)

namespace {

// 7776 ordered rolls, all equally likely, which is why plain averages over them are enough.
constexpr int OrderedRolls = 6 * 6 * 6 * 6 * 6;
constexpr double Tolerance = 1e-9;

// Starts from a full card and clears one bit for each open category.
CategorySet usedExcept(const Categories &open)
{
    CategorySet used = AllCategories;
    for (const int category : open)
        used &= CategorySet(~categoryBit(category));
    return used;
}

// Reads the code as five digits in base 6, the lowest for the first die. Code 7 has the digits 1,
// 1, 0, 0, 0 and gives the dice 2, 2, 1, 1, 1. Codes run from 0 to 7775.
Dice diceOfCode(int code)
{
    Dice dice {};
    for (int &value : dice) {
        value = code % 6 + 1;
        code /= 6;
    }
    return dice;
}

// The inverse of diceOfCode, so it goes from the last die to the first: 2, 2, 1, 1, 1 builds up 0,
// 0, 0, 1 and then 1 x 6 + 1 = 7. Faces must be 1 to 6.
int codeOfDice(const Dice &dice)
{
    int code = 0;
    for (int die = 4; die >= 0; --die)
        code = code * 6 + dice[die] - 1;
    return code;
}

// Whether some card with these categories used has this upper total (the threshold
// standing for every total from it on): each used upper category holds 0-5 of its face.
bool upperTotalPossible(CategorySet used, int upperTotal)
{
    std::set<int> totals { 0 };
    for (int upper = 0; upper < UpperCategoryCount; ++upper) {
        if (!(used & categoryBit(upperCategory(upper))))
            continue;
        // Collected in a new set, because adding to the one being read would count the same
        // category more than once. With ones and twos used the totals come out as 0 to 15, so 16
        // is impossible.
        std::set<int> more;
        for (const int total : totals) {
            for (int count = 0; count <= 5; ++count)
                more.insert(std::min(total + count * (upper + 1), UpperBonusThreshold));
        }
        totals = more;
    }
    return totals.count(upperTotal) > 0;
}

QByteArray textOfDice(const Dice &dice)
{
    QByteArray text;
    for (const int value : dice)
        text += char('0' + value);
    return text;
}

// The first character stands for the first die, and the text must have at least five.
Held heldFromText(const char *text)
{
    Held held {};
    for (int die = 0; die < 5; ++die)
        held[die] = text[die] == '1';
    return held;
}

// Turns a hold into text such as 10110, so that a failed comparison shows the pattern.
QByteArray textOfHeld(const Held &held)
{
    QByteArray text;
    for (const bool die : held)
        text += die ? '1' : '0';
    return text;
}

// Best play worked out the plain way, to hold the solver to: every ordered roll, every set
// of dice positions to hold, every ordered outcome of the dice rolled again, and the upper
// bonus judged by the final upper total at the end of the game. It knows the rules only
// through the game's roll analysis.
class BruteForce
{
public:
    BruteForce()
    {
        for (int code = 0; code < OrderedRolls; ++code) {
            const Dice dice = diceOfCode(code);
            PotentialScores potential;
            analyzeDice(dice, potential);
            for (int upper = 0; upper < UpperCategoryCount; ++upper)
                m_scores[code][upperCategory(upper)] = potential.UpperValue[upper];
            for (int lower = 0; lower < LowerCategoryCount; ++lower)
                m_scores[code][lowerCategory(lower)] = potential.LowerValue[lower];
            // The order of the dice does not matter to their worth, so the 7776 rolls fall into
            // 252 groups. The sorted roll stands for its group: 3, 1, 2, 1, 1 belongs to 1, 1, 1,
            // 2, 3. A code that equals its own sorted code is such a representative.
            Dice sorted = dice;
            std::sort(sorted.begin(), sorted.end());
            m_sorted[code] = codeOfDice(sorted);
        }
    }

    // Expected points still to come, the bonus included whenever the final upper total
    // reaches the threshold, also if it has already.
    double value(CategorySet used, int upperTotal)
    {
        // The end of the recursion. The upper total is not capped on the way here, so the bonus is
        // decided by the true sum.
        if (used == AllCategories)
            return upperTotal >= UpperBonusThreshold ? UpperBonus : 0;
        const auto key = std::make_pair(used, upperTotal);
        const auto known = m_values.find(key);
        if (known != m_values.end())
            return known->second;
        // turn() calls back into value() with one more category used, so the depth is at most the
        // number of open categories. The result is kept because different orders of filling a card
        // lead to the same set and total.
        const double result = turn(used, upperTotal).start;
        m_values[key] = result;
        return result;
    }

    struct Turn
    {
        // By ordered roll: the value of scoring it now, and of the roll at roll 2 and 1.
        std::vector<double> scoring;
        std::vector<double> secondRoll;
        std::vector<double> firstRoll;
        double start = 0.0;
    };

    // Works from the end of the turn to its start: first what each roll is worth when scored, then
    // the same with one roll left, then with two. At least one category must be open, or the best
    // score would stay at its starting value of -1; value() sees to that by answering for a full
    // card itself.
    Turn turn(CategorySet used, int upperTotal)
    {
        Turn result;
        result.scoring.resize(OrderedRolls);
        for (int code = 0; code < OrderedRolls; ++code) {
            if (m_sorted[code] != code)
                continue;
            // Below any real value, as scores and values to come are zero or more.
            double best = -1.0;
            for (int category = 0; category < CategoryCount; ++category) {
                if (used & categoryBit(category))
                    continue;
                const int score = m_scores[code][category];
                // A lower score leaves the upper total alone. A three-of-a-kind worth 17 adds 17
                // points but brings the bonus no nearer.
                const int upper = upperTotal + (isUpperCategory(category) ? score : 0);
                best = std::max(best, score + value(used | categoryBit(category), upper));
            }
            result.scoring[code] = best;
        }
        // Spread from each sorted roll to all its orderings, since rollBefore looks up outcomes in
        // whatever order the dice fall.
        for (int code = 0; code < OrderedRolls; ++code)
            result.scoring[code] = result.scoring[m_sorted[code]];
        // The order matters: the second roll is judged by what scoring is worth, and the first by
        // what the second is worth.
        result.secondRoll = rollBefore(result.scoring);
        result.firstRoll = rollBefore(result.secondRoll);
        // Each ordered roll has the chance 1 in 7776 of being the turn's first.
        for (int code = 0; code < OrderedRolls; ++code)
            result.start += result.firstRoll[code] / OrderedRolls;
        return result;
    }

private:
    // The value of each roll when one more roll follows: the best over the 32 ways to hold
    // dice (holding all five is scoring them as they are) of the average over every ordered
    // outcome of the free dice. Which faces are held is all that matters to the average, so
    // it is worked out once for each.
    std::vector<double> rollBefore(const std::vector<double> &after) const
    {
        std::vector<double> before(OrderedRolls);
        // By the held faces' counts, each read as a digit in base 6.
        std::vector<double> averages(6 * 6 * 6 * 6 * 6 * 6, -1.0);
        // Only the sorted rolls are worked out; the last loop copies the results to the others.
        for (int code = 0; code < OrderedRolls; ++code) {
            if (m_sorted[code] != code)
                continue;
            const Dice dice = diceOfCode(code);
            double best = -1.0;
            for (int mask = 0; mask < 32; ++mask) {
                constexpr std::array<int, 7> powersOfSix { 1, 6, 36, 216, 1296, 7776, 46656 };
                // Builds the key of the held faces: each held die adds one to the digit of its
                // face. Three fours give 3 x 216 = 648. At most five dice are held, so a digit
                // cannot run over into the next.
                int held = 0;
                std::array<int, 5> free {};
                int freeCount = 0;
                for (int die = 0; die < 5; ++die) {
                    if (mask & (1 << die))
                        held += powersOfSix[dice[die] - 1];
                    else
                        free[freeCount++] = die;
                }
                // A negative entry is one not yet worked out, as real averages are zero or more.
                // The same key turns up for many rolls, for example whenever three fours are held,
                // whatever the other dice were.
                if (averages[held] < 0) {
                    // From 7776 outcomes when nothing is held down to one when all five are. In
                    // that last case no die changes and the average is just the value of the roll
                    // as it stands.
                    const int outcomes = powersOfSix[freeCount];
                    double sum = 0.0;
                    for (int outcome = 0; outcome < outcomes; ++outcome) {
                        // Starts from the current dice and overwrites the free positions alone, so
                        // the held dice keep their faces. The outcome number supplies one base 6
                        // digit for each free die.
                        Dice next = dice;
                        int rest = outcome;
                        for (int k = 0; k < freeCount; ++k) {
                            next[free[k]] = rest % 6 + 1;
                            rest /= 6;
                        }
                        sum += after[codeOfDice(next)];
                    }
                    averages[held] = sum / outcomes;
                }
                best = std::max(best, averages[held]);
            }
            before[code] = best;
        }
        for (int code = 0; code < OrderedRolls; ++code)
            before[code] = before[m_sorted[code]];
        return before;
    }

    std::array<std::array<int, CategoryCount>, OrderedRolls> m_scores {};
    // The code of the same dice in rising order.
    std::array<int, OrderedRolls> m_sorted {};
    // Keyed by the used categories and the uncapped upper total. It lasts as long as the object,
    // so one BruteForce can serve all upper totals of a sub-game.
    std::map<std::pair<CategorySet, int>, double> m_values;
};

} // namespace

class TestStrategy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithBruteForce_data();
    void agreesWithBruteForce();
    void handCheckedPositions_data();
    void handCheckedPositions();
    void holdChoicesAreEveryDistinctHold();
    void categoryChoicesLeadToTheTable();
    void scoringAddsTheBonusOnce_data();
    void scoringAddsTheBonusOnce();
    void noAdviceForBadInput();
    void threadsDoNotChangeTheTable();
    void progressAndStop();
    void greedyHold_data();
    void greedyHold();
    void greedyCategory_data();
    void greedyCategory();

private:
    // The whole game, solved once and left unchanged; tests that need other values copy them out
    // or solve a table of their own.
    std::optional<StrategyTable> m_table;
};

void TestStrategy::initTestCase()
{
    m_table = computeStrategyTable();
    QVERIFY(m_table);
    // The default options start from the empty card, so every set of used categories must have
    // been solved.
    for (unsigned used = 0; used <= AllCategories; ++used)
        QVERIFY(m_table->isSolved(CategorySet(used)));
}

// Each row leaves one or two categories open. Those with an upper category also cover the bonus,
// and the others cover choices between patterns.
void TestStrategy::agreesWithBruteForce_data()
{
    QTest::addColumn<Categories>("open");

    QTest::newRow("sixes") << Categories { upperCategory(5) };
    QTest::newRow("large straight") << Categories { lowerCategory(LargeStraight) };
    QTest::newRow("ones and sixes") << Categories { upperCategory(0), upperCategory(5) };
    QTest::newRow("fours and chance") << Categories { upperCategory(3), lowerCategory(Chance) };
    QTest::newRow("threes and pendaro") << Categories { upperCategory(2), lowerCategory(Pendaro) };
    QTest::newRow("full house and small straight")
        << Categories { lowerCategory(FullHouse), lowerCategory(SmallStraight) };
}

void TestStrategy::agreesWithBruteForce()
{
    QFETCH(Categories, open);

    // The sub-game alone, solved from its start without the rest of the game.
    StrategyOptions options;
    options.startUsed = usedExcept(open);
    const std::optional<StrategyTable> table = computeStrategyTable(options);
    QVERIFY(table);
    // The empty card lies before the start of this sub-game and must stay unsolved.
    QVERIFY(!table->isSolved(0));

    BruteForce brute;
    // Goes through all columns of the table, also those no card can have, to check that exactly
    // such gaps are not a number.
    for (int upperTotal = 0; upperTotal < StrategyTable::UpperTotals; ++upperTotal) {
        // The card's points already hold the bonus once the threshold is reached.
        const double earned = upperTotal >= UpperBonusThreshold ? UpperBonus : 0;
        const QByteArray at = "upper total " + QByteArray::number(upperTotal);

        // Every roll of the sub-game's first turn, as the turn's advice sees it.
        const CardState card { options.startUsed, upperTotal, 0 };
        const TurnPlan plan = table->turnPlan(card);
        if (std::isnan(table->stateValue(card.used, upperTotal))) {
            // Only upper totals no card can have are left out, and they get no advice.
            QVERIFY2(!upperTotalPossible(card.used, upperTotal), at.constData());
            // A missing value has to carry over to the plan as well.
            QVERIFY(!plan.isValid());
        } else {
            const BruteForce::Turn turn = brute.turn(card.used, upperTotal);
            // The brute force pays the 35 at the end of the game even if the card reached 63 long
            // before, while the table counts just the points still to come. At an upper total of
            // 63 the two differ by 35, below it by nothing.
            QVERIFY2(
                std::abs(table->stateValue(card.used, upperTotal) - (turn.start - earned)) < Tolerance, at.constData());
            QVERIFY2(std::abs(plan.expectedTotal() - (turn.start - earned)) < Tolerance, at.constData());
            for (int code = 0; code < OrderedRolls; ++code) {
                const Dice dice = diceOfCode(code);
                // The 252 sorted rolls are enough, as every other roll is one of them in another
                // order.
                if (!std::is_sorted(dice.begin(), dice.end()))
                    continue;
                const QByteArray where = at + ", dice " + textOfDice(dice);
                // The three checks follow the turn backwards in detail: two rolls left, one roll
                // left, and none, where a category must be chosen.
                QVERIFY2(std::abs(plan.bestHold(dice, 1).expectedTotal - (turn.firstRoll[code] - earned)) < Tolerance,
                    where.constData());
                QVERIFY2(std::abs(plan.bestHold(dice, 2).expectedTotal - (turn.secondRoll[code] - earned)) < Tolerance,
                    where.constData());
                QVERIFY2(std::abs(plan.bestCategory(dice).expectedTotal - (turn.scoring[code] - earned)) < Tolerance,
                    where.constData());
            }
        }

        // Every card after one or more of its categories.
        for (unsigned used = options.startUsed + 1; used <= AllCategories; ++used) {
            // Scoring only adds categories, so sets that lack one of the starting bits cannot
            // follow from this card.
            if ((used & options.startUsed) != options.startUsed)
                continue;
            const QByteArray where = at + ", used " + QByteArray::number(used);
            const double actual = table->stateValue(CategorySet(used), upperTotal);
            // A gap is accepted only where no combination of used upper categories can give this
            // total.
            if (std::isnan(actual)) {
                QVERIFY2(!upperTotalPossible(CategorySet(used), upperTotal), where.constData());
                continue;
            }
            const double expected = brute.value(CategorySet(used), upperTotal) - earned;
            QVERIFY2(std::abs(actual - expected) < Tolerance, where.constData());
        }

        // Solving the whole game gives the same values.
        for (unsigned used = options.startUsed; used <= AllCategories; ++used) {
            if ((used & options.startUsed) != options.startUsed)
                continue;
            const double whole = m_table->stateValue(CategorySet(used), upperTotal);
            const double part = table->stateValue(CategorySet(used), upperTotal);
            // Compared exactly, without a tolerance: a card's value must not depend on where
            // solving started. Two gaps count as equal, which == alone would deny for values that
            // are not a number.
            QVERIFY(whole == part || (std::isnan(whole) && std::isnan(part)));
        }
    }
}

void TestStrategy::handCheckedPositions_data()
{
    QTest::addColumn<Categories>("open");
    QTest::addColumn<int>("upperTotal");
    QTest::addColumn<int>("rollNumber");
    QTest::addColumn<Dice>("dice");
    // For rolls 1 and 2: the dice to hold, or all five for scoring now; for roll 3: the category.
    QTest::addColumn<Held>("held");
    QTest::addColumn<int>("category");
    // Points still to come, worked out by hand; not a number where that is out of reach.
    QTest::addColumn<double>("value");

    const Categories everything { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    // Marks rows where just the choice is checked.
    const double unknown = std::nan("");
    const Held scoreNow = heldFromText("11111");

    QTest::newRow("made large straight at roll 2: score it")
        << Categories { lowerCategory(LargeStraight) } << 0 << 2 << Dice { 3, 1, 2, 5, 4 } << scoreNow << -1 << 40.0;
    // A 1 or a 6 completes the straight, so the chance is 2 in 6 and the value 40 / 3. Either five
    // would do; the earlier one is expected to be held.
    QTest::newRow("open-ended straight at roll 2: hold 2345")
        << Categories { lowerCategory(LargeStraight) } << 0 << 2 << Dice { 2, 3, 4, 5, 5 } << heldFromText("11110")
        << -1 << 40.0 / 3;
    // Both free dice must show a four: 1 in 36, times 50.
    QTest::newRow("three of a kind at roll 2 chases five")
        << Categories { lowerCategory(Pendaro) } << 0 << 2 << Dice { 4, 4, 2, 4, 1 } << heldFromText("11010") << -1
        << 50.0 / 36;
    // With two rolls to go, a die becomes a four with the chance 1 - 25/36 = 11/36, and both do
    // with 121/1296.
    QTest::newRow("three of a kind at roll 1 chases five")
        << Categories { lowerCategory(Pendaro) } << 0 << 1 << Dice { 4, 4, 2, 4, 1 } << heldFromText("11010") << -1
        << 50.0 * 121 / 1296;
    // A rolled die averages 3.5, so 4 and up are worth holding: 6 + 5 + 4 + 2 x 3.5 = 22.
    QTest::newRow("chance at roll 2 holds 4 and up") << Categories { lowerCategory(Chance) } << 0 << 2
                                                     << Dice { 6, 1, 5, 4, 3 } << heldFromText("10110") << -1 << 22.0;
    // With two rolls left a free die is worth 4.25: half the time it shows 4 to 6, averaging 5,
    // and otherwise it is rolled again for 3.5. The 4 is now rolled too, giving 6 + 5 + 3 x 4.25 =
    // 23.75.
    QTest::newRow("chance at roll 1 holds 5 and up") << Categories { lowerCategory(Chance) } << 0 << 1
                                                     << Dice { 6, 1, 5, 4, 3 } << heldFromText("10100") << -1 << 23.75;
    // The two sixes held already make 51 + 12 = 63, so the bonus is certain. Three free dice add
    // half a six each, 3 points on average.
    QTest::newRow("sixes with the bonus two sixes away")
        << Categories { upperCategory(5) } << 51 << 2 << Dice { 6, 2, 6, 1, 3 } << heldFromText("10100") << -1
        << 12.0 + 3 + 35;
    // Here 45 + 12 = 57, so one more six is needed among three dice: 1 - 125/216 = 91/216.
    QTest::newRow("sixes with the bonus three sixes away")
        << Categories { upperCategory(5) } << 45 << 2 << Dice { 6, 2, 6, 1, 3 } << heldFromText("10100") << -1
        << 12.0 + 3 + 35.0 * 91 / 216;
    // Five equal dice score 25 as a full house, the most this category can give, so rolling on
    // gains nothing.
    QTest::newRow("five of a kind is a full house too")
        << Categories { lowerCategory(FullHouse) } << 0 << 1 << Dice { 2, 2, 2, 2, 2 } << scoreNow << -1 << 25.0;
    QTest::newRow("early five of a kind on an empty card: stop")
        << everything << 0 << 1 << Dice { 5, 5, 5, 5, 5 } << scoreNow << -1 << unknown;
    QTest::newRow("early five of a kind on an empty card takes pendaro")
        << everything << 0 << 3 << Dice { 5, 5, 5, 5, 5 } << Held {} << lowerCategory(Pendaro) << unknown;
    QTest::newRow("a made large straight takes large straight before small")
        << Categories { lowerCategory(SmallStraight), lowerCategory(LargeStraight) } << 0 << 3 << Dice { 1, 2, 3, 4, 5 }
        << Held {} << lowerCategory(LargeStraight) << unknown;
    // No roll is left, so the value is exact: 18 points bring 45 to 63 and add the 35.
    QTest::newRow("three sixes reach the bonus") << Categories { upperCategory(5) } << 45 << 3 << Dice { 6, 6, 1, 6, 2 }
                                                 << Held {} << upperCategory(5) << 18.0 + 35;
}

void TestStrategy::handCheckedPositions()
{
    QFETCH(Categories, open);
    QFETCH(int, upperTotal);
    QFETCH(int, rollNumber);
    QFETCH(Dice, dice);
    QFETCH(Held, held);
    QFETCH(int, category);
    QFETCH(double, value);

    // Points on the card are carried through to the expected final total.
    const int points = 100;
    // The plan's totals include the 100 points, which is why they are added to the hand-worked
    // value below.
    const TurnPlan plan = m_table->turnPlan({ usedExcept(open), upperTotal, points });
    QVERIFY(plan.isValid());
    double expectedTotal = 0.0;
    // Rolls 1 and 2 end in a choice of dice, roll 3 in a choice of category, so a row uses either
    // its held or its category column.
    if (rollNumber < 3) {
        const HoldChoice best = plan.bestHold(dice, rollNumber);
        QCOMPARE(textOfHeld(best.held), textOfHeld(held));
        // Scoring now and holding all five are the same choice, and the flag has to agree with the
        // dice.
        QCOMPARE(best.scoreNow, held == heldFromText("11111"));
        expectedTotal = best.expectedTotal;
    } else {
        const CategoryChoice best = plan.bestCategory(dice);
        QCOMPARE(best.category, category);
        QCOMPARE(best.score, categoryScores(dice)[category]);
        expectedTotal = best.expectedTotal;
    }
    if (!std::isnan(value))
        QVERIFY2(std::abs(expectedTotal - (points + value)) < Tolerance, QByteArray::number(expectedTotal, 'g', 12));
}

void TestStrategy::holdChoicesAreEveryDistinctHold()
{
    const TurnPlan plan = m_table->turnPlan({});
    const Dice dice { 1, 4, 1, 3, 2 };
    for (const int rollNumber : { 1, 2 }) {
        const std::vector<HoldChoice> choices = plan.holdChoices(dice, rollNumber);
        // Faces 1 (twice), 2, 3 and 4: 3 x 2 x 2 x 2 ways to hold, less holding all five,
        // plus scoring now.
        QCOMPARE(choices.size(), std::size_t(24));
        std::set<std::multiset<int>> holds;
        int scoreNow = 0;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            // The choices must come best first, with equal ones in any order.
            if (i > 0)
                QVERIFY(choices[i - 1].expectedTotal >= choices[i].expectedTotal);
            if (choices[i].scoreNow) {
                ++scoreNow;
                continue;
            }
            // A multiset of faces makes holding the first 1 and holding the third die's 1 the same
            // hold.
            std::multiset<int> hold;
            for (int die = 0; die < 5; ++die) {
                if (choices[i].held[die])
                    hold.insert(dice[die]);
            }
            // Holding all five may appear only as scoring now, which was counted above.
            QVERIFY(hold.size() < 5);
            holds.insert(hold);
        }
        QCOMPARE(scoreNow, 1);
        // 23 entries were put in, so 23 different ones means that no hold is offered twice.
        QCOMPARE(holds.size(), std::size_t(23));
        QCOMPARE(choices.front().expectedTotal, plan.bestHold(dice, rollNumber).expectedTotal);
    }
}

void TestStrategy::categoryChoicesLeadToTheTable()
{
    // Each category's value is its score, any bonus it earns, and the table's value of the
    // card it leaves; fours, fives and sixes have made 60, so threes can earn the bonus.
    const CardState card { CategorySet(categoryBit(upperCategory(3)) | categoryBit(upperCategory(4))
                               | categoryBit(upperCategory(5)) | categoryBit(lowerCategory(Chance))),
        60, 130 };
    const TurnPlan plan = m_table->turnPlan(card);
    // Threes score 9 here and bring the upper total from 60 to 69, past the bonus threshold.
    const Dice dice { 3, 3, 3, 6, 6 };
    const std::vector<CategoryChoice> choices = plan.categoryChoices(dice);
    // Four of the 13 categories are used, leaving nine to choose from.
    QCOMPARE(choices.size(), std::size_t(CategoryCount - 4));
    const std::array<int, CategoryCount> scores = categoryScores(dice);
    for (const CategoryChoice &choice : choices) {
        QVERIFY(!(card.used & categoryBit(choice.category)));
        QCOMPARE(choice.score, scores[choice.category]);
        // Scores the category by hand and asks the table about the resulting card. Both sides are
        // final totals, so the 130 points and any bonus are in each.
        const double expected = m_table->expectedFinalTotal(afterScoring(card, choice.category, choice.score));
        QVERIFY(std::abs(choice.expectedTotal - expected) < Tolerance);
    }
    QVERIFY(std::is_sorted(choices.begin(), choices.end(),
        [](const CategoryChoice &a, const CategoryChoice &b) { return a.expectedTotal > b.expectedTotal; }));
}

void TestStrategy::scoringAddsTheBonusOnce_data()
{
    QTest::addColumn<int>("upperTotal");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("expectedUpper");
    QTest::addColumn<int>("expectedPoints");

    // The step from 54 to 63 crosses the threshold: 100 + 9 + 35 = 144.
    QTest::newRow("reaching 63 earns the bonus") << 54 << upperCategory(2) << 9 << 63 << 100 + 9 + 35;
    QTest::newRow("62 earns nothing") << 53 << upperCategory(2) << 9 << 62 << 100 + 9;
    // The bonus belongs to the step that reaches 63, not to being above it. The upper total itself
    // goes on to 93 and is not capped here.
    QTest::newRow("past 63 again earns nothing") << 63 << upperCategory(5) << 30 << 93 << 100 + 30;
    QTest::newRow("lower scores leave the upper total") << 60 << lowerCategory(Chance) << 20 << 60 << 100 + 20;
}

void TestStrategy::scoringAddsTheBonusOnce()
{
    QFETCH(int, upperTotal);
    QFETCH(int, category);
    QFETCH(int, score);
    QFETCH(int, expectedUpper);
    QFETCH(int, expectedPoints);

    // Starts with no category used, so the set afterwards must hold exactly the one bit.
    const CardState after = afterScoring({ 0, upperTotal, 100 }, category, score);
    QCOMPARE(after.used, categoryBit(category));
    QCOMPARE(after.upperTotal, expectedUpper);
    QCOMPARE(after.points, expectedPoints);
}

void TestStrategy::noAdviceForBadInput()
{
    const TurnPlan plan = m_table->turnPlan({});
    // Faces outside 1 to 6 are answered with an empty list.
    QVERIFY(plan.holdChoices({ 1, 2, 3, 4, 7 }, 1).empty());
    QVERIFY(plan.holdChoices({ 0, 2, 3, 4, 5 }, 2).empty());
    QVERIFY(plan.categoryChoices({ 1, 2, -3, 4, 5 }).empty());
    // Holding is a question for rolls 1 and 2; after the third roll a category has to be chosen.
    QVERIFY(plan.holdChoices({ 1, 2, 3, 4, 5 }, 3).empty());
    QVERIFY(plan.holdChoices({ 1, 2, 3, 4, 5 }, 0).empty());
    // The functions that return one choice have no empty list to give, so they answer with a value
    // that is not a number, or with category -1.
    QVERIFY(std::isnan(plan.bestHold({ 1, 2, 3, 4, 9 }, 1).expectedTotal));
    QCOMPARE(plan.bestCategory({ 9, 9, 9, 9, 9 }).category, -1);
    QCOMPARE(categoryScores({ 1, 2, 3, 4, 7 }), (std::array<int, CategoryCount> {}));

    // A full card has nothing left to advise; its expected total is its points.
    const TurnPlan full = m_table->turnPlan({ AllCategories, 70, 250 });
    QVERIFY(!full.isValid());
    QCOMPARE(full.expectedTotal(), 250.0);
    QVERIFY(full.categoryChoices({ 1, 2, 3, 4, 5 }).empty());

    // Upper totals out of range count as the nearest one in range.
    QCOMPARE(m_table->stateValue(0, -5), m_table->stateValue(0, 0));
    QCOMPARE(m_table->stateValue(1, 200), m_table->stateValue(1, UpperBonusThreshold));

    // No card with only ones and twos used has an upper total of 16.
    const CategorySet onesAndTwos = categoryBit(upperCategory(0)) | categoryBit(upperCategory(1));
    // Five ones and five twos make 5 + 10 = 15, so 15 is the last total with advice and 16 the
    // first without.
    QVERIFY(std::isnan(m_table->stateValue(onesAndTwos, 16)));
    QVERIFY(!m_table->turnPlan({ onesAndTwos, 16, 16 }).isValid());
    QVERIFY(m_table->turnPlan({ onesAndTwos, 15, 15 }).isValid());

    // A table of a smaller game has no advice for cards outside it.
    StrategyOptions options;
    // Leaves Chance as the one open category, so the table covers its last turn and the full card.
    options.startUsed = usedExcept({ lowerCategory(Chance) });
    const std::optional<StrategyTable> small = computeStrategyTable(options);
    QVERIFY(small);
    QVERIFY(!small->turnPlan({}).isValid());
    QVERIFY(std::isnan(small->stateValue(0, 0)));
    QVERIFY(small->turnPlan({ options.startUsed, 0, 0 }).isValid());

    // Values that no card can have are refused.
    QVERIFY(!StrategyTable::fromValues({ 1.0, 2.0 }));
    // A card with every upper category used, and one with only ones and twos used.
    const std::size_t known = 63 * StrategyTable::UpperTotals + 10;
    // Ones and twos alone cannot add up to 16, so this entry has to be a gap.
    const std::size_t impossible = onesAndTwos * StrategyTable::UpperTotals + 16;
    for (const double wrong : { -1.0, std::numeric_limits<double>::infinity(), std::nan("") }) {
        // A fresh copy for each wrong value, so that every refusal is due to that value alone.
        std::vector<double> values = m_table->values();
        values[known] = wrong;
        QVERIFY(!StrategyTable::fromValues(values));
    }
    std::vector<double> values = m_table->values();
    // The untouched copy is accepted, gaps included, which ties the next refusal to the one number
    // put where a gap belongs.
    QVERIFY(StrategyTable::fromValues(values));
    values[impossible] = 100.0;
    QVERIFY(!StrategyTable::fromValues(values));
}

void TestStrategy::threadsDoNotChangeTheTable()
{
    StrategyOptions options;
    // Seven open categories give the threads a larger set of cards to share out.
    options.startUsed = usedExcept({ 0, 4, 5, 6, 8, 11, 12 });
    options.threads = 1;
    const std::optional<StrategyTable> one = computeStrategyTable(options);
    options.threads = 3;
    const std::optional<StrategyTable> three = computeStrategyTable(options);
    QVERIFY(one && three);
    // Compared exactly, value by value, so the way the work is split must not show even in the
    // last digit. Gaps must be in the same places.
    QVERIFY(std::equal(one->values().begin(), one->values().end(), three->values().begin(),
        [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }));
}

void TestStrategy::progressAndStop()
{
    StrategyOptions options;
    options.startUsed = usedExcept({ 1, 2, 7, 9, 10 });
    options.threads = 2;
    std::vector<double> reports;
    bool elsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    // Called on the thread that started the solving, as the check below demands, so the vector
    // needs no lock although two threads are at work.
    options.progress = [&](double fraction) {
        reports.push_back(fraction);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    };
    QVERIFY(computeStrategyTable(options));
    QVERIFY(!elsewhere);
    QVERIFY(reports.size() >= 2);
    QCOMPARE(reports.front(), 0.0);
    QCOMPARE(reports.back(), 1.0);
    // Reports may repeat a fraction but must not go back.
    QVERIFY(std::is_sorted(reports.begin(), reports.end()));

    std::stop_source stop;
    options.stop = stop.get_token();
    int calls = 0;
    options.progress = [&](double) {
        // Asks for the stop from within the second report. The run above showed that these options
        // give at least two, so the request is certain to be made.
        if (++calls == 2)
            stop.request_stop();
    };
    // A stopped run gives no table at all, not a half-solved one.
    QVERIFY(!computeStrategyTable(options));
}

void TestStrategy::greedyHold_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<Held>("held");

    // The threes outnumber the ones, and the pair of ones is not kept beside them.
    QTest::newRow("three of a kind") << Dice { 3, 1, 3, 1, 3 } << heldFromText("10101");
    QTest::newRow("two pairs: the higher") << Dice { 2, 5, 2, 5, 3 } << heldFromText("01010");
    // With all faces different the largest stands alone; the run 1, 2, 3, 4 is ignored.
    QTest::newRow("no pair: the highest die") << Dice { 1, 2, 3, 4, 6 } << heldFromText("00001");
    QTest::newRow("five of a kind") << Dice { 4, 4, 4, 4, 4 } << heldFromText("11111");
}

void TestStrategy::greedyHold()
{
    QFETCH(Dice, dice);
    QFETCH(Held, held);
    // The :: is needed because the test function of the same name would hide the free function.
    QCOMPARE(textOfHeld(::greedyHold(dice)), textOfHeld(held));
}

void TestStrategy::greedyCategory_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("category");

    QTest::newRow("five of a kind on an empty card") << 0 << Dice { 6, 6, 6, 6, 6 } << lowerCategory(Pendaro);
    // With Pendaro gone, Sixes gives 30 and so does Chance; the tie goes to the one that comes
    // first on the card.
    QTest::newRow("equal scores: the first in card order")
        << int(categoryBit(lowerCategory(Pendaro))) << Dice { 6, 6, 6, 6, 6 } << upperCategory(5);
    // Fives and Pendaro are open and both would score 0, so the earlier one is given up.
    QTest::newRow("nothing scores: the first open category")
        << int(AllCategories & ~(categoryBit(upperCategory(4)) | categoryBit(lowerCategory(Pendaro))))
        << Dice { 1, 2, 3, 3, 6 } << upperCategory(4);
    // With no category open there is nothing to choose, and the answer is -1.
    QTest::newRow("full card") << int(AllCategories) << Dice { 1, 2, 3, 4, 5 } << -1;
}

void TestStrategy::greedyCategory()
{
    QFETCH(int, used);
    QFETCH(Dice, dice);
    QFETCH(int, category);
    QCOMPARE(::greedyCategory(CategorySet(used), dice), category);
}

QTEST_GUILESS_MAIN(TestStrategy)
#include "tst_strategy.moc"
