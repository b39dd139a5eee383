// How long start-up takes to put its windows on the screen: the information window, then
// (OK pressed as soon as it has painted) the maximized main window with its child, against
// a bare frame with a workspace and one child window shown in the same run; then start-up
// with a high score file of a million entries against start-up without one (goal: at most
// 1.5 times). Run by hand, on the offscreen platform or a display; prints the times and
// their ratios, and exits with 1 when the goal is missed.

#include "besttime.h"
#include "core/rules/gamestate.h"
#include "core/store/highscores.h"
#include "core/rules/numbertext.h"
#include "gui/common/appearance.h"
#include "gui/shell/mainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Runs = 20;
constexpr double HighScoresGoal = 1.5;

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
    // Each start is a new main window with a game of its own, its high scores in the current
    // folder.
    MainWindow window;
    PaintWatch watch(&window);
    window.start();
    watch.waitForPaint();
}

// A high score file as games leave it, with scores at random.
bool writeHighScores(int entries)
{
    QRandomGenerator random(11);
    QByteArray bytes = NumberText(entries).toLatin1() + "\r\n";
    for (int k = 1; k <= entries; ++k)
        bytes += NumberText(random.bounded(50, 400)).toLatin1() + "\r\nPlayer " + QByteArray::number(k) + "\r\n";
    QSaveFile file(HighScoreFileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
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
    // Start-up reads the high score file from the current folder; at first there is none.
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

    // With and without the high score file in turns, so that both meet the same warm caches.
    const QString aside = QStringLiteral("aside.dat");
    if (!writeHighScores(1'000'000) || !QFile::rename(HighScoreFileName, aside)) {
        std::fprintf(stderr, "bench_startup: cannot write the high score file\n");
        return 1;
    }
    double without = 1e300;
    double with = 1e300;
    for (int i = 0; i < Runs; ++i) {
        without = std::min(without, bestOf(1, startUp));
        QFile::rename(aside, HighScoreFileName);
        with = std::min(with, bestOf(1, startUp));
        QFile::rename(HighScoreFileName, aside);
    }
    const double ratio = with / without;
    std::printf("start-up without a high score file:       %8.2f ms\n", without);
    std::printf("start-up with 1,000,000 high scores:      %8.2f ms\n", with);
    std::printf("ratio:                                    %8.2f (goal at most %.1f)\n", ratio, HighScoresGoal);
    return ratio <= HighScoresGoal ? 0 : 1;
}
