#pragma once

#include "core/bestplay/strategycache.h"

#include <chrono>
#include <functional>

// A solver for a strategy store in tests: on each call it runs onCall, then pauses in ten
// steps that report the fraction done and end early when asked to stop, then solves only
// the cards on which the categories of startUsed are used, which takes a moment.
StrategyStore::Solver smallSolver(
    CategorySet startUsed, std::chrono::milliseconds pause = {}, std::function<void()> onCall = {});
