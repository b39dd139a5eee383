#pragma once

#include "core/review/gamereview.h"

#include <QString>
#include <QStringList>

// The words of the game review: what the coach says after a turn, the lines of the review
// window and the text of a saved review. Numbers of points have one decimal.

// A category with what the dice score in it: "Chance (23)".
QString categoryText(int category, int score);

// Points with one decimal: "2.4".
QString pointsText(double points);

// The faces of the dice, lowest first: "1 3 3 5 6".
QString diceText(const Dice &dice);

// One choice as the review lists it, with the dice, what was chosen, what was best and the
// cost: "Round 7, roll 2 (1 3 3 5 6): held 3 3 5; best was 3 3 (hold the pair), cost 1.8".
QString decisionText(const DecisionReview &decision);

// What the turn's choices cost, in one line: "Last turn: Chance (15), 2.4 points below
// Twos (4)". With a player's name the line says whose turn it was: "Last turn (Ann): ...".
QString lastTurnText(const TurnReview &turn, const QString &player = QString());

// A player's figures as the review shows them, in tenths of a point and rounded so that
// they add up as the measure does: expected = bestStart - lost + luck. The expected final
// total of a full card is its total.
struct ReviewFigures
{
    qint64 bestStart = 0;
    qint64 lost = 0;
    qint64 luck = 0;
    qint64 expected = 0;
};

ReviewFigures reviewFigures(const PlayerReview &player);

// Tenths of a point as text: "254.6"; with the sign always shown: "+12.6", "-3.0", "0.0".
QString tenthsText(qint64 tenths);
QString signedTenthsText(qint64 tenths);

// The review's opening line: what best play from an empty card averages, and how every
// total follows from it.
QString reviewIntroText(double bestStart);

// A player's figures in one line: "Ann: total 187 = 254.6 - 80.2 lost to choices + 12.6
// luck; 9 choices cost more than 1 point, 3 more than 5".
QString playerLineText(const PlayerReview &player);

// The heading over the costliest choices of the player who lost most, or the line that
// says no choice cost anything.
QString costliestHeadingText(const GameReview &review);

// The expected final total after every turn, one line per turn: "Turn 0: Ann 254.6, Bert
// 254.6". The same numbers the chart shows.
QStringList expectedTotalLines(const GameReview &review);

// The whole review as plain text lines, as it is saved.
QStringList reviewText(const GameReview &review);
