#include "gui/shell/mainwindow.h"
#include "ui_mainwindow.h"

#include "core/players/computerplay.h"
#include "core/rules/dicesource.h"
#include "core/rules/gamestate.h"
#include "core/store/highscores.h"
#include "gui/common/programend.h"
#include "core/keep/unfinishedgamestore.h"
#include "gui/coach/coachwindow.h"
#include "gui/coach/gamerecorder.h"
#include "gui/common/appearance.h"
#include "gui/common/bestplay.h"
#include "gui/common/modal.h"
#include "gui/common/questionbox.h"
#include "gui/game/computerplayer.h"
#include "gui/game/gameevents.h"
#include "gui/game/gamekeeper.h"
#include "gui/results/highscoresaveprompts.h"
#include "gui/results/summarywindow.h"
#include "gui/shell/introwindow.h"
#include "gui/shell/playerlog.h"
#include "resources/classiccolours.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

MainWindow::MainWindow(DiceSource *dice, const PlayOptions &options, const GamePace &pace, GameState *game)
    : m_ui(std::make_unique<Ui::MainWindow>())
    , m_ownGame(game ? nullptr : std::make_unique<GameState>())
    , m_game(game ? *game : *m_ownGame)
    , m_ownDice(dice ? nullptr : std::make_unique<TimeOfDayDice>())
    , m_dice(dice ? dice : m_ownDice.get())
    , m_events(new GameEvents(this))
    , m_options(options)
    , m_pace(pace)
    , m_store(std::make_unique<UnfinishedGameStore>())
    , m_recorder(new GameRecorder(m_game, *m_events, this))
    , m_keeper(new GameKeeper(m_game, *m_recorder, *m_store, *m_events, this, this))
{
    if (!options.highScoreFolder.isEmpty())
        m_game.HighScores.setFolder(options.highScoreFolder);
    m_ui->setupUi(this);
    // The child windows inside take their font and colours from here.
    keepAppearance(this);
    m_ui->mdiArea->setBackground(QColor(ClassicColours::Workspace));
    applyOptions(options);
}

MainWindow::~MainWindow()
{
    // The game's child windows go first, while everything they follow is still there; then
    // the computer player; then best play, whose solver thread is asked to stop and is
    // joined, so no work of the game outlives the window.
    for (QMdiSubWindow *window : m_ui->mdiArea->subWindowList())
        delete window;
    delete m_computerPlayer;
    m_bestPlay.reset();
}

BestPlay &MainWindow::bestPlay()
{
    if (!m_bestPlay)
        m_bestPlay = std::make_unique<BestPlay>();
    return *m_bestPlay;
}

void MainWindow::setBestPlay(std::unique_ptr<BestPlay> bestPlay)
{
    m_bestPlay = std::move(bestPlay);
}

void MainWindow::applyOptions(const PlayOptions &options)
{
    m_options = options;
    m_keeper->setOptions(m_options);
    delete m_computerPlayer;
    m_computerPlayer = nullptr;
    if (m_options.computers > 0) {
        m_computerPlayer = new ComputerPlayer(
            m_game, *m_events, [this]() -> BestPlay & { return bestPlay(); }, *m_dice, m_options, this);
    }
}

GameTable MainWindow::gameTable()
{
    return { m_game, *this, *m_ui->mdiArea, *m_dice, m_pace, *m_events };
}

void MainWindow::start()
{
    IntroWindow intro(this);
    if (!runModal(intro))
        return;

    m_game.HighScores.LoadHighScores();
    // The frame shows before its first child so that the child finds the client area at
    // its full size.
    showMaximizedOnScreen();
    if (m_options.coach)
        openCoach();
    if (!offerUnfinishedGame())
        openPlayerLog();
}

bool MainWindow::offerUnfinishedGame()
{
    QStringList levels;
    for (const ComputerLevel level : ComputerLevels)
        levels.append(computerLevelName(level));
    const InterruptedGame found = m_store->find(levels);
    if (!found.notice.isEmpty()) {
        const std::unique_ptr<QMessageBox> notice = unfinishedGameNotice(found.notice, this);
        if (!runModal(*notice))
            return true;
    }
    if (!found.game)
        return false;
    if (found.game->highScore) {
        completeHighScore(*found.game);
        return false;
    }

    QuestionBox question(
        QStringLiteral("Unfinished Game"), unfinishedGameQuestion(*found.game), QStringLiteral("unfinishedGame"), this);
    if (!runModal(question))
        return true;
    activateWindow();
    if (!question.answeredYes()) {
        m_keeper->discard();
        return false;
    }
    // The folder was there when the game was found; should it have gone since, the game
    // cannot record its high score where it belongs.
    if (const auto problem = highScoreFolderProblem(found.game->highScoreFolder)) {
        const std::unique_ptr<QMessageBox> notice = unfinishedGameNotice(
            QStringLiteral("The unfinished game cannot go on, as its high score folder cannot be used: %1.")
                .arg(*problem),
            this);
        return !runModal(*notice);
    }
    switch (m_store->claim(*found.game)) {
    case UnfinishedGameStore::Claim::Owned:
        break;
    case UnfinishedGameStore::Claim::Unkept:
        // No other copy can hold the game either; it goes on, told once that it cannot be
        // kept.
        m_keeper->cannotKeep(m_store->problem());
        break;
    case UnfinishedGameStore::Claim::Unsafe: {
        const std::unique_ptr<QMessageBox> notice = unfinishedGameNotice(
            QStringLiteral("The unfinished game cannot go on now, as %1. It stays kept for a later start.")
                .arg(m_store->problem()),
            this);
        return !runModal(*notice);
    }
    case UnfinishedGameStore::Claim::Lost:
        // Another copy of the program answered first: it plays the game, this one starts
        // anew.
        return false;
    }
    continueGame(*found.game);
    return true;
}

