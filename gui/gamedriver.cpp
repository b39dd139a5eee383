#include "gui/gamedriver.h"

#include "core/gamestate.h"
#include "core/programend.h"
#include "core/highscores.h"
#include "gui/results/highscoresaveprompts.h"
#include "gui/results/summarywindow.h"
#include "gui/shell/mainwindow.h"
#include "gui/common/noescape.h"
#include "gui/shell/playerlog.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include <QCloseEvent>
#include <QMessageBox>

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
        ignoreEscape(this);
    }

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// Plays one player's turn: rolling, then scoring. False when the game is to end at once.
bool playTurn(QWidget *parent)
{
    GameState &state = game();
    {
        RollWindow roll(parent);
        roll.exec();
    }
    if (programEnding())
        return false;
    if (state.AbandonGame == 1) {
        state.AbandonGame = 0;
        return false;
    }
    ScoreCard card(parent);
    card.exec();
    return !programEnding();
}

} // namespace

void PlayGame()
{
    QWidget *parent = MainWindow::instance();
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
            playing = playTurn(parent);
        }
    } while (playing && state.RoundNumber < RoundsPerGame);
    if (programEnding())
        return;

    {
        HighScoreSavePrompts prompts(parent);
        RecordGameHighScore(prompts);
    }
    if (programEnding())
        return;
    {
        SummaryWindow summary(parent);
        summary.exec();
    }
    if (programEnding())
        return;

    PlayAgainBox question(parent);
    const int answer = question.exec();
    if (programEnding())
        return;
    if (answer == QMessageBox::Yes)
        openPlayerLog();
    else
        EndProgram();
}
