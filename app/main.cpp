#include "app/commandline.h"
#include "app/datafolder.h"
#include "gui/common/programend.h"
#include "gui/common/appearance.h"
#include "gui/shell/mainwindow.h"
#include "programinfo.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));

    // The command line is answered before any window exists, so --help and --version work
    // without a display.
    CommandLine commandLine;
    const CommandLine::Request request = commandLine.read(programArguments(argc, argv));
    if (request != CommandLine::Request::Play) {
        const QCoreApplication program(argc, argv); // names the program in the usage line
        return commandLine.answer(request);
    }

    // The high scores are kept in the folder the program is started in, or in the game's data
    // folder; the program never changes its current folder.
    PlayOptions options;
    options.highScoreFolder = QDir::currentPath();
    if (commandLine.inDataFolder()) {
        QString problem;
        const QString dataFolder = prepareGameDataFolder(problem);
        if (dataFolder.isEmpty()) {
            std::fprintf(stderr, "kobrisk: %s; the high scores stay in the current folder %s\n", qPrintable(problem),
                qPrintable(options.highScoreFolder));
        } else {
            options.highScoreFolder = dataFolder;
        }
    }

    QApplication app(argc, argv);
    // Lets the desktop match the windows to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    applyAppearance();

    options.coach = commandLine.coach();
    options.computers = commandLine.computers();
    options.levels = commandLine.computerLevels();
    MainWindow window(nullptr, options);
    window.start();
    // Ending the program returns from here: the main window, the game's windows and the
    // work they started (the coach's table) are destroyed in order as main() returns.
    if (programEnding())
        return 0;
    return app.exec();
}
