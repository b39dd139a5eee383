/*
 * Runs a game as nested loops of rounds and seats, each turn being two modal windows in a row over
 * the shared game state. PlayGame works out the first seat and round, then calls playTurn until
 * the rounds are full or a turn returns false. That false does not say why, so programEnding() is
 * asked afterwards to tell the two reasons apart.
 */
#include "gui/game/gamedriver.h"

#include "core/rules/gamestate.h"
#include "gui/common/programend.h"
#include "gui/common/modal.h"
#include "gui/game/gameevents.h"
#include "gui/turn/currentroll.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include <QPointer>
#include <QScopeGuard>

// Rolling, then scoring with the dice shown beside the card when the rolling asked for
// it. The current-roll window belongs to the turn and closes with it.
bool playTurn(const GameTable &table, const std::optional<KeptRoll> &kept)
{
    QPointer<CurrentRoll> currentRoll;
    // Runs on every return, after the roll window and the card are destroyed, so turnEnded is also
    // reported for a turn cut short.
    const auto endTurn = qScopeGuard([&table, &currentRoll] {
        if (currentRoll)
            currentRoll->closeWindow();
        emit table.events.turnEnded();
    });
    {
        RollWindow roll(table.game, table.dice, table.pace, &table.window, &table.area, kept);
        emit table.events.rolling(&roll);
        if (!runModal(roll))
            return false;
        if (roll.gameAbandoned()) {
            table.game.AbandonGame = 0;
            return false;
        }
        if (roll.wantsCurrentRoll())
            currentRoll = CurrentRoll::open(&table.area, roll.diePictures(), roll.dieNames());
    }
    ScoreCard card(table.game, ScoreCard::Mode::Scoring, &table.window, &table.area);
    emit table.events.scoring(&card);
    return runModal(card);
}

GameOutcome PlayGame(const GameTable &table, const std::optional<UnfinishedGame> &kept)
{
    GameState &state = table.game;

    int firstPlayer = 1;
    std::optional<KeptRoll> keptRoll;
    state.RoundNumber = 0;
    if (kept) {
        kept->toGameState(state);
        // The round loop adds one before it plays: a game kept in round 5 starts from 4 here.
        state.RoundNumber = kept->round - 1;
        firstPlayer = kept->currentPlayer;
        if (!kept->turnScored()) {
            keptRoll = KeptRoll { kept->dice, kept->held, kept->rollNumber };
        } else if (++firstPlayer > state.PlayerCount) {
            // When the last seat scored in the last round, this fills the round count, the loop is
            // skipped and the game counts as played.
            firstPlayer = 1;
            ++state.RoundNumber;
        }
    }
    bool playing = true;
    while (playing && state.RoundNumber < RoundsPerGame) {
        ++state.RoundNumber;
        for (int i = firstPlayer; i <= state.PlayerCount && playing; ++i) {
            state.Potential = {};
            state.CurrentPlayer = i;
            state.RollNumber = 1;
            playing = playTurn(table, keptRoll);
            // The kept dice belong to the resumed turn; the next player starts with a fresh roll.
            keptRoll.reset();
        }
        firstPlayer = 1;
    }
    if (programEnding())
        return GameOutcome::ProgramEnding;
    emit table.events.gameEnded();
    return playing ? GameOutcome::Played : GameOutcome::Abandoned;
}
