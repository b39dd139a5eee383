/*
 * Carries a game from its first turn to the question about another one, in modal windows over the
 * main window. PlayGame sets the player, round and roll in the state shared through game(), and
 * playTurn rolls and scores on it; a false turn ends both loops. The high score, the removal of
 * the kept game, the summary and the question then follow in that order.
 */
#include "gui/gamedriver.h"

#include "core/gamestate.h"
#include "core/highscores.h"
#include "core/programend.h"
#include "core/unfinishedgame.h"
#include "gui/common/modal.h"
#include "gui/common/questionbox.h"
#include "gui/gameevents.h"
#include "gui/gamekeeper.h"
#include "gui/results/highscoresaveprompts.h"
#include "gui/results/summarywindow.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"
#include "gui/turn/currentroll.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include <QPointer>
#include <QScopeGuard>

// Rolling, then scoring with the dice shown beside the card when the rolling asked for
// it. The current-roll window belongs to the turn and closes with it.
bool playTurn(MainWindow &main, const std::optional<KeptRoll> &kept)
{
    GameState &state = game();
    QPointer<CurrentRoll> currentRoll;
    const auto endTurn = qScopeGuard([&main, &currentRoll] {
        if (currentRoll)
            currentRoll->closeWindow();
        emit main.events().turnEnded();
    });
    {
        RollWindow roll(main.dice(), main.pace(), &main, kept);
        emit main.events().rolling(&roll);
        if (!runModal(roll))
            return false;
        if (roll.wantsCurrentRoll())
            currentRoll = CurrentRoll::open(main.mdiArea(), roll.diePictures(), roll.dieNames());
    }
    // Checked before the card is built, so an abandoned turn scores nothing; the mark is cleared
    // so that it cannot end the next game's first turn.
    if (state.AbandonGame == 1) {
        state.AbandonGame = 0;
        return false;
    }
    ScoreCard card(&main);
    emit main.events().scoring(&card);
    return runModal(card);
}

void PlayGame(MainWindow &main, const std::optional<UnfinishedGame> &kept)
{
    GameState &state = game();

    int firstPlayer = 1;
    std::optional<KeptRoll> keptRoll;
    state.RoundNumber = 0;
    if (kept) {
        kept->toGameState(state);
        state.RoundNumber = kept->round - 1;
        firstPlayer = kept->currentPlayer;
        if (!kept->turnScored())
            keptRoll = KeptRoll { kept->dice, kept->held, kept->rollNumber };
        else if (++firstPlayer > state.PlayerCount) {
            // With two players and player 2 scored in round 3, the count goes from 2 to 3 here,
            // and the loop raises it to 4 for player 1.
            firstPlayer = 1;
            ++state.RoundNumber;
        }
    }
    LoadHighScores();
    bool playing = true;
    while (playing && state.RoundNumber < RoundsPerGame) {
        ++state.RoundNumber;
        for (int i = firstPlayer; i <= state.PlayerCount && playing; ++i) {
            state.Potential = {};
            state.CurrentPlayer = i;
            state.RollNumber = 1;
            playing = playTurn(main, keptRoll);
            keptRoll.reset();
        }
        firstPlayer = 1;
    }
    // Returning ahead of the discard below leaves a game cut short by the program's end out of the
    // save and the removal.
    if (programEnding())
        return;
    // An abandoned game comes through here too, and goes on to the save, the summary and the
    // question like a finished one.
    emit main.events().gameEnded();

    {
        HighScoreSavePrompts prompts(&main);
        RecordGameHighScore(prompts);
    }
    // The game has ended with its high score: it cannot come back.
    main.keeper().discard();
    if (programEnding())
        return;
    SummaryWindow summary(&main);
    emit main.events().summaryOpening(&summary);
    if (!runModal(summary))
        return;

    QuestionBox question(
        QStringLiteral("Game Over"), QStringLiteral("Play Another Game?"), QStringLiteral("playAgain"), &main);
    // A failed run is no answer: going on would take it as No and call EndProgram.
    if (!runModal(question))
        return;
    if (question.answeredYes())
        openPlayerLog(main);
    else
        EndProgram();
}
