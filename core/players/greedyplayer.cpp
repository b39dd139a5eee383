/*
 * Picks dice and a category by looking only at the current dice, with no table of expected totals.
 */
#include "core/players/greedyplayer.h"

std::array<bool, 5> greedyHold(const Dice &dice)
{
    std::array<int, 7> counts {};
    for (const int value : dice) {
        if (value >= 1 && value <= 6)
            ++counts[value];
    }
    int common = 0;
    for (int face = 1; face <= 6; ++face) {
        // With >=, a later face wins a tie: 2 2 5 5 6 holds the fives.
        if (counts[face] > 0 && counts[face] >= counts[common])
            common = face;
    }

    std::array<bool, 5> held {};
    for (std::size_t die = 0; die < dice.size(); ++die)
        held[die] = common != 0 && dice[die] == common;
    return held;
}

int greedyCategory(CategorySet used, const Dice &dice)
{
    const std::array<int, CategoryCount> scores = categoryScores(dice);
    int best = -1;
    for (int category = 0; category < CategoryCount; ++category) {
        // The strict > keeps the earlier category on a tie.
        if (!(used & categoryBit(category)) && (best < 0 || scores[category] > scores[best]))
            best = category;
    }
    return best;
}
