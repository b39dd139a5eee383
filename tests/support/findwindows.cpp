/*
 * Finds windows and their parts by object name: subWindow() goes through the frames of the main
 * window's client area, the others search the children of a given window.
 */
#include "findwindows.h"

#include "testmainwindow.h"

#include "gui/common/dieimage.h"
#include "gui/shell/mainwindow.h"

#include <QAbstractItemView>
#include <QMdiArea>
#include <QMdiSubWindow>

DieImage *die(QWidget *window, int index)
{
    return window->findChild<DieImage *>(QStringLiteral("die%1").arg(index));
}

QMdiSubWindow *subWindow(const MainWindow &main, const QString &objectName)
{
    const auto windows = clientArea(main)->subWindowList();
    for (QMdiSubWindow *window : windows) {
        // Either the frame or the widget in it may carry the name. A hidden frame is passed over
        // even when its name matches.
        const bool named = window->objectName() == objectName
            || (window->widget() && window->widget()->objectName() == objectName);
        if (named && window->isVisible())
            return window;
    }
    return nullptr;
}

QStringList listLines(QWidget *window)
{
    auto *view = window->findChild<QAbstractItemView *>(QStringLiteral("List1"));
    // The marker line tells a missing list from an empty one, which gives no lines.
    if (!view)
        return { QStringLiteral("<no List1>") };
    QStringList lines;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        lines.append(view->model()->index(row, 0).data().toString());
    return lines;
}
