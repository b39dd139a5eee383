/*
 * Gives result windows a titled, closable dialog frame whose client area is fixed in size.
 */
#include "scores/resultdialog.h"

#include "shell/noescape.h"

ResultDialog::ResultDialog(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    ignoreEscape(this);
}

void ResultDialog::placeClientArea(const QRect &clientArea)
{
    setFixedSize(clientArea.size());
    // The geometry excludes the frame, so the title bar lies outside this rectangle.
    setGeometry(clientArea);
}
