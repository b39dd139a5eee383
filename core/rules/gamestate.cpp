/*
 * Resets the players to a single empty card, leaving round, dice and high scores alone.
 */
#include "core/rules/gamestate.h"

void freshPlayers(GameState &state)
{
    state.PlayerCount = 1;
    state.Players = {};
}
