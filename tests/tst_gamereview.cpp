#include "core/review/gamereview.h"
#include "core/review/gamereviewtext.h"

#include "core/rules/scoring.h"

#include "seededgame.h"

#include <QRegularExpression>
#include <QTest>

#include <optional>

using Held = std::array<bool, 5>;

namespace {

using Seats = QList<Seat>;

constexpr double Exact = 1e-6;

Held heldAt(std::initializer_list<int> positions)
{
    Held held {};
    for (const int position : positions)
        held[position] = true;
    return held;
}

} // namespace

Q_DECLARE_METATYPE(Seats)
Q_DECLARE_METATYPE(Dice)
Q_DECLARE_METATYPE(Held)

// What each choice of a game cost and how lucky each roll was, measured with the table of
// best play: the figures add up exactly to every player's total.
class TestGameReview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void wholeGamesAddUp_data();
    void wholeGamesAddUp();
    void handCheckedHolds_data();
    void handCheckedHolds();
    void handCheckedCategories_data();
    void handCheckedCategories();
    void luckOfARoll();
    void turnsNotScoredLeaveNoTrace();
    void reviewOfAGame();

private:
    TurnReview reviewOf(const PlayerRecord &card, const QList<RecordedRoll> &rolls, int category);

    std::optional<StrategyTable> m_table;
};

void TestGameReview::initTestCase()
{
    m_table = computeStrategyTable();
    QVERIFY(m_table);
}

void TestGameReview::wholeGamesAddUp_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<Seats>("seats");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("abandon");
    // How many cards earn the upper bonus: the rows cover cards with and without it.
    QTest::addColumn<int>("bonuses");

    const Seats everyKind { Seat::Best, Seat::Greedy, Seat::Person };
    const std::array<int, 8> bonuses { 1, 1, 1, 0, 1, 0, 0, 1 };
    for (quint64 seed = 1; seed <= bonuses.size(); ++seed) {
        QTest::addRow("seed %llu, best, greedy and a person", seed)
            << seed << everyKind << 13 << false << bonuses[seed - 1];
    }
    QTest::newRow("seed 9, a person alone") << quint64(9) << Seats { Seat::Person } << 13 << false << 0;
    QTest::newRow("seed 10, ten seats") << quint64(10)
                                        << Seats { Seat::Person, Seat::Best, Seat::Greedy, Seat::Person, Seat::Best,
                                               Seat::Greedy, Seat::Person, Seat::Best, Seat::Greedy, Seat::Person }
                                        << 13 << false << 1;
    QTest::newRow("seed 13, every level and a person")
        << quint64(13) << Seats { Seat::Beginner, Seat::Casual, Seat::Strong, Seat::Best, Seat::Person } << 13 << false
        << 0;
    QTest::newRow("seed 11, New Game after 5 rounds") << quint64(11) << everyKind << 5 << true << 0;
    QTest::newRow("seed 12, New Game in the first turn") << quint64(12) << everyKind << 0 << true << 0;
}

