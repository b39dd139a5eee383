#include "core/rules/rollanalysis.h"

#include "core/rules/scoring.h"

#include <algorithm>

namespace {

// The longest run of consecutive faces that each show at least once.
int longestRun(const std::array<int, 7> &counts)
{
    int longest = 0;
    int run = 0;
    for (int face = 1; face <= 6; ++face) {
        run = counts[face] > 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace

void analyzeDice(const DiceFaces &dice, PotentialScores &potential)
{
    // How many dice show each face 1-6 (slot 0 is not a face).
    std::array<int, 7> counts {};
    int sum = 0;
    bool allFaces = true;
    for (const int value : dice) {
        sum += value;
        if (value >= 1 && value <= 6)
            ++counts[value];
        else
            allFaces = false;
    }

    // Upper section: each face scores its value once for every die showing it.
    for (int face = 1; face <= 6; ++face)
        potential.UpperValue[face - 1] = face * counts[face];

    // Kinds and Chance. Five of one face also counts as a full house.
    const int most = *std::max_element(counts.begin() + 1, counts.end());
    if (most >= 3)
        potential.LowerValue[ThreeOfAKind] = sum;
    if (most >= 4)
        potential.LowerValue[FourOfAKind] = sum;
    if (most == 5) {
        potential.LowerValue[Pendaro] = PendaroScore;
        potential.LowerValue[FullHouse] = FullHouseScore;
    }
    potential.LowerValue[Chance] = sum;

    // Straights need every die on a face, as the fifth die of a small one may be any.
    if (!allFaces)
        return;
    const int run = longestRun(counts);
    const bool pairToo = std::find(counts.begin() + 1, counts.end(), 2) != counts.end();
    if (run == 5) {
        potential.LowerValue[SmallStraight] = SmallStraightScore;
        potential.LowerValue[LargeStraight] = LargeStraightScore;
    } else if (run == 4) {
        potential.LowerValue[SmallStraight] = SmallStraightScore;
    } else if (most == 3 && pairToo) {
        potential.LowerValue[FullHouse] = FullHouseScore;
    }
}
