/*
 * Checks how a roll of the dice is made and described: which dice change, over how many frames,
 * the text line and the progress percentages. Dice sources with known draws go into rollFreeDice,
 * so the expected faces can be worked out by hand, while the time-of-day source is checked for
 * range and spread. Texts and percentages come from tables: a _data method fills the rows for the
 * test of the same name.
 */
#include "core/rules/dicesource.h"
#include "core/rules/rolling.h"

#include "scripteddice.h"

#include <QTest>

using Held = std::array<int, 6>;

Q_DECLARE_METATYPE(DiceFaces)

namespace {

// Every draw of every frame gives another face: frame f, die d shows (f + d) % 6 + 1, so
// a face left from an earlier frame can be told from one drawn in the last.
class CountingDice final : public DiceSource
{
public:
    void reseed() override
    {
        ++frames;
        draw = 0;
    }
    // The value lies in the middle of the face's sixth of the range 0 to 1, clear of rounding at
    // the borders: face 4 gives 3.5 / 6 = 0.583, and 0.583 * 6 cut to a whole number, plus 1, is 4
    // again.
    double next() override
    {
        const int face = (frames + draw++) % 6 + 1;
        ++draws;
        return (face - 0.5) / 6.0;
    }

    int frames = 0;
    int draw = 0;
    int draws = 0;
};

// reseed() counts up before the first draw, so the last frame has the number FramesPerRoll. With
// ten frames die 0 ends on 10 % 6 + 1 = 5 and die 2 on 12 % 6 + 1 = 1.
int lastFrameFace(int die)
{
    return (FramesPerRoll + die) % 6 + 1;
}

} // namespace

class TestRolling : public QObject
{
    Q_OBJECT

private slots:
    void rollsTheFreeDiceInTenFrames_data();
    void rollsTheFreeDiceInTenFrames();
    void heldDiceDoNotChangeTheOthers();
    void timeOfDayDiceStayInRange();
    void rollLineText_data();
    void rollLineText();
    void progress_data();
    void progress();
};

void TestRolling::rollsTheFreeDiceInTenFrames_data()
{
    QTest::addColumn<Held>("held");
    QTest::newRow("none held") << Held {};
    // Held has six entries for five dice; the sixth stays 0.
    QTest::newRow("two held") << Held { 1, 0, 0, 1, 0, 0 };
    QTest::newRow("all held") << Held { 1, 1, 1, 1, 1, 0 };
}

void TestRolling::rollsTheFreeDiceInTenFrames()
{
    QFETCH(Held, held);
    const DiceFaces before { 6, 6, 6, 6, 6 };
    CountingDice dice;
    QList<DiceFaces> frames;
    const DiceFaces after = rollFreeDice(dice, held, before, [&](const DiceFaces &faces) { frames.append(faces); });

    // Every frame reseeds and draws for every die, held or not.
    QCOMPARE(dice.frames, FramesPerRoll);
    QCOMPARE(dice.draws, FramesPerRoll * DiceCount);
    QCOMPARE(frames.size(), FramesPerRoll);
    QCOMPARE(frames.last(), after);
    for (int i = 0; i < DiceCount; ++i)
        QCOMPARE(after[i], held[i] ? before[i] : lastFrameFace(i));
    // The tumble shows: free dice change from frame to frame.
    if (held != Held { 1, 1, 1, 1, 1, 0 })
        QVERIFY(frames.first() != frames.last());
}

void TestRolling::heldDiceDoNotChangeTheOthers()
{
    // Both sources are scripted alike, so a held die that skipped its draw would shift the faces
    // of the dice after it.
    ScriptedDice free({ { 1, 2, 3, 4, 5 } });
    ScriptedDice someHeld({ { 1, 2, 3, 4, 5 } });
    const DiceFaces shown { 6, 6, 6, 6, 6 };
    QCOMPARE(rollFreeDice(free, {}, shown), (DiceFaces { 1, 2, 3, 4, 5 }));
    QCOMPARE(rollFreeDice(someHeld, { 0, 1, 0, 1, 0, 0 }, shown), (DiceFaces { 1, 6, 3, 6, 5 }));
}

void TestRolling::timeOfDayDiceStayInRange()
{
    TimeOfDayDice dice;
    // The index is the face, so slot 0 must stay empty and face 6 needs a seventh entry.
    QList<int> seen(7);
    for (int roll = 0; roll < 200; ++roll) {
        for (const int face : rollFreeDice(dice, {}, {}))
            ++seen[face];
    }
    QCOMPARE(seen[0], 0);
    // A thousand dice show every face.
    for (int face = 1; face <= 6; ++face)
        QVERIFY2(seen[face] > 0, qPrintable(QString::number(face)));
}

void TestRolling::rollLineText_data()
{
    QTest::addColumn<int>("roll");
    QTest::addColumn<int>("round");
    QTest::addColumn<QString>("line");

    const QString gap(35, u' ');
    QTest::newRow("first roll of the first round") << 1 << 1 << "Roll Number:  1" + gap + "Round:  1/13";
    QTest::newRow("roll 2 of round 5") << 2 << 5 << "Roll Number:  2" + gap + "Round:  5/13";
    QTest::newRow("last roll of the last round") << 3 << 13 << "Roll Number:  3" + gap + "Round:  13/13";
}

void TestRolling::rollLineText()
{
    QFETCH(int, roll);
    QFETCH(int, round);
    QTEST(rollLine(roll, round), "line");
}

void TestRolling::progress_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("percent");

    // 2 of 3 is 66.67 and gives 67, which tells rounding from cutting off; 5 of 13 is 38.46 and
    // gives 38.
    QTest::newRow("roll 1 of 3") << 1 << 3 << 33;
    QTest::newRow("roll 2 of 3") << 2 << 3 << 67;
    QTest::newRow("roll 3 of 3") << 3 << 3 << 100;
    QTest::newRow("round 5 of 13") << 5 << 13 << 38;
    QTest::newRow("before the first round") << 0 << 13 << 0;
}

void TestRolling::progress()
{
    QFETCH(int, part);
    QFETCH(int, whole);
    QTEST(progressPercent(part, whole), "percent");
}

QTEST_GUILESS_MAIN(TestRolling)
#include "tst_rolling.moc"