// Final total = expected total of best play from an empty card - costs + luck, for every
// card; for a card left unfull by New Game, with the expected final total of the card as
// it stands. Costs are never negative, and the choices of best play cost nothing.
void TestGameReview::wholeGamesAddUp()
{
    QFETCH(quint64, seed);
    QFETCH(Seats, seats);
    QFETCH(int, rounds);
    QFETCH(bool, abandon);
    QFETCH(int, bonuses);

    GameState state;
    GameRecord record;
    playSeededGame(state, record, *m_table, seed, seats, rounds, abandon);
    QVERIFY(!record.turnGoingOn());
    const GameReview review = reviewGame(*m_table, record, state);
    QCOMPARE(int(review.players.size()), int(seats.size()));
    QVERIFY(qAbs(review.bestStart - m_table->expectedFinalTotal({})) < Exact);

    for (int i = 0; i < int(seats.size()); ++i) {
        const PlayerReview &player = review.players[i];
        const PlayerRecord &card = state.Players[i + 1];
        QCOMPARE(int(player.turns.size()), rounds);
        QCOMPARE(player.cardFull, rounds == RoundsPerGame);
        QCOMPARE(player.total, card.Total);
        const double expected = player.bestStart - player.cost() + player.luck();
        QVERIFY2(qAbs(player.expectedTotal - expected) < Exact,
            qPrintable(QStringLiteral("%1: %2 against %3").arg(player.name).arg(player.expectedTotal).arg(expected)));
        QVERIFY(qAbs(player.expectedTotal - m_table->expectedFinalTotal(cardState(card))) < Exact);
        if (player.cardFull)
            QVERIFY(qAbs(expected - card.Total) < Exact);
        bonuses -= cardState(card).upperTotal >= UpperBonusThreshold;

        for (const TurnReview &turn : player.turns) {
            QVERIFY(turn.measured);
            QVERIFY(qAbs(turn.endTotal - turn.startTotal + turn.cost() - turn.luck()) < Exact);
            for (const DecisionReview &decision : turn.decisions) {
                QVERIFY(decision.cost >= 0.0);
                if (seats[i] == Seat::Best)
                    QCOMPARE(decision.cost, 0.0);
            }
        }
        // The chart's points: the start, then the card after every turn.
        const std::vector<double> totals = player.expectedTotals();
        QCOMPARE(int(totals.size()), rounds + 1);
        QVERIFY(qAbs(totals.back() - player.expectedTotal) < Exact);

        // The review's rounded figures add up as the exact ones do.
        const ReviewFigures figures = reviewFigures(player);
        QCOMPARE(figures.expected, figures.bestStart - figures.lost + figures.luck);
        QVERIFY(qAbs(figures.luck / 10.0 - player.luck()) <= 0.15);
    }
    QCOMPARE(bonuses, 0);
}

TurnReview TestGameReview::reviewOf(const PlayerRecord &card, const QList<RecordedRoll> &rolls, int category)
{
    RecordedTurn turn;
    turn.round = 13;
    turn.card = cardState(card);
    turn.rolls.assign(rolls.begin(), rolls.end());
    turn.category = category;
    turn.score = categoryScores(rolls.back().dice)[category];
    return reviewTurn(*m_table, turn);
}

void TestGameReview::handCheckedHolds_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<Held>("held");
    QTest::addColumn<int>("rollNumber");
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("text");

    // Only Large Straight is open. Scoring the straight made gets 40; holding 2 3 4 5 makes
    // it again with a 1 or a 6: with two rolls in 1 - (2/3)^2 = 5/9 of turns, with one in 1/3.
    QTest::newRow("made Large Straight rerolled at roll 1")
        << Dice { 1, 2, 3, 4, 5 } << heldAt({ 1, 2, 3, 4 }) << 1 << 40.0 - 40.0 * 5 / 9
        << "Round 13, roll 1 (1 2 3 4 5): held 2 3 4 5; best was to score now, cost 17.8";
    QTest::newRow("made Large Straight rerolled at roll 2")
        << Dice { 5, 4, 3, 2, 1 } << heldAt({ 0, 1, 2, 3 }) << 2 << 40.0 - 40.0 / 3
        << "Round 13, roll 2 (1 2 3 4 5): held 2 3 4 5; best was to score now, cost 26.7";
    // Holding all five and rolling again changes no die: the straight is still scored.
    QTest::newRow("made Large Straight kept for a roll")
        << Dice { 1, 2, 3, 4, 5 } << heldAt({ 0, 1, 2, 3, 4 }) << 1 << 0.0
        << "Round 13, roll 1 (1 2 3 4 5): held all five; best was to score now, cost 0.0";
}

