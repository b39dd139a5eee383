/*
 * Holds the single shared GameState, which resetGame overwrites in place, keeping references from
 * game() valid.
 */
#include "core/gamestate.h"

GameState &game()
{
    static GameState state;
    return state;
}

void resetGame()
{
    game() = GameState {};
}
