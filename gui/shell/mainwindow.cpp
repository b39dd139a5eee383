#include "gui/shell/mainwindow.h"
#include "ui_mainwindow.h"

#include "core/computerplay.h"
#include "core/dicesource.h"
#include "core/gamestate.h"
#include "core/highscores.h"
#include "core/programend.h"
#include "gui/coach/coachwindow.h"
#include "gui/common/appearance.h"
#include "gui/common/bestplay.h"
#include "gui/common/modal.h"
#include "gui/computerplayer.h"
#include "gui/gameevents.h"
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

MainWindow::MainWindow(DiceSource *dice, const PlayOptions &options, const GamePace &pace, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_ownDice(dice ? nullptr : std::make_unique<TimeOfDayDice>())
    , m_dice(dice ? dice : m_ownDice.get())
    , m_events(new GameEvents(this))
    , m_options(options)
    , m_pace(pace)
{
    m_ui->setupUi(this);
    // The child windows inside take their font and colours from here.
    keepAppearance(this);
    m_ui->mdiArea->setBackground(QColor(ClassicColours::Workspace));
    if (m_options.computers > 0) {
        m_computerPlayer = new ComputerPlayer(
            *m_events, [this]() -> BestPlay & { return bestPlay(); }, *m_dice, m_options, this);
    }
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

QMdiArea *MainWindow::mdiArea() const
{
    return m_ui->mdiArea;
}

DiceSource &MainWindow::dice() const
{
    return *m_dice;
}

GameEvents &MainWindow::events() const
{
    return *m_events;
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

GameTable MainWindow::gameTable()
{
    return { *this, *m_ui->mdiArea, *m_dice, m_pace, *m_events };
}

void MainWindow::start()
{
    IntroWindow intro(this);
    if (!runModal(intro))
        return;

    LoadHighScores();
    // The frame shows before its first child so that the child finds the client area at
    // its full size.
    showMaximizedOnScreen();
    if (m_options.coach)
        openCoach();
    openPlayerLog();
}

CoachWindow *MainWindow::openCoach()
{
    return CoachWindow::open(*m_ui->mdiArea, [this]() -> BestPlay & { return bestPlay(); }, *m_events);
}

void MainWindow::openPlayerLog()
{
    auto *window = new PlayerLogWindow(*m_ui->mdiArea);
    connect(window, &PlayerLogWindow::playersReady, this, &MainWindow::playersReady);
    window->show();

    // After a modal window the keyboard may not come back to the main window by itself.
    activateWindow();
    m_ui->mdiArea->setActiveSubWindow(window);
}

void MainWindow::playersReady()
{
    addComputerPlayers(game(), m_options.computers);
    // The game runs from the event loop, once the registration window's click has been
    // handled.
    QTimer::singleShot(0, this, &MainWindow::playGame);
}

void MainWindow::playGame()
{
    LoadHighScores();
    if (PlayGame(gameTable()) == GameOutcome::ProgramEnding)
        return;

    {
        HighScoreSavePrompts prompts(this);
        RecordGameHighScore(prompts);
    }
    if (programEnding())
        return;
    SummaryWindow summary(this);
    emit m_events->summaryOpening(&summary);
    if (!runModal(summary))
        return;

    PlayAgainBox question(this);
    if (!runModal(question))
        return;
    if (question.answeredYes())
        openPlayerLog();
    else
        EndProgram();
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
