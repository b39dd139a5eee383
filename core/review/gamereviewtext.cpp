/*
 * Turns the measured figures of a game review into English: single phrases, whole lines and the
 * complete saved text. Small helpers word the dice, holds and costs; decisionText and lastTurnText
 * join them into sentences, and reviewText stacks the finished lines in reading order. The
 * functions keep no state and only read the review they are given. A player's sum is done in whole
 * tenths of a point, so that the printed figures add up exactly.
 */
#include "core/review/gamereviewtext.h"

#include "core/rules/categories.h"

#include <algorithm>
#include <cmath>

namespace {

// The held dice's faces, lowest first.
std::vector<int> heldFaces(const Dice &dice, const std::array<bool, DiceCount> &held)
{
    // Sorting afterwards drops the dice's positions, so equal holds read alike: dice 5 3 1 3 6
    // with the first, second and fourth held give 3 3 5.
    std::vector<int> faces;
    for (int die = 0; die < DiceCount; ++die) {
        if (held[die])
            faces.push_back(dice[die]);
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

QString facesText(const std::vector<int> &faces)
{
    QStringList words;
    for (const int face : faces)
        words << QString::number(face);
    return words.join(u' ');
}

// A name for the shape of the held faces, when they have one: "the pair", "the run".
QString shapeName(const std::vector<int> &faces)
{
    // Slot 0 stays empty so that a face can be its own index.
    std::array<int, 7> counts {};
    for (const int face : faces) {
        if (face >= 1 && face <= 6)
            ++counts[face];
    }
    // The sizes of the groups of equal faces, largest first, decide the name. Faces 2 2 5 5 5 give
    // 3, 2 and so the full house, whichever face is the triple. The lists must match whole: 3 3 5
    // gives 2, 1, which has no name, because the hold is more than a pair.
    std::vector<int> groups;
    for (const int count : counts) {
        if (count > 0)
            groups.push_back(count);
    }
    std::sort(groups.rbegin(), groups.rend());
    if (groups == std::vector<int> { 2 })
        return QStringLiteral("the pair");
    if (groups == std::vector<int> { 2, 2 })
        return QStringLiteral("two pairs");
    if (groups == std::vector<int> { 3 })
        return QStringLiteral("three of a kind");
    if (groups == std::vector<int> { 4 })
        return QStringLiteral("four of a kind");
    if (groups == std::vector<int> { 3, 2 })
        return QStringLiteral("the full house");
    if (groups == std::vector<int> { 5 })
        return QStringLiteral("five of a kind");
    // With no face repeated, the faces form a run when the span is one less than their number: 2 3
    // 4 has 4 - 2 = 2 and is a run, 1 2 4 has 3 and is not. This relies on faces being sorted. The
    // size test must come before front and back, since all_of is also true for an empty list.
    const bool distinct = std::all_of(groups.begin(), groups.end(), [](int count) { return count == 1; });
    if (distinct && faces.size() >= 3 && faces.back() - faces.front() == int(faces.size()) - 1)
        return QStringLiteral("the run");
    return QString();
}

// What was done after a roll: "held 3 3 5", "held nothing", "scored now".
QString chosenHoldText(const HoldChoice &choice, const Dice &dice)
{
    // A choice to score is settled first, so its held dice are not looked at.
    if (choice.scoreNow)
        return QStringLiteral("scored now");
    const std::vector<int> faces = heldFaces(dice, choice.held);
    if (faces.empty())
        return QStringLiteral("held nothing");
    if (faces.size() == std::size_t(DiceCount))
        return QStringLiteral("held all five");
    return QStringLiteral("held ") + facesText(faces);
}

// What best play does after a roll: "3 3 (hold the pair)", "to score now".
QString bestHoldText(const HoldChoice &choice, const Dice &dice)
{
    if (choice.scoreNow)
        return QStringLiteral("to score now");
    const std::vector<int> faces = heldFaces(dice, choice.held);
    // Holding nothing is worded as an action here, to follow "best was" in decisionText.
    if (faces.empty())
        return QStringLiteral("to roll all five");
    const QString shape = shapeName(faces);
    return shape.isEmpty() ? facesText(faces) : facesText(faces) + QStringLiteral(" (hold ") + shape + u')';
}

// A cost in a sentence: one decimal, two for a cost under a tenth of a point, so that a
// small cost does not read as none.
QString costText(double cost)
{
    // From 0.095 up, one decimal rounds to at least 0.1. A cost of exactly zero also goes this way
    // and reads "0.0", not "under 0.01".
    if (cost >= 0.095 || cost <= 0.0)
        return pointsText(cost);
    // Two decimals show at least 0.01 from here up: 0.07 stays "0.07", while 0.004 would read
    // "0.00" and gets words instead.
    if (cost >= 0.005)
        return QString::number(cost, 'f', 2);
    return QStringLiteral("under 0.01");
}

// Rounds to the nearest tenth, halves away from zero: 254.58 becomes 2546.
qint64 tenths(double points)
{
    return std::llround(points * 10.0);
}

} // namespace

QString categoryText(int category, int score)
{
    return QStringLiteral("%1 (%2)").arg(categoryCaption(category)).arg(score);
}

QString pointsText(double points)
{
    return QString::number(points, 'f', 1);
}

QString diceText(const Dice &dice)
{
    std::vector<int> faces(dice.begin(), dice.end());
    std::sort(faces.begin(), faces.end());
    return facesText(faces);
}

QString decisionText(const DecisionReview &decision)
{
    QString text = QStringLiteral("Round %1, roll %2 (%3): ")
                       .arg(decision.round)
                       .arg(decision.rollNumber)
                       .arg(diceText(decision.dice));
    // The kind tells which pair of choices to read: the holds or the categories.
    if (decision.kind == DecisionReview::Kind::Hold) {
        text += chosenHoldText(decision.chosenHold, decision.dice) + QStringLiteral("; best was ")
            + bestHoldText(decision.bestHold, decision.dice);
    } else {
        text += categoryText(decision.chosenCategory.category, decision.chosenCategory.score)
            + QStringLiteral("; best was ") + categoryText(decision.bestCategory.category, decision.bestCategory.score);
    }
    return text + QStringLiteral(", cost ") + costText(decision.cost);
}

QString lastTurnText(const TurnReview &turn, const QString &player)
{
    QString text = player.isEmpty() ? QStringLiteral("Last turn: ") : QStringLiteral("Last turn (%1): ").arg(player);
    // The pointer is null when the turn has no category decision, so it is tested before any use.
    const DecisionReview *category = turn.categoryDecision();
    if (!turn.measured || !category)
        return text + QStringLiteral("not measured");
    const CategoryChoice &chosen = category->chosenCategory;
    text += categoryText(chosen.category, chosen.score);
    const double holdCost = turn.holdCost();
    if (category->cost == 0.0 && holdCost == 0.0)
        return text + QStringLiteral(", best play");
    // The two costs are reported apart, and either can be missing. With 2.4 for the category and
    // 0.5 for holding, the line ends "2.4 points below Twos (4); holding cost 0.5 more"; with
    // holding alone it ends "holding cost 0.5 points".
    if (category->cost > 0.0) {
        const CategoryChoice &best = category->bestCategory;
        text += QStringLiteral(", %1 points below %2")
                    .arg(costText(category->cost), categoryText(best.category, best.score));
    }
    if (holdCost > 0.0) {
        text += category->cost > 0.0 ? QStringLiteral("; holding cost %1 more").arg(costText(holdCost))
                                     : QStringLiteral("; holding cost %1 points").arg(costText(holdCost));
    }
    return text;
}

ReviewFigures reviewFigures(const PlayerReview &player)
{
    ReviewFigures figures;
    figures.bestStart = tenths(player.bestStart);
    figures.lost = tenths(player.cost());
    figures.expected = player.cardFull ? qint64(player.total) * 10 : tenths(player.expectedTotal);
    // Luck is what remains after the other figures are rounded, so it absorbs their rounding and
    // the sum holds to the tenth. A total of 187 with 254.6 at the start and 80.2 lost gives 1870
    // - 2546 + 802 = 126, shown as 12.6.
    figures.luck = figures.expected - figures.bestStart + figures.lost;
    return figures;
}

QString tenthsText(qint64 tenths)
{
    // The sign is split off first because whole division would lose it for small values: -5 / 10
    // is 0, yet the text must be "-0.5".
    const qint64 size = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? QStringLiteral("-") : QString()) + QString::number(size / 10) + u'.'
        + QString::number(size % 10);
}

QString signedTenthsText(qint64 tenths)
{
    return tenths > 0 ? QStringLiteral("+") + tenthsText(tenths) : tenthsText(tenths);
}

QString reviewIntroText(double bestStart)
{
    return QStringLiteral("Best play from an empty card averages %1 points. Every total is that, less the points "
                          "lost to choices, plus luck.")
        .arg(pointsText(bestStart));
}

QString playerLineText(const PlayerReview &player)
{
    const ReviewFigures figures = reviewFigures(player);
    const QString result = player.cardFull ? QStringLiteral("total %1").arg(player.total)
                                           : QStringLiteral("expected final total %1 (%2 on the card)")
                                                 .arg(tenthsText(figures.expected))
                                                 .arg(player.total);
    const int overOne = player.decisionsCostingMoreThan(1.0);
    const int overFive = player.decisionsCostingMoreThan(5.0);
    // All values go in with one arg call, so a player's name containing "%1" is not taken for a
    // placeholder. Luck's sign is printed as the operator and its size without sign, giving "- 3.0
    // luck" rather than "+ -3.0 luck".
    return QStringLiteral("%1: %2 = %3 - %4 lost to choices %5 %6 luck; %7 %8 more than 1 point, %9 more than 5")
        .arg(player.name, result, tenthsText(figures.bestStart), tenthsText(figures.lost),
            figures.luck < 0 ? QStringLiteral("-") : QStringLiteral("+"), tenthsText(std::abs(figures.luck)),
            QString::number(overOne), overOne == 1 ? QStringLiteral("choice cost") : QStringLiteral("choices cost"),
            QString::number(overFive));
}

QString costliestHeadingText(const GameReview &review)
{
    const int most = review.playerWhoLostMost();
    if (most < 0)
        return QStringLiteral("Every choice of the game was best play.");
    const PlayerReview &player = review.players[most];
    // There may be fewer than three costly choices, so the heading counts them. The limit must
    // match the one in reviewText, which lists the choices below it.
    const int shown = int(player.costliestDecisions(3).size());
    return QStringLiteral("%1 lost most to choices. %2:")
        .arg(player.name, shown == 1 ? QStringLiteral("The costliest") : QStringLiteral("The %1 costliest").arg(shown));
}

QStringList expectedTotalLines(const GameReview &review)
{
    std::vector<std::vector<double>> totals;
    // The longest list sets the number of lines. A player whose list is shorter is left out of the
    // later ones: with lists of 3 and 2 totals, "Turn 2" names only the first player.
    std::size_t turns = 0;
    for (const PlayerReview &player : review.players) {
        totals.push_back(player.expectedTotals());
        turns = std::max(turns, totals.back().size());
    }
    QStringList lines;
    for (std::size_t turn = 0; turn < turns; ++turn) {
        QStringList values;
        for (std::size_t i = 0; i < totals.size(); ++i) {
            if (turn < totals[i].size())
                values << review.players[i].name + u' ' + pointsText(totals[i][turn]);
        }
        lines << QStringLiteral("Turn %1: ").arg(turn) + values.join(QStringLiteral(", "));
    }
    return lines;
}

QStringList reviewText(const GameReview &review)
{
    QStringList lines { QStringLiteral("Game Review"), QString(), reviewIntroText(review.bestStart), QString() };
    for (const PlayerReview &player : review.players)
        lines << playerLineText(player);
    lines << QString() << costliestHeadingText(review);
    // A negative index means that nobody lost points; the heading then stands alone and players is
    // not indexed.
    if (const int most = review.playerWhoLostMost(); most >= 0) {
        for (const DecisionReview &decision : review.players[most].costliestDecisions(3))
            lines << decisionText(decision);
    }
    lines << QString() << QStringLiteral("Expected final total after each turn:") << expectedTotalLines(review);
    return lines;
}
