#pragma once

#include "core/rules/gamestate.h"
#include "core/rules/rolling.h"

// Works out what five dice would score in each of the thirteen categories. The upper
// values are cleared here; the lower values are only ever set, so potential must be fresh
// beforehand. A die outside 1-6 counts only towards the sums of Chance and the kinds, and
// leaves no straight or full house.
void analyzeDice(const DiceFaces &dice, PotentialScores &potential);
