#include "core/rules/rollanalysis.h"

#include "core/rules/numbertext.h"
#include "core/rules/scoring.h"

#include <algorithm>

namespace {

// The sorted dice written one after another as a five-digit number. Straights and full
// houses are recognised by looking that number up in these lists.
constexpr std::array<int, 2> largeStraights { 12345, 23456 };

// Four faces in sequence but not five.
constexpr std::array<int, 14> smallStraights { 11234, 12234, 12334, 12344, 12346, 22345, 23345, 23445, 23455, 13456,
    33456, 34456, 34556, 34566 };

// Three of one face and two of another. Five of one face scores its full house while the
// kinds are counted, so it is not listed here.
constexpr std::array<int, 30> fullHouses { 11122, 11222, 11133, 11333, 11144, 11444, 11155, 11555, 11166, 11666, //
    22233, 22333, 22244, 22444, 22255, 22555, 22266, 22666, //
    33344, 33444, 33355, 33555, 33366, 33666, //
    44455, 44555, 44466, 44666, //
    55566, 55666 };

template <std::size_t N> bool contains(const std::array<int, N> &patterns, int pattern)
{
    return std::find(patterns.begin(), patterns.end(), pattern) != patterns.end();
}

} // namespace

void analyzeDice(const std::array<QString, 5> &dieValues, PotentialScores &potential)
{
    std::array<int, DiceCount> dice {};
    for (std::size_t die = 0; die < dice.size(); ++die)
        dice[die] = roundToInteger(TextValue(dieValues[die]));

    std::array<int, 7> sorted {};

    // Upper section: each face scores its value once for every die showing it.
    for (int face = 1; face <= 6; ++face) {
        potential.UpperValue[face - 1] = 0;
        for (std::size_t die = 0; die < dice.size(); ++die) {
            sorted[die] = dice[die];
            if (dice[die] == face)
                potential.UpperValue[face - 1] += face;
        }
    }

    // Kinds and Chance. At most one face can show three or more times, so the scan stops
    // at the first such face. Five of one face also counts as a full house.
    for (int face = 1; face <= 6; ++face) {
        int count = 0;
        int sum = 0;
        for (const int value : dice) {
            if (value == face)
                ++count;
            sum += value;
        }
        bool stop = true;
        switch (count) {
        case 3:
            potential.LowerValue[ThreeOfAKind] = sum;
            break;
        case 4:
            potential.LowerValue[ThreeOfAKind] = sum;
            potential.LowerValue[FourOfAKind] = sum;
            break;
        case 5:
            potential.LowerValue[ThreeOfAKind] = sum;
            potential.LowerValue[FourOfAKind] = sum;
            potential.LowerValue[Pendaro] = PendaroScore;
            potential.LowerValue[FullHouse] = FullHouseScore;
            break;
        default:
            stop = false;
            break;
        }
        potential.LowerValue[Chance] = sum;
        if (stop)
            break;
    }

    // Sort the dice by adjacent exchanges.
    for (int limit = 3; limit >= 0; --limit) {
        for (int k = 0; k <= limit; ++k) {
            if (sorted[k + 1] < sorted[k])
                std::swap(sorted[k], sorted[k + 1]);
        }
    }

    // The pattern: the sorted dice as number texts one after another, read back as one
    // number (reading skips the blanks in front of each die).
    QString text;
    for (int j = 0; j <= 4; ++j)
        text += NumberText(sorted[j]);
    const int pattern = roundToInteger(TextValue(text));

    if (contains(largeStraights, pattern)) {
        potential.LowerValue[SmallStraight] = SmallStraightScore;
        potential.LowerValue[LargeStraight] = LargeStraightScore;
    } else if (contains(smallStraights, pattern)) {
        potential.LowerValue[SmallStraight] = SmallStraightScore;
    } else if (contains(fullHouses, pattern)) {
        potential.LowerValue[FullHouse] = FullHouseScore;
    }
}
