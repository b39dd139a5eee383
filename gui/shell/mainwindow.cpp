#include "gui/shell/mainwindow.h"
#include "ui_mainwindow.h"

#include "core/dicesource.h"
#include "core/highscores.h"
#include "gui/coach/coachwindow.h"
#include "gui/common/bestplay.h"
#include "gui/common/appearance.h"
#include "gui/common/modal.h"
#include "gui/computerplayer.h"
#include "gui/gameevents.h"
#include "gui/shell/introwindow.h"
#include "gui/shell/playerlog.h"
#include "resources/classiccolours.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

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
    if (m_options.computers > 0)
        m_computerPlayer = new ComputerPlayer(*this, m_options);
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

MainWindow *MainWindow::of(QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto *main = qobject_cast<MainWindow *>(widget))
            return main;
    }
    return nullptr;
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
        CoachWindow::open(*this);
    openPlayerLog(*this);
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
