#include "scores/resultdialog.h"

#include <QKeyEvent>

ResultDialog::ResultDialog(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
}

void ResultDialog::placeClientArea(const QRect &clientArea)
{
    setFixedSize(clientArea.size());
    setGeometry(clientArea);
}

void ResultDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape as if a cancel button had been pressed.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
