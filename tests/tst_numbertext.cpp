/*
 * Checks the conversion between numbers and their text form, the rounding of doubles to int, and
 * the two ways of resetting a game state. Most conversion tests are table driven: Qt Test calls
 * the slot ending in _data to fill a table, then runs the slot of the same name once per row. The
 * other tests build their input themselves. Reading is checked both by value alone and together
 * with where the number ends, and the two results must agree.
 */
#include "core/rules/gamestate.h"
#include "core/rules/numbertext.h"

#include <QTest>

#include <cmath>

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds tests and their tables by slot name, so a test and its _data slot must be
    // renamed together.
    void numberText_data();
    void numberText();
    void textValue_data();
    void textValue();
    void textValueOutOfRange();
    void roundsWhenStoredInInteger_data();
    void roundsWhenStoredInInteger();
    void roundTripsEveryScore();
    void readNumberTellsWhereTheNumberEnds_data();
    void readNumberTellsWhereTheNumberEnds();
    void freshStateHasEmptyCards();
    void freshPlayersForANewGame();
};

// The first character is the sign position: a blank for zero and above, a minus below zero. So 7
// becomes " 7" but -12 becomes "-12", with no extra blank. Negative zero counts as zero and shows
// no minus.
void TestNumberText::numberText_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << " 0";
    QTest::newRow("negative zero") << -0.0 << " 0";
    QTest::newRow("seven") << 7.0 << " 7";
    QTest::newRow("63") << 63.0 << " 63";
    QTest::newRow("245") << 245.0 << " 245";
    QTest::newRow("negative") << -12.0 << "-12";
    QTest::newRow("beyond 16 bits") << 40000.0 << " 40000";
    QTest::newRow("fraction") << 1.5 << " 1.5";
    QTest::newRow("negative fraction") << -0.25 << "-0.25";
}

void TestNumberText::numberText()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(NumberText(number), text);
}

// Blanks, tabs and line feeds are skipped even between digits, so " 1 1 2 3 4" reads as 11234. Any
// other character that cannot continue the number ends it, and text without a leading number gives
// 0.
void TestNumberText::textValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("digits behind blanks") << " 1 1 2 3 4" << 11234.0;
    QTest::newRow("number text of 35") << " 35" << 35.0;
    QTest::newRow("digits then letters") << "12abc" << 12.0;
    QTest::newRow("letters first") << "abc12" << 0.0;
    QTest::newRow("tabs and line feeds") << "\t1\n2 3" << 123.0;
    // Unlike a line feed, a carriage return is not skipped: the 3 behind it is lost and the result
    // is 12, not 123.
    QTest::newRow("carriage return stops") << "12\r3" << 12.0;
    QTest::newRow("negative") << "-17" << -17.0;
    QTest::newRow("sign after blanks") << "  - 4 2" << -42.0;
    QTest::newRow("plus sign") << "+8" << 8.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("second sign stops") << "5-3" << 5.0;
    QTest::newRow("decimal") << "2.5" << 2.5;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("exponent with sign") << "15E-1" << 1.5;
    QTest::newRow("exponent with blanks") << "2 e 2" << 200.0;
    // An e belongs to the number only if digits follow, after an optional sign. Otherwise the
    // digits before it still count.
    QTest::newRow("exponent without digits") << "12e" << 12.0;
    QTest::newRow("exponent sign without digits") << "12e+x" << 12.0;
    QTest::newRow("huge count") << " 2000000000" << 2000000000.0;
}

void TestNumberText::textValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(TextValue(text), value);
}

// Overflow gives an infinity that keeps its sign, and underflow gives 0. A zero mantissa stays 0
// however large the exponent is. The 400 nines show that plain digits can overflow too, since a
// double ends near 1.8e308.
void TestNumberText::textValueOutOfRange()
{
    QVERIFY(std::isinf(TextValue(u"1e999")));
    QVERIFY(TextValue(u"1e999") > 0);
    QVERIFY(TextValue(u"-1e999") < 0);
    QCOMPARE(TextValue(u"1e-999"), 0.0);
    QCOMPARE(TextValue(u"0e999"), 0.0);
    QVERIFY(std::isinf(TextValue(QString(400, u'9'))));
}

// Values go to the nearest integer, so -3.6 becomes -4 rather than being cut to -3. Values beyond
// the int range, infinity included, stop at the nearest limit instead of wrapping.
void TestNumberText::roundsWhenStoredInInteger_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("integer");

    QTest::newRow("whole") << 187.0 << 187;
    QTest::newRow("below half") << 3.4 << 3;
    QTest::newRow("above half") << 3.6 << 4;
    QTest::newRow("negative") << -3.6 << -4;
    QTest::newRow("too large") << 1e20 << std::numeric_limits<int>::max();
    QTest::newRow("too small") << -1e20 << std::numeric_limits<int>::min();
    QTest::newRow("infinite") << double(INFINITY) << std::numeric_limits<int>::max();
}

