#pragma once

#include <QString>
#include <QtGlobal>

// The thirteen scoring categories of a card, in two numberings:
//
// - by section and index, `Category { Section, index }`: upper 0-5 (Ones..Sixes) and lower
//   0-6 (LowerCategory below). These are the indices of the score card's Up/Upper and
//   Low/lower controls and of a player's record and the turn's Potential.
// - by one number 0-12 ("category number"): Ones..Sixes are 0-5 and the lower categories
//   follow in card order (6 + LowerCategory). Best play, the computer players and the coach
//   count this way, and a card's used categories are a set of bits in it.
//
// Every conversion between the two is here.

inline constexpr int UpperCategoryCount = 6;
inline constexpr int LowerCategoryCount = 7;
inline constexpr int CategoryCount = UpperCategoryCount + LowerCategoryCount;

enum LowerCategory {
    ThreeOfAKind = 0,
    FourOfAKind = 1,
    FullHouse = 2,
    Pendaro = 3,
    Chance = 4,
    SmallStraight = 5,
    LargeStraight = 6,
};

// A category of the card: its section and its index there.
enum class Section { Upper, Lower };

struct Category
{
    Section section;
    int index;

    friend constexpr bool operator==(const Category &, const Category &) = default;
};

constexpr int upperCategory(int upperIndex)
{
    return upperIndex;
}

constexpr int lowerCategory(int lowerIndex)
{
    return UpperCategoryCount + lowerIndex;
}

constexpr bool isCategory(int category)
{
    return category >= 0 && category < CategoryCount;
}

constexpr bool isUpperCategory(int category)
{
    return category >= 0 && category < UpperCategoryCount;
}

// The category number of a category of the card.
constexpr int categoryNumber(Category category)
{
    return category.section == Section::Upper ? upperCategory(category.index) : lowerCategory(category.index);
}

// The category of the card with the number 0-12.
constexpr Category cardCategory(int category)
{
    return isUpperCategory(category) ? Category { Section::Upper, category }
                                     : Category { Section::Lower, category - UpperCategoryCount };
}

// Used categories as a set of bits by category number.
using CategorySet = quint16;
inline constexpr CategorySet AllCategories = (1u << CategoryCount) - 1;

constexpr CategorySet categoryBit(int category)
{
    return CategorySet(1u << category);
}

// The category's caption as the score card shows it: "Ones", ..., "Three of a Kind",
// "PENDARO", ...; empty for a number that is no category.
QString categoryCaption(int category);

inline QString categoryCaption(Category category)
{
    return categoryCaption(categoryNumber(category));
}
