#include "gui/shell/mainwindow.h"
#include "ui_mainwindow.h"

#include "core/programend.h"
#include "core/highscores.h"
#include "gui/shell/introwindow.h"
#include "gui/shell/playerlog.h"

#include <QMdiArea>
#include <QScreen>

namespace {
MainWindow *theMainWindow = nullptr;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
{
    m_ui->setupUi(this);
    theMainWindow = this;
}

MainWindow::~MainWindow()
{
    if (theMainWindow == this)
        theMainWindow = nullptr;
}

MainWindow *MainWindow::instance()
{
    return theMainWindow;
}

QMdiArea *MainWindow::mdiArea() const
{
    return m_ui->mdiArea;
}

void MainWindow::start()
{
    {
        IntroWindow intro(this);
        intro.exec();
    }
    if (programEnding())
        return;

    LoadHighScores();
    // The frame shows before its first child so that the child finds the client area at
    // its full size.
    showMaximizedOnScreen();
    openPlayerLog();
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
