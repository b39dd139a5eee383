#include "core/rules/gamestate.h"

GameState &game()
{
    static GameState state;
    return state;
}

void resetGame()
{
    game() = GameState {};
}

void freshPlayers(GameState &state)
{
    state.PlayerCount = 1;
    state.Players = {};
}
