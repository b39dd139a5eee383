#include "core/players/sensiblechoice.h"

#include <algorithm>
#include <bit>

namespace {

using FaceCount = std::array<int, 7>;

int openCount(const CardState &card)
{
    return CategoryCount - std::popcount(unsigned(card.used & AllCategories));
}

bool isOpen(const CardState &card, int category)
{
    return !(card.used & categoryBit(category));
}

// Whether the die can add to the score of an open category: every lower category counts
// every face (a sum, a kind, a house or a straight), an upper category only its own.
bool canCount(const CardState &card, int face)
{
    for (int lower = 0; lower < LowerCategoryCount; ++lower) {
        if (isOpen(card, lowerCategory(lower)))
            return true;
    }
    return isOpen(card, upperCategory(face - 1));
}

// Best play's category for the dice, when it is a made hand with its score.
bool bestScoresMadeHand(const TurnPlan &plan, const Dice &dice)
{
    const CategoryChoice best = plan.bestCategory(dice);
    const bool made = best.category == lowerCategory(LargeStraight) || best.category == lowerCategory(SmallStraight)
        || best.category == lowerCategory(FullHouse) || best.category == lowerCategory(Pendaro);
    return made && best.score > 0;
}

// Whether a hold for the only open category keeps what it needs. `all` counts the faces of
// the five dice, `held` those of the dice held.
bool keepsWhatItNeeds(int category, const FaceCount &all, const FaceCount &held)
{
    int heldFaces = 0;
    int heldDice = 0;
    for (int face = 1; face <= 6; ++face) {
        heldFaces += held[face] > 0;
        heldDice += held[face];
    }
    if (isUpperCategory(category))
        return held[category + 1] == all[category + 1];
    switch (category - UpperCategoryCount) {
    case ThreeOfAKind:
    case FourOfAKind:
    case Pendaro: {
        const int kind = category == lowerCategory(ThreeOfAKind) ? 3 : category == lowerCategory(FourOfAKind) ? 4 : 5;
        // With a kind held, the other dice are held or rolled for their points. Otherwise one
        // face is gathered: with a high die beside it for the points of a three or four of a
        // kind, never two dice that show once.
        int singles = 0;
        for (int face = 1; face <= 6; ++face) {
            if (held[face] >= kind)
                return true;
            singles += held[face] == 1;
        }
        if (kind < 5)
            return singles <= 1 && heldFaces <= 2;
        // Five of a kind gathers all the dice of one of the most common faces.
        const int most = *std::max_element(all.begin(), all.end());
        for (int face = 1; face <= 6; ++face) {
            if (all[face] == most && held[face] == most)
                return heldFaces == 1;
        }
        return most == 1 && heldDice <= 1;
    }
    case Chance: {
        int lowestHeld = 7;
        int highestFree = 0;
        for (int face = 1; face <= 6; ++face) {
            if (held[face] > 0)
                lowestHeld = std::min(lowestHeld, face);
            if (held[face] < all[face])
                highestFree = std::max(highestFree, face);
        }
        // A die rolled again averages 3.5: a 5 or a 6 is kept.
        return lowestHeld >= highestFree && highestFree <= 4;
    }
    case FullHouse:
        for (int face = 1; face <= 6; ++face) {
            // Four of one face wait for the fifth: five of a face make a full house too.
            if ((held[face] > 3 && heldFaces > 1) || (all[face] >= 2 && held[face] < std::min(all[face], 3)))
                return false;
        }
        return heldFaces <= 2;
    case SmallStraight:
    case LargeStraight: {
        const int span = category == lowerCategory(SmallStraight) ? 3 : 4;
        int lowest = 7;
        int highest = 0;
        for (int face = 1; face <= 6; ++face) {
            if (held[face] > 1)
                return false;
            if (held[face] == 1) {
                lowest = std::min(lowest, face);
                highest = std::max(highest, face);
            }
        }
        return heldDice == 0 || highest - lowest <= span;
    }
    }
    return true;
}

} // namespace

bool sensibleHold(
    const TurnPlan &plan, const CardState &card, const Dice &dice, int rollNumber, const HoldChoice &choice)
{
    if (!plan.isValid() || !validDice(dice))
        return true;
    if (!choice.scoreNow && bestScoresMadeHand(plan, dice) && plan.bestHold(dice, rollNumber).scoreNow)
        return false;
    FaceCount all {};
    FaceCount held {};
    for (int die = 0; die < DiceCount; ++die) {
        ++all[dice[die]];
        if (choice.scoreNow || choice.held[die]) {
            ++held[dice[die]];
            if (!canCount(card, dice[die]))
                return false;
        }
    }
    if (openCount(card) != 1)
        return true;
    const int only = std::countr_zero(unsigned(~card.used & AllCategories));
    if (choice.scoreNow)
        return categoryScores(dice)[only] > 0;
    return keepsWhatItNeeds(only, all, held);
}

bool sensibleCategory(const TurnPlan &plan, const Dice &dice, int category)
{
    if (!plan.isValid() || !validDice(dice) || !bestScoresMadeHand(plan, dice))
        return true;
    return plan.bestCategory(dice).category == category;
}
