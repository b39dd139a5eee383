#pragma once

#include "core/bestplay/strategy.h"

// Choices a person could make. A computer below Best errs the way people do: it takes a
// choice that gives up some points, never one that looks broken to whoever watches it. These
// are the choices it never takes, whatever its level:
//
// - holding a die that cannot count in any open category (rolling it again costs nothing),
//   or scoring now, a roll still to come, with such a die among the five;
// - with one category open, rolling again a die that category needs: a die of an upper
//   category's face; the highest dice, and every 5 and 6, for Chance; the pairs and threes
//   for a full house, the most common face for five of a kind; or holding dice that can no
//   longer make the hand it asks for (two faces for five of a kind, two faces that show once
//   for a three or four of a kind, a face twice for a straight, three faces for a full
//   house); or scoring now, a roll still to come, dice that score nothing there;
// - throwing away a made hand (a straight, a full house, five of a kind) that best play
//   would score now.

// Whether a person could choose `choice` after roll `rollNumber` (1 or 2) of a turn of the
// card, whose plan is `plan`. True where the plan has no advice.
bool sensibleHold(
    const TurnPlan &plan, const CardState &card, const Dice &dice, int rollNumber, const HoldChoice &choice);

// Whether a person could score the turn's last dice in `category`.
bool sensibleCategory(const TurnPlan &plan, const Dice &dice, int category);
