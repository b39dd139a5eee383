/*
 * Checks that a category's running number and its place on the card, a section with an index, name
 * the same category in both directions. Each data row holds one pairing with its caption; the test
 * body converts both ways, then writes a score through one form and reads it back through the
 * other. Numbers outside the range must have no caption.
 */
#include "core/rules/categories.h"
#include "core/rules/gamestate.h"
#include "core/rules/scoring.h"

#include <QTest>

class TestCategories : public QObject
{
    Q_OBJECT

private slots:
    void bothNumberings_data();
    void bothNumberings();
    void noCategoryHasNoCaption();
};

void TestCategories::bothNumberings_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");

    const QStringList upper { "Ones", "Twos", "Threes", "Fours", "Fives", "Sixes" };
    for (int i = 0; i < upper.size(); ++i)
        QTest::addRow("%s", qPrintable(upper[i])) << i << true << i << upper[i];
    // The lower section goes on from 6, after the six upper rows. The cast to int is needed
    // because a streamed value must have the type its column declares.
    QTest::newRow("Three of a Kind") << 6 << false << int(ThreeOfAKind) << "Three of a Kind";
    QTest::newRow("Four of a Kind") << 7 << false << int(FourOfAKind) << "Four of a Kind";
    QTest::newRow("Full House") << 8 << false << int(FullHouse) << "Full House";
    QTest::newRow("PENDARO") << 9 << false << int(Pendaro) << "PENDARO";
    QTest::newRow("Chance") << 10 << false << int(Chance) << "Chance";
    QTest::newRow("Small Straight") << 11 << false << int(SmallStraight) << "Small Straight";
    QTest::newRow("Large Straight") << 12 << false << int(LargeStraight) << "Large Straight";
}

void TestCategories::bothNumberings()
{
    QFETCH(int, number);
    QFETCH(bool, upper);
    QFETCH(int, index);
    QFETCH(QString, caption);

    const Category onCard { upper ? Section::Upper : Section::Lower, index };
    QVERIFY(cardCategory(number) == onCard);
    QCOMPARE(categoryNumber(onCard), number);
    QCOMPARE(isUpperCategory(number), upper);
    QCOMPARE(categoryCaption(number), caption);
    QCOMPARE(categoryCaption(onCard), caption);

    // A turn's potential and a player's record are read and written by the same category.
    PotentialScores potential;
    (upper ? potential.UpperValue : potential.LowerValue)[index] = 17;
    QCOMPARE(potentialScore(potential, onCard), 17);
    PlayerRecord player;
    // Scoring goes by the number while the slots were picked by index, so 17 arrives only if both
    // agree: number 8 must lead to LowerScore[FullHouse].
    scoreCategory(player, cardCategory(number), potential);
    QCOMPARE((upper ? player.UpperScore : player.LowerScore)[index], 17);
    QVERIFY(!isCategoryOpen(player, onCard));
}

void TestCategories::noCategoryHasNoCaption()
{
    for (const int number : { -1, CategoryCount, 99 }) {
        QVERIFY(!isCategory(number));
        QVERIFY(categoryCaption(number).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestCategories)
#include "tst_categories.moc"