void TestGameReview::handCheckedHolds()
{
    QFETCH(Dice, dice);
    QFETCH(Held, held);
    QFETCH(int, rollNumber);
    QFETCH(double, cost);
    QFETCH(QString, text);

    const PlayerRecord card = cardOpenAt({ lowerCategory(LargeStraight) });
    QList<RecordedRoll> rolls;
    for (int roll = 1; roll < rollNumber; ++roll)
        rolls.append({ heldAt({ 0, 1, 2, 3, 4 }), dice });
    rolls.append({ rolls.isEmpty() ? Held {} : heldAt({ 0, 1, 2, 3, 4 }), dice });
    // The die rerolled comes up a 6: the straight is made again.
    Dice next = dice;
    for (int die = 0; die < DiceCount; ++die) {
        if (!held[die])
            next[die] = 6;
    }
    rolls.append({ held, next });
    const TurnReview turn = reviewOf(card, rolls, lowerCategory(LargeStraight));
    QVERIFY(turn.measured);

    const DecisionReview &decision = turn.decisions[rollNumber - 1];
    QCOMPARE(decision.kind, DecisionReview::Kind::Hold);
    QCOMPARE(decision.rollNumber, rollNumber);
    QVERIFY(decision.bestHold.scoreNow);
    QVERIFY(qAbs(decision.cost - cost) < Exact);
    QCOMPARE(decisionText(decision), text);
}

void TestGameReview::handCheckedCategories_data()
{
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("category");
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("text");
    // What the coach says of the turn, when scoring at once was best play.
    QTest::addColumn<QString>("lastTurn");

    // With Twos and Chance open and no bonus within reach, the last turn's Chance averages
    // 5 x 14/3 = 70/3 (keep a 5 or 6 first, then a 4 or more), its Twos 5 x 2 x 91/216
    // (each die shows a 2 by the third roll in 91 of 216 turns).
    const double chance = 70.0 / 3;
    const double twos = 5 * 2 * 91.0 / 216;
    const QList<int> twosAndChance { upperCategory(1), lowerCategory(Chance) };
    QTest::newRow("Chance over a free Twos")
        << twosAndChance << Dice { 1, 2, 2, 4, 6 } << lowerCategory(Chance) << (4 + chance) - (15 + twos)
        << "Round 13, roll 1 (1 2 2 4 6): Chance (15); best was Twos (4), cost 8.1" << QString();
    QTest::newRow("Twos, best") << twosAndChance << Dice { 1, 2, 2, 4, 6 } << upperCategory(1) << 0.0
                                << "Round 13, roll 1 (1 2 2 4 6): Twos (4); best was Twos (4), cost 0.0" << QString();

    // With Sixes and PENDARO open, five sixes are best scored as PENDARO: the last turn's
    // Sixes then averages 5 x 6 x 91/216; scored as Sixes, PENDARO comes in the last turn
    // with the chance of five of a kind in three rolls, 2,783,176 / 60,466,176.
    const double sixes = 5 * 6 * 91.0 / 216;
    const double fiveOfAKind = 2783176.0 / 60466176.0;
    const QList<int> sixesAndPendaro { upperCategory(5), lowerCategory(Pendaro) };
    QTest::newRow("five of a kind as PENDARO")
        << sixesAndPendaro << Dice { 6, 6, 6, 6, 6 } << lowerCategory(Pendaro) << 0.0
        << "Round 13, roll 1 (6 6 6 6 6): PENDARO (50); best was PENDARO (50), cost 0.0"
        << "Last turn: PENDARO (50), best play";
    QTest::newRow("five of a kind as Sixes")
        << sixesAndPendaro << Dice { 6, 6, 6, 6, 6 } << upperCategory(5) << (50 + sixes) - (30 + 50 * fiveOfAKind)
        << "Round 13, roll 1 (6 6 6 6 6): Sixes (30); best was PENDARO (50), cost 30.3"
        << "Last turn: Sixes (30), 30.3 points below PENDARO (50)";
}

