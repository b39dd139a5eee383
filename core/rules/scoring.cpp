#include "core/rules/scoring.h"

#include "core/rules/numbertext.h"

namespace {

const std::array<int, 7> &usedFlags(const PlayerRecord &player, Section section)
{
    return section == Section::Upper ? player.UpperUsed : player.LowerUsed;
}

} // namespace

bool isCategoryOpen(const PlayerRecord &player, Category category)
{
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
    scores.at(category.index) = potentialScore(potential, category);
    used.at(category.index) = 1;
}

int upperBonus(double upperTotal)
{
    return upperTotal < UpperBonusThreshold ? 0 : UpperBonus;
}

CardTotals cardTotals(const std::array<QString, UpperCategoryCount> &upperTexts,
    const std::array<QString, LowerCategoryCount> &lowerTexts)
{
    CardTotals totals;
    for (const QString &text : upperTexts)
        totals.upper += TextValue(text);
    totals.bonus = upperBonus(totals.upper);
    for (const QString &text : lowerTexts)
        totals.lower += TextValue(text);
    totals.grand = totals.upper + totals.lower + totals.bonus;
    return totals;
}
