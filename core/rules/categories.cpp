/*
 * Looks up a category's caption by its number, checking the range before the table is read.
 */
#include "core/rules/categories.h"

#include <array>

QString categoryCaption(int category)
{
    // The order must follow the category numbers: 6 + FullHouse is 8, the ninth entry.
    static constexpr std::array<const char *, CategoryCount> captions {
        "Ones",
        "Twos",
        "Threes",
        "Fours",
        "Fives",
        "Sixes",
        "Three of a Kind",
        "Four of a Kind",
        "Full House",
        "PENDARO",
        "Chance",
        "Small Straight",
        "Large Straight",
    };
    return isCategory(category) ? QString::fromLatin1(captions[category]) : QString();
}
