#pragma once

#include "core/rules/gamestate.h"

#include <QString>

#include <array>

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
int upperBonus(double upperTotal);

struct CardTotals
{
    double upper = 0;
    int bonus = 0;
    double lower = 0;
    double grand = 0;
};

// The totals of a card, read back from its shown score texts, so that they always add up
// what the player sees.
CardTotals cardTotals(const std::array<QString, UpperCategoryCount> &upperTexts,
    const std::array<QString, LowerCategoryCount> &lowerTexts);
