#pragma once

#include "core/bestplay/strategy.h"

#include <array>

// The simplest sensible way to play a card, and the yardstick for best play: at every roll
// hold the dice of the face that shows most often, and at the end score the open category
// that the dice score most in now.

// The dice showing the most common face; the higher face among equally common ones, as it
// scores more.
std::array<bool, 5> greedyHold(const Dice &dice);

// The open category the dice score most in, the first in card order among equals; -1 when
// the card is full.
int greedyCategory(CategorySet used, const Dice &dice);
