/*
 * Gives result windows their common frame, look and Escape handling on construction; derived
 * windows call placeClientArea after setupUi, so its size replaces the form's.
 */
#include "gui/results/resultdialog.h"

#include "gui/common/appearance.h"
#include "gui/common/modal.h"

ResultDialog::ResultDialog(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    keepAppearance(this);
    ignoreEscape(this);
    returnWithOwner(this);
}

void ResultDialog::placeClientArea(const QRect &clientArea)
{
    setFixedSize(clientArea.size());
    setGeometry(clientArea);
}
