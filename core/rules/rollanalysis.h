#pragma once

#include "core/rules/gamestate.h"

#include <QString>

#include <array>

// Works out what five dice would score in each of the thirteen categories. The dice are
// given as the texts their images store (plain digits). The upper values are cleared
// here; the lower values are only ever set, so potential must be fresh beforehand.
void analyzeDice(const std::array<QString, 5> &dieValues, PotentialScores &potential);
