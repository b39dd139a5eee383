/*
 * Numbers every multiset of up to five dice once, then derives from that numbering the links
 * between holds, the chance of each roll and its score in each category. The passes of
 * makeHoldTables must keep their order: the first fills counts and holdByCode, the second finds
 * neighbouring holds through holdByCode, and the third reads the rolls from the counts at
 * FirstRoll onwards. categoryScores answers from the finished tables, once validDice has accepted
 * the faces.
 */
#include "core/bestplay/holdtables.h"

#include "core/rules/rollanalysis.h"
#include "core/rules/scoring.h"

#include <algorithm>

namespace solver {

namespace {

// Every hold's face counts as countCode reads them.
constexpr int CountCodes = 6 * 6 * 6 * 6 * 6 * 6;

// The roll analysis of the game, by category number.
std::array<int, CategoryCount> analyzedScores(const Dice &dice)
{
    PotentialScores potential;
    analyzeDice(dice, potential);

    std::array<int, CategoryCount> scores {};
    for (int category = 0; category < CategoryCount; ++category)
        scores[category] = potentialScore(potential, cardCategory(category));
    return scores;
}

} // namespace

HoldTables makeHoldTables()
{
    HoldTables tables;
    tables.holdByCode.assign(CountCodes, -1);
    int hold = 0;
    // The holds of each size as non-decreasing face sequences, in lexical order.
    for (int size = 0; size <= DiceCount; ++size) {
        std::array<int, DiceCount> faces {};
        faces.fill(0);
        while (true) {
            FaceCounts counts {};
            for (int i = 0; i < size; ++i)
                ++counts[faces[i]];
            tables.counts[hold] = counts;
            tables.holdByCode[countCode(counts)] = qint16(hold);
            ++hold;

            // Steps to the next sequence: the rightmost face that can still rise goes up by one
            // and those after it are set to the same face, so 0, 0, 5 is followed by 0, 1, 1. With
            // size 0, last is -1 at once, so the empty hold is recorded once, as hold 0.
            int last = size - 1;
            while (last >= 0 && faces[last] == Faces - 1)
                --last;
            if (last < 0)
                break;
            ++faces[last];
            for (int i = last + 1; i < size; ++i)
                faces[i] = faces[last];
        }
    }

    for (int h = 0; h < HoldCount; ++h) {
        const FaceCounts &counts = tables.counts[h];
        for (int face = 0; face < Faces; ++face) {
            FaceCounts changed = counts;
            if (h < FirstRoll) {
                ++changed[face];
                tables.grown[h][face] = tables.holdByCode[countCode(changed)];
                --changed[face];
            }
            if (counts[face] > 0) {
                --changed[face];
                tables.shrunk[h][tables.shrunkCount[h]++] = tables.holdByCode[countCode(changed)];
            }
        }
    }

    constexpr std::array<int, 6> factorial { 1, 1, 2, 6, 24, 120 };
    for (int roll = 0; roll < RollCount; ++roll) {
        const FaceCounts &counts = tables.counts[FirstRoll + roll];
        int orders = factorial[DiceCount];
        Dice dice {};
        int die = 0;
        for (int face = 0; face < Faces; ++face) {
            // 5! divided by the factorial of each face's count: 3, 3, 5, 1, 6 comes in 120 / 2 =
            // 60 orders of the 7776.
            orders /= factorial[counts[face]];
            for (int k = 0; k < counts[face]; ++k)
                dice[die++] = face + 1;
        }
        tables.probability[roll] = orders / 7776.0;
        const std::array<int, CategoryCount> scores = analyzedScores(dice);
        for (int category = 0; category < CategoryCount; ++category)
            tables.scores[roll][category] = quint8(scores[category]);
    }
    return tables;
}

int rollIndex(const Dice &dice)
{
    return holdIndex(dice, (1u << DiceCount) - 1) - FirstRoll;
}

} // namespace solver

bool validDice(const Dice &dice)
{
    return std::all_of(dice.begin(), dice.end(), [](int value) { return value >= 1 && value <= solver::Faces; });
}

std::array<int, CategoryCount> categoryScores(const Dice &dice)
{
    std::array<int, CategoryCount> scores {};
    // Zeros for a face out of range: holdIndex uses face - 1 as an array index, so a 0 must not
    // reach it.
    if (!validDice(dice))
        return scores;
    const auto &rollScores = solver::holdTables().scores[solver::rollIndex(dice)];
    std::copy(rollScores.begin(), rollScores.end(), scores.begin());
    return scores;
}
