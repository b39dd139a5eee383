/*
 * Supplies fixed data: a game under way, and the review of a finished one. fillSampleGame()
 * replaces the whole state and then puts the high score store back. sampleReview() first lays out
 * each player's turns as a chain of expected totals, then hangs the decisions on turns that
 * already exist. The two share the players' names but not their totals.
 */
#include "samplegame.h"

#include "core/review/gamereview.h"
#include "core/rules/gamestate.h"

void fillSampleGame(GameState &state)
{
    // A fresh game in the same high score folder.
    HighScoreStore highScores(state.HighScores.folder());
    // This wipes the store along with everything else, so its folder has to be read before.
    state = GameState();
    state.HighScores = highScores;
    state.PlayerCount = 3;
    state.Players[1].Name = QStringLiteral("Ann");
    state.Players[2].Name = QStringLiteral("Bert");
    state.Players[3].Name = QStringLiteral("Carla");
    state.CurrentPlayer = 2;
    state.RoundNumber = 5;
    PlayerRecord &bert = state.Players[2];
    // Upper categories count from 0: index 2 holds three threes, 9 points, and index 5 four sixes,
    // 24.
    bert.UpperScore[2] = 9;
    bert.UpperUsed[2] = 1;
    bert.UpperScore[5] = 24;
    bert.UpperUsed[5] = 1;
    bert.LowerScore[FullHouse] = 25;
    bert.LowerUsed[FullHouse] = 1;
    bert.LowerScore[Chance] = 22;
    bert.LowerUsed[Chance] = 1;
    state.Players[1].Total = 187;
    // Bert's total matches his card: 9 + 24 + 25 + 22 = 80.
    state.Players[2].Total = 80;
    state.Players[3].Total = 0;

    HighScoreTable &table = state.HighScores.table();
    table.append(250, QStringLiteral("Ann"));
    table.append(175, QStringLiteral("Carla"));
    table.append(100, QStringLiteral("Bert"));
}

GameReview sampleReview()
{
    GameReview review;
    review.bestStart = 245.87;
    const auto player = [&review](const QString &name, int total, int turns, double drift) {
        PlayerReview &measured = review.players.emplace_back();
        measured.name = name;
        measured.total = total;
        measured.cardFull = turns == RoundsPerGame;
        measured.bestStart = review.bestStart;
        double expected = review.bestStart;
        for (int round = 1; round <= turns; ++round) {
            TurnReview &turn = measured.turns.emplace_back();
            turn.round = round;
            turn.measured = true;
            // Each turn starts where the one before ended. The factor round % 3 - 1 runs 0, 1, -1,
            // so the drift cancels out over three rounds: Ann's turns end on 245.87, 252.37 and
            // 245.87.
            turn.startTotal = expected;
            // The last turn of a full card ends on its total.
            expected = round == RoundsPerGame ? total : expected + drift * (round % 3 - 1);
            turn.endTotal = expected;
            turn.rollLuck = { turn.endTotal - turn.startTotal };
        }
        // For a full card this equals its total. Carla's seven turns lead back to 245.87, although
        // she has scored only 97.
        measured.expectedTotal = expected;
    };
    player(QStringLiteral("Ann"), 262, RoundsPerGame, 6.5);
    player(QStringLiteral("Bert"), 181, RoundsPerGame, -9.0);
    player(QStringLiteral("Carla"), 97, 7, 4.0);

    // Bert's costly choices: a made Large Straight rerolled, Chance over Twos, a hold.
    DecisionReview reroll;
    reroll.round = 3;
    reroll.rollNumber = 1;
    reroll.dice = { 1, 2, 3, 4, 5 };
    reroll.chosenHold.held = { false, true, true, true, true };
    reroll.bestHold.held.fill(true);
    reroll.bestHold.scoreNow = true;
    reroll.cost = 17.8;
    DecisionReview chance;
    chance.kind = DecisionReview::Kind::Category;
    chance.round = 6;
    chance.rollNumber = 3;
    chance.dice = { 1, 2, 2, 4, 6 };
    // The points follow from the dice: 1 + 2 + 2 + 4 + 6 = 15 for Chance, 2 + 2 = 4 for Twos.
    chance.chosenCategory = { lowerCategory(Chance), 15, 0.0 };
    chance.bestCategory = { upperCategory(1), 4, 0.0 };
    chance.cost = 8.1;
    DecisionReview pair;
    pair.round = 7;
    pair.rollNumber = 2;
    pair.dice = { 3, 3, 5, 1, 6 };
    pair.chosenHold.held = { true, true, true, false, false };
    pair.bestHold.held = { true, true, false, false, false };
    pair.cost = 1.8;
    for (const DecisionReview &decision : { reroll, chance, pair }) {
        // Players count from 0 here, so 1 is Bert, while rounds count from 1.
        TurnReview &turn = review.players[1].turns[decision.round - 1];
        turn.decisions.push_back(decision);
        // The luck rises by what the choice cost, so luck less cost still gives the turn's change:
        // in round 3, 26.8 - 17.8 = 9.0.
        turn.rollLuck.front() += decision.cost;
    }
    return review;
}