void TestGameReview::handCheckedCategories()
{
    QFETCH(QList<int>, open);
    QFETCH(Dice, dice);
    QFETCH(int, category);
    QFETCH(double, cost);
    QFETCH(QString, text);
    QFETCH(QString, lastTurn);

    const PlayerRecord card = cardOpenAt(open);
    // Scored at the first roll: the hold is scoring now, best play when the category is.
    const TurnReview turn = reviewOf(card, { { {}, dice } }, category);
    QVERIFY(turn.measured);
    QCOMPARE(int(turn.decisions.size()), 2);
    QVERIFY(turn.decisions[0].chosenHold.scoreNow);
    const DecisionReview *decision = turn.categoryDecision();
    QVERIFY(decision);
    QCOMPARE(decision->chosenCategory.category, category);
    QVERIFY2(qAbs(decision->cost - cost) < Exact, qPrintable(QString::number(decision->cost, 'f', 9)));
    QCOMPARE(decisionText(*decision), text);
    if (!lastTurn.isEmpty())
        QCOMPARE(lastTurnText(turn), lastTurn);
}

// Luck is the change of the expected final total a roll brings. With only Chance open the
// turn starts at 70/3 on the card's points; five sixes at the first roll are best scored
// at once, for 30.
void TestGameReview::luckOfARoll()
{
    const PlayerRecord card = cardOpenAt({ lowerCategory(Chance) });
    const TurnReview turn = reviewOf(card, { { {}, { 6, 6, 6, 6, 6 } } }, lowerCategory(Chance));
    QVERIFY(turn.measured);
    QCOMPARE(int(turn.rollLuck.size()), 1);
    QVERIFY(qAbs(turn.startTotal - 70.0 / 3) < Exact);
    QVERIFY(qAbs(turn.rollLuck[0] - (30 - 70.0 / 3)) < Exact);
    QCOMPARE(turn.cost(), 0.0);

    // A poor first roll kept whole is unlucky, and holding it costs the rerolls it gave up.
    const TurnReview poor = reviewOf(card,
        { { {}, { 1, 1, 2, 2, 3 } }, { heldAt({ 0, 1, 2, 3, 4 }), { 1, 1, 2, 2, 3 } },
            { heldAt({ 0, 1, 2, 3, 4 }), { 1, 1, 2, 2, 3 } } },
        lowerCategory(Chance));
    QVERIFY(poor.rollLuck[0] < 0);
    QCOMPARE(poor.rollLuck[1], 0.0);
    QCOMPARE(poor.rollLuck[2], 0.0);
    QVERIFY(qAbs(poor.startTotal - poor.cost() + poor.luck() - 9) < Exact);
    QVERIFY(poor.holdCost() > 0.1);
    QCOMPARE(lastTurnText(poor, QStringLiteral("Ann")),
        QStringLiteral("Last turn (Ann): Chance (9); holding cost %1 points").arg(pointsText(poor.holdCost())));
}

void TestGameReview::turnsNotScoredLeaveNoTrace()
{
    GameRecord record;
    const Dice dice { 1, 2, 3, 4, 5 };
    record.startTurn(1, 1, {}, dice);
    record.addRoll({}, dice);
    record.addRoll({}, dice);
    // A fourth roll does not happen in a turn.
    record.addRoll({}, dice);
    record.scoreTurn(lowerCategory(LargeStraight), 40);
    QCOMPARE(int(record.turns(1).size()), 1);
    QCOMPARE(int(record.turns(1)[0].rolls.size()), 3);

    // A turn started over, and one dropped, are not recorded.
    record.startTurn(2, 1, {}, dice);
    record.startTurn(2, 1, {}, dice);
    record.scoreTurn(lowerCategory(Chance), 15);
    record.startTurn(1, 2, {}, dice);
    record.dropTurn();
    record.scoreTurn(lowerCategory(Chance), 15);
    QCOMPARE(int(record.turns(1).size()), 1);
    QCOMPARE(int(record.turns(2).size()), 1);
    QVERIFY(record.turns(3).empty());

    record.clear();
    QVERIFY(record.turns(1).empty());
    QVERIFY(!record.turnGoingOn());
}