void MainWindow::completeHighScore(const UnfinishedGame &kept)
{
    // Another copy of the program has taken it to finish.
    if (m_store->claim(kept) == UnfinishedGameStore::Claim::Lost)
        return;
    // Whether the save had reached the file or not, the entry is there once afterwards; a
    // game that cannot be removed here is finished the same way at the next start.
    HighScoreStore store(kept.highScoreFolder);
    {
        HighScoreSavePrompts prompts(this);
        store.CompleteHighScore({ kept.highScore->score, kept.highScore->name, kept.highScore->equalBefore }, prompts);
    }
    if (!programEnding())
        m_keeper->discard();
}

void MainWindow::continueGame(const UnfinishedGame &kept)
{
    // The game's best player goes to the high scores of the folder it was played for.
    m_commandLineOptions = m_options;
    m_commandLineFolder = m_game.HighScores.folder();
    m_game.HighScores.setFolder(kept.highScoreFolder);

    // The game is played as it was: its computers at their levels, the coach if it was on.
    PlayOptions options = m_options;
    options.coach = options.coach || kept.coach;
    options.computers = 0;
    options.levels.clear();
    for (const UnfinishedPlayer &player : kept.players) {
        if (!player.computer)
            continue;
        ++options.computers;
        options.levels.push_back(computerLevelNamed(player.level).value_or(DefaultComputerLevel));
    }
    applyOptions(options);
    m_keeper->resume(kept);
    m_recorder->resume(kept.turns);
    if (kept.coach && !findChild<CoachWindow *>())
        openCoach();

    // The game runs from the event loop, as a game started from the registration window.
    QTimer::singleShot(0, this, [this, kept] { playGame(kept); });
}

void MainWindow::returnToCommandLine()
{
    if (!m_commandLineOptions)
        return;
    m_game.HighScores.setFolder(m_commandLineFolder);
    applyOptions(*m_commandLineOptions);
    m_commandLineOptions.reset();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous())
        m_keeper->discard();
    QMainWindow::closeEvent(event);
}

CoachWindow *MainWindow::openCoach()
{
    return CoachWindow::open(
        *m_ui->mdiArea, m_game, [this]() -> BestPlay & { return bestPlay(); }, *m_events, *m_recorder);
}

void MainWindow::openPlayerLog()
{
    auto *window = new PlayerLogWindow(m_game, *m_ui->mdiArea);
    connect(window, &PlayerLogWindow::playersReady, this, &MainWindow::playersReady);
    window->show();

    // After a modal window the keyboard may not come back to the main window by itself.
    activateWindow();
    m_ui->mdiArea->setActiveSubWindow(window);
}

// A game has room for ten players: computers asked for beyond that are left out, and the
// players are told so before the game starts rather than finding fewer opponents.
static bool tellComputersLeftOut(int leftOut, int asked, QWidget *parent)
{
    const QString text = (asked == 1 ? QStringLiteral("The computer player asked for is left out")
                                     : QStringLiteral("Of the %1 computer players asked for, %2 %3 left out")
                                           .arg(asked)
                                           .arg(leftOut)
                                           .arg(leftOut == 1 ? QStringLiteral("is") : QStringLiteral("are")))
        + QStringLiteral(": a game has room for %1 players, and the names entered take %2 of the seats.")
              .arg(MaxPlayers)
              .arg(MaxPlayers - (asked - leftOut));
    QMessageBox box(QMessageBox::Information, QStringLiteral("Computer Players"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("computersLeftOut"));
    keepAppearance(&box);
    return runModal(box);
}

void MainWindow::playersReady()
{
    const int asked = std::max(m_options.computers, 0);
    const int leftOut = asked - addComputerPlayers(m_game, asked);
    // The game runs from the event loop, once the registration window's click has been
    // handled.
    QTimer::singleShot(0, this, [this, leftOut, asked] {
        if (leftOut > 0 && !tellComputersLeftOut(leftOut, asked, this))
            return;
        playGame();
    });
}

void MainWindow::playGame(const std::optional<UnfinishedGame> &kept)
{
    m_game.HighScores.LoadHighScores();
    if (PlayGame(gameTable(), kept) == GameOutcome::ProgramEnding)
        return;

    {
        HighScoreSavePrompts prompts(this);
        m_game.HighScores.RecordGameHighScore(m_game, prompts, [this](const HighScoreRecording &entry) {
            m_keeper->keepRecording({ entry.score, entry.name, entry.equalBefore });
        });
    }
    // The game has ended with its high score: it cannot come back.
    m_keeper->discard();
    if (programEnding())
        return;
    SummaryWindow summary(m_game, this);
    emit m_events->summaryOpening(&summary);
    if (!runModal(summary))
        return;

    QuestionBox question(
        QStringLiteral("Game Over"), QStringLiteral("Play Another Game?"), QStringLiteral("playAgain"), this);
    if (!runModal(question))
        return;
    if (question.answeredYes()) {
        returnToCommandLine();
        openPlayerLog();
    } else {
        EndProgram();
    }
}

void MainWindow::showMaximizedOnScreen()
{
    // Without a window manager a window is not maximized on request; taking the screen's
    // free area first gives the same frame either way.
    if (const QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    // Without a window manager the keyboard focus would stay where the information window
    // left it.
    activateWindow();
}
