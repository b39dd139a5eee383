#pragma once

#include "core/rules/scoring.h"
#include "core/store/highscoretable.h"
#include "core/store/highscores.h"
#include "core/bestplay/strategy.h"
