#include "samplegame.h"

#include "core/gamestate.h"

void fillSampleGame()
{
    resetGame();
    GameState &state = game();
    state.PlayerCount = 3;
    state.Players[1].Name = QStringLiteral("Ann");
    state.Players[2].Name = QStringLiteral("Bert");
    state.Players[3].Name = QStringLiteral("Carla");
    state.CurrentPlayer = 2;
    state.RoundNumber = 5;
    PlayerRecord &bert = state.Players[2];
    bert.UpperScore[2] = 9;
    bert.UpperUsed[2] = 1;
    bert.UpperScore[5] = 24;
    bert.UpperUsed[5] = 1;
    bert.LowerScore[FullHouse] = 25;
    bert.LowerUsed[FullHouse] = 1;
    bert.LowerScore[Chance] = 22;
    bert.LowerUsed[Chance] = 1;
    state.Players[1].Total = 187;
    state.Players[2].Total = 80;
    state.Players[3].Total = 0;

    state.HighScores = HighScoreTable();
    state.HighScores.append(250, QStringLiteral("Ann"));
    state.HighScores.append(175, QStringLiteral("Carla"));
    state.HighScores.append(100, QStringLiteral("Bert"));
}