void TestNumberText::roundsWhenStoredInInteger()
{
    QFETCH(double, value);
    QFETCH(int, integer);
    QCOMPARE(roundToInteger(value), integer);
}

void TestNumberText::roundTripsEveryScore()
{
    // Every score and count the game writes is read back as the same number.
    for (int n = -400; n <= 40000; ++n)
        QCOMPARE(TextValue(NumberText(n)), double(n));
}

// The length counts from the start of the text to the last character of the number. Leading and
// inner blanks are included, so " 1 2 3" gives 6, but trailing ones are not, so " 7   " gives 2.
// Without a number the length is 0, even if blanks or a sign came first.
void TestNumberText::readNumberTellsWhereTheNumberEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("length");

    QTest::newRow("empty") << "" << 0.0 << false << 0;
    QTest::newRow("letters") << "abc" << 0.0 << false << 0;
    QTest::newRow("sign alone") << " -" << 0.0 << false << 0;
    QTest::newRow("point alone") << "." << 0.0 << false << 0;
    // Only the found flag tells a written zero from text without a number, as both have the value
    // 0.
    QTest::newRow("zero") << " 0" << 0.0 << true << 2;
    QTest::newRow("score line") << " 250" << 250.0 << true << 4;
    QTest::newRow("digits behind blanks") << " 1 2 3" << 123.0 << true << 6;
    QTest::newRow("trailing blanks not taken") << " 7   " << 7.0 << true << 2;
    QTest::newRow("count with text after it") << " 300000000p" << 300000000.0 << true << 10;
    QTest::newRow("carriage return ends it") << "  5\r9" << 5.0 << true << 3;
    QTest::newRow("exponent taken") << "1e3x" << 1000.0 << true << 3;
    QTest::newRow("letter e without digits left") << "12e" << 12.0 << true << 2;
    QTest::newRow("decimal") << "-2.5;" << -2.5 << true << 4;
    // This value lies below 2^53, so a double holds all sixteen digits exactly.
    QTest::newRow("sixteen digits") << "1234567890123456" << 1234567890123456.0 << true << 16;
}

void TestNumberText::readNumberTellsWhereTheNumberEnds()
{
    QFETCH(QString, text);
    const NumberReading reading = readNumber(text);
    QTEST(reading.value, "value");
    QTEST(reading.found, "found");
    // QTEST looks the column up by the type of its first argument, so the cast must match the int
    // column.
    QTEST(int(reading.length), "length");
    QCOMPARE(TextValue(text), reading.value);
}

// The state is filled with data first, so the checks show that assigning a default GameState
// clears old values, the high score table included.
void TestNumberText::freshStateHasEmptyCards()
{
    GameState state;
    state.PlayerCount = 3;
    state.Players[2].Name = QStringLiteral("Ann");
    state.Players[2].LowerUsed[3] = 1;
    state.HighScores.table().append(250, QStringLiteral("Ann"));
    state = GameState();

    QCOMPARE(state.PlayerCount, 0);
    QCOMPARE(state.HighScores.table().count(), 0);
    for (const PlayerRecord &player : state.Players) {
        QVERIFY(player.Name.isEmpty());
        QCOMPARE(player.Total, 0);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(player.UpperScore[i] + player.LowerScore[i], 0);
            QCOMPARE(player.UpperUsed[i] + player.LowerUsed[i], 0);
        }
    }
}

// freshPlayers clears every player record but, unlike assigning a new GameState, sets PlayerCount
// to 1 instead of 0 and keeps the high scores.
void TestNumberText::freshPlayersForANewGame()
{
    // What a finished game leaves behind: ten full cards.
    GameState state;
    state.PlayerCount = MaxPlayers;
    for (PlayerRecord &player : state.Players) {
        player.Name = QStringLiteral("Ann");
        player.UpperScore.fill(5);
        player.UpperUsed.fill(1);
        player.LowerScore.fill(30);
        player.LowerUsed.fill(1);
        player.Total = 300;
    }
    state.HighScores.table().append(300, QStringLiteral("Ann"));

    freshPlayers(state);
    QCOMPARE(state.PlayerCount, 1);
    for (const PlayerRecord &player : state.Players) {
        QVERIFY(player.Name.isEmpty());
        // The extra parentheses keep the comma in the template arguments from splitting the
        // macro's argument.
        QCOMPARE(player.UpperScore, (std::array<int, 7> {}));
        QCOMPARE(player.UpperUsed, (std::array<int, 7> {}));
        QCOMPARE(player.LowerScore, (std::array<int, 7> {}));
        QCOMPARE(player.LowerUsed, (std::array<int, 7> {}));
        QCOMPARE(player.Total, 0);
    }
    // The high score table is not the players'.
    QCOMPARE(state.HighScores.table().count(), 1);
}

// The tests need no GUI application object. The moc output is included below because the Q_OBJECT
// class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
