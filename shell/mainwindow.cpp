/*
 * Wraps an MDI area in the frame window and keeps the last one built reachable through a static
 * pointer.
 */
#include "shell/mainwindow.h"

#include <QMdiArea>

namespace {
MainWindow *theMainWindow = nullptr;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Kobrisk for Windows 95"));
    setCentralWidget(m_mdiArea);
    theMainWindow = this;
}

MainWindow::~MainWindow()
{
    // Destroying an older window must not clear a newer one's pointer.
    if (theMainWindow == this)
        theMainWindow = nullptr;
}

MainWindow *MainWindow::instance()
{
    return theMainWindow;
}

QMdiArea *MainWindow::mdiArea() const
{
    return m_mdiArea;
}
