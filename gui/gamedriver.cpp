#include "gui/gamedriver.h"

#include "core/gamestate.h"
#include "core/highscores.h"
#include "core/programend.h"
#include "gui/common/appearance.h"
#include "gui/common/modal.h"
#include "gui/gameevents.h"
#include "gui/results/highscoresaveprompts.h"
#include "gui/results/summarywindow.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"
#include "gui/turn/currentroll.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>

namespace {

// "Play Another Game?" must be answered: neither Escape nor the window's frame closes it
// (a message box would otherwise take either as No).
class PlayAgainBox : public QMessageBox
{
public:
    explicit PlayAgainBox(QWidget *parent)
        : QMessageBox(QMessageBox::NoIcon, QStringLiteral("Game Over"), QStringLiteral("Play Another Game?"),
            QMessageBox::Yes | QMessageBox::No, parent)
    {
        setObjectName(QStringLiteral("playAgain"));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
        setDefaultButton(QMessageBox::Yes);
        keepAppearance(this);
        ignoreEscape(this);
    }

    bool answeredYes() const { return standardButton(clickedButton()) == QMessageBox::Yes; }

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

// Rolling, then scoring with the dice shown beside the card when the rolling asked for
// it. The current-roll window belongs to the turn and closes with it.
bool playTurn(MainWindow &main)
{
    GameState &state = game();
    QPointer<CurrentRoll> currentRoll;
    const auto endTurn = qScopeGuard([&main, &currentRoll] {
        if (currentRoll)
            currentRoll->closeWindow();
        emit main.events().turnEnded();
    });
    {
        RollWindow roll(main.dice(), main.pace(), &main);
        emit main.events().rolling(&roll);
        if (!runModal(roll))
            return false;
        if (roll.wantsCurrentRoll())
            currentRoll = CurrentRoll::open(main.mdiArea(), roll.diePictures(), roll.dieNames());
    }
    if (state.AbandonGame == 1) {
        state.AbandonGame = 0;
        return false;
    }
    ScoreCard card(&main);
    emit main.events().scoring(&card);
    return runModal(card);
}

void PlayGame(MainWindow &main)
{
    GameState &state = game();

    state.RoundNumber = 0;
    LoadHighScores();
    bool playing = true;
    do {
        ++state.RoundNumber;
        for (int i = 1; i <= state.PlayerCount && playing; ++i) {
            state.Potential = {};
            state.CurrentPlayer = i;
            state.RollNumber = 1;
            playing = playTurn(main);
        }
    } while (playing && state.RoundNumber < RoundsPerGame);
    if (programEnding())
        return;
    emit main.events().gameEnded();

    {
        HighScoreSavePrompts prompts(&main);
        RecordGameHighScore(prompts);
    }
    if (programEnding())
        return;
    SummaryWindow summary(&main);
    emit main.events().summaryOpening(&summary);
    if (!runModal(summary))
        return;

    PlayAgainBox question(&main);
    if (!runModal(question))
        return;
    if (question.answeredYes())
        openPlayerLog(main);
    else
        EndProgram();
}
