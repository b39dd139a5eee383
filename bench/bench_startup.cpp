// How long start-up takes to put its windows on the screen: the information window, then
// (OK pressed as soon as it has painted) the maximized main window with its child, against
// a bare frame with a workspace and one child window shown in the same run. Run by hand,
// on the offscreen platform or a display; prints the times and their ratio.

#include "besttime.h"
#include "core/gamestate.h"
#include "gui/common/appearance.h"
#include "gui/shell/mainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Runs = 20;

// Sees the first paint of a window; presses OK in the information window once it has painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    void waitForPaint()
    {
        while (!m_painted)
            QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window covered by its children gets no paint event of its own; any of theirs counts.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if (window == m_window)
                m_painted = true;
            if (auto *dialog = qobject_cast<QDialog *>(window);
                dialog && dialog->objectName() == QLatin1String("intro"))
                QTimer::singleShot(0, dialog, &QDialog::accept);
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_painted = false;
};

void bareFrame()
{
    QMainWindow window;
    auto *workspace = new QMdiArea(&window);
    window.setCentralWidget(workspace);
    workspace->addSubWindow(new QWidget)->show();
    PaintWatch watch(&window);
    window.show();
    watch.waitForPaint();
}

void startUp()
{
    resetGame();
    MainWindow window;
    PaintWatch watch(&window);
    window.start();
    watch.waitForPaint();
}

// Milliseconds of the fastest of several runs, after one run to warm up.
double warmBestOf(const std::function<void()> &run)
{
    run();
    return bestOf(Runs, run);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyAppearance();
    // Start-up reads the high score file from the current folder; here there is none.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "bench_startup: no temporary folder\n");
        return 1;
    }

    const double bare = warmBestOf(bareFrame);
    const double start = warmBestOf(startUp);
    std::printf("bare frame with one child shown:          %8.2f ms\n", bare);
    std::printf("start-up (information window, main window): %6.2f ms\n", start);
    std::printf("ratio:                                    %8.2f\n", start / bare);
    return 0;
}