// The review of a whole game as it is saved: every player's figures in one line, adding up
// to the total, the costliest choices of the player who lost most, and the chart's numbers.
// Names are written as typed.
void TestGameReview::reviewOfAGame()
{
    GameState state;
    GameRecord record;
    playSeededGame(state, record, *m_table, 3, { Seat::Best, Seat::Person });
    const QString zed = QStringLiteral("<b>Zed</b> %1");
    state.Players[2].Name = zed;
    const GameReview review = reviewGame(*m_table, record, state);
    QCOMPARE(review.playerWhoLostMost(), 1);

    const QStringList lines = reviewText(review);
    QCOMPARE(lines.mid(0, 4), (QStringList { "Game Review", "", reviewIntroText(review.bestStart), "" }));
    QVERIFY(lines[2].contains(pointsText(review.bestStart)));
    const QRegularExpression figures(QStringLiteral(
        R"(^(.*): total (\d+) = (\d+\.\d) - (\d+\.\d) lost to choices ([-+]) (\d+\.\d) luck; (\d+) choices? cost )"
        R"(more than 1 point, (\d+) more than 5$)"));
    for (int i = 0; i < 2; ++i) {
        const PlayerReview &player = review.players[i];
        const QRegularExpressionMatch match = figures.match(lines[4 + i]);
        QVERIFY2(match.hasMatch(), qPrintable(lines[4 + i]));
        QCOMPARE(match.captured(1), player.name);
        QCOMPARE(match.captured(2).toInt(), state.Players[i + 1].Total);
        const double bestStart = match.captured(3).toDouble();
        const double lost = match.captured(4).toDouble();
        const double luck = (match.captured(5) == u"-" ? -1 : 1) * match.captured(6).toDouble();
        QVERIFY(qAbs(bestStart - lost + luck - player.total) < 0.01);
        QVERIFY(qAbs(bestStart - review.bestStart) <= 0.05);
        QVERIFY(qAbs(lost - player.cost()) <= 0.05);
        QVERIFY(qAbs(luck - player.luck()) <= 0.15);
        QCOMPARE(match.captured(7).toInt(), player.decisionsCostingMoreThan(1));
        QCOMPARE(match.captured(8).toInt(), player.decisionsCostingMoreThan(5));
    }
    QCOMPARE(review.players[0].cost(), 0.0);
    QVERIFY(review.players[1].decisionsCostingMoreThan(5) < review.players[1].decisionsCostingMoreThan(1));

    QCOMPARE(lines[7], zed + QStringLiteral(" lost most to choices. The 3 costliest:"));
    const std::vector<DecisionReview> costliest = review.players[1].costliestDecisions(3);
    QCOMPARE(int(costliest.size()), 3);
    QVERIFY(costliest[0].cost >= costliest[1].cost && costliest[1].cost >= costliest[2].cost);
    QVERIFY(costliest[2].cost >= review.players[1].costliestDecisions(4).back().cost);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(lines[8 + k], decisionText(costliest[k]));

    // Turns measured as the game went on are taken as they are, the rest measured anew.
    MeasuredTurns measured(3);
    for (int i = 1; i <= 2; ++i) {
        for (int k = 0; k < 5; ++k)
            measured[i].push_back(reviewTurn(*m_table, record.turns(i)[k]));
    }
    QCOMPARE(reviewText(reviewGame(*m_table, record, state, measured)), lines);
    measured[2][0].rollLuck.front() += 1.0;
    QVERIFY(
        qAbs(reviewGame(*m_table, record, state, measured).players[1].luck() - review.players[1].luck() - 1.0) < Exact);

    QCOMPARE(lines[12], QStringLiteral("Expected final total after each turn:"));
    QCOMPARE(lines.size(), 13 + 14);
    const QString start = pointsText(review.bestStart);
    QCOMPARE(lines[13], QStringLiteral("Turn 0: Player 1 ") + start + QStringLiteral(", ") + zed + u' ' + start);
    QCOMPARE(lines.last(),
        QStringLiteral("Turn 13: Player 1 %1.0, ").arg(state.Players[1].Total) + zed
            + QStringLiteral(" %1.0").arg(state.Players[2].Total));
}

QTEST_GUILESS_MAIN(TestGameReview)
#include "tst_gamereview.moc"
