#include "gui/common/appearance.h"
#include "gui/shell/mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyAppearance();

    MainWindow window;
    window.start();
    return app.exec();
}
