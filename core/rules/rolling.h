#pragma once

#include "core/rules/gamestate.h"

#include <QString>

#include <array>
#include <functional>

class DiceSource;

// The rules of rolling the dice in a turn.

// A roll tumbles through this many frames; the last one's faces are the roll.
inline constexpr int FramesPerRoll = 10;

// The faces 1-6 of the five dice, die 0 first.
using DiceFaces = std::array<int, DiceCount>;

// One roll of the free dice. Every frame reseeds the source and draws a number for every
// die, held or not, so that holding a die does not change which numbers the free ones
// get; a free die takes the face drawn, a held one keeps its face. showFrame, when given,
// sees the faces after every frame. Returns the faces after the last frame.
DiceFaces rollFreeDice(DiceSource &source, const std::array<int, 6> &held, DiceFaces faces,
    const std::function<void(const DiceFaces &)> &showFrame = {});

// The roll window's line: the roll of the turn and the round of the game, for example
// "Roll Number:  2", a run of blanks, "Round:  5/13".
QString rollLine(int rollNumber, int roundNumber);

// The blanks between the roll and the round in the roll line.
inline constexpr int RollLineGap = 35;

// How far a progress bar of 0-100 stands after part of whole, rounded.
int progressPercent(int part, int whole);
