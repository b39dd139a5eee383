/*
 * Keeps a player's score card: a category's section picks the upper or lower arrays and its index
 * the slot, while totals are summed afresh from the stored scores at each call.
 */
#include "core/rules/scoring.h"

namespace {

const std::array<int, 7> &usedFlags(const PlayerRecord &player, Section section)
{
    return section == Section::Upper ? player.UpperUsed : player.LowerUsed;
}

} // namespace

bool isCategoryOpen(const PlayerRecord &player, Category category)
{
    // Only the value 1 counts as used; at() throws for an index outside the seven slots.
    return usedFlags(player, category.section).at(category.index) != 1;
}

int potentialScore(const PotentialScores &potential, Category category)
{
    const auto &values = category.section == Section::Upper ? potential.UpperValue : potential.LowerValue;
    return values.at(category.index);
}

void scoreCategory(PlayerRecord &player, Category category, const PotentialScores &potential)
{
    const bool upper = category.section == Section::Upper;
    auto &scores = upper ? player.UpperScore : player.LowerScore;
    auto &used = upper ? player.UpperUsed : player.LowerUsed;
    // Overwrites any earlier score in the slot, so isCategoryOpen has to be asked beforehand.
    scores.at(category.index) = potentialScore(potential, category);
    used.at(category.index) = 1;
}

int upperBonus(qint64 upperTotal)
{
    return upperTotal < UpperBonusThreshold ? 0 : UpperBonus;
}

CardTotals cardTotals(const PlayerRecord &player)
{
    CardTotals totals;
    for (int i = 0; i < UpperCategoryCount; ++i)
        totals.upper += player.UpperScore[i];
    // Needs the finished upper sum: 62 earns 0, 63 earns 35.
    totals.bonus = upperBonus(totals.upper);
    for (int i = 0; i < LowerCategoryCount; ++i)
        totals.lower += player.LowerScore[i];
    totals.grand = totals.upper + totals.bonus + totals.lower;
    return totals;
}
