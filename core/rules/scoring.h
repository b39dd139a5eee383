#pragma once

#include "core/rules/gamestate.h"

#include <QtGlobal>

// The rules of a score card: what the fixed categories score, which categories are still
// open, scoring one, and the totals with the upper bonus.

inline constexpr int FullHouseScore = 25;
inline constexpr int SmallStraightScore = 30;
inline constexpr int LargeStraightScore = 40;
inline constexpr int PendaroScore = 50;

// The upper bonus is earned once the upper total reaches the threshold.
inline constexpr int UpperBonusThreshold = 63;
inline constexpr int UpperBonus = 35;

// Whether the player may still score the category: every category is scored once a game.
bool isCategoryOpen(const PlayerRecord &player, Category category);

// What the category would score with the dice of the turn.
int potentialScore(const PotentialScores &potential, Category category);

// Gives the category its potential score of the turn and marks it used.
void scoreCategory(PlayerRecord &player, Category category, const PotentialScores &potential);

// The bonus a card earns with this upper total.
int upperBonus(qint64 upperTotal);

// The sums are wide enough for any scores a record can hold.
struct CardTotals
{
    qint64 upper = 0;
    int bonus = 0;
    qint64 lower = 0;
    qint64 grand = 0;
};

// The totals of a player's card: the upper and lower scores added up, the upper bonus, and
// the grand total of all three.
CardTotals cardTotals(const PlayerRecord &player);
