/*
 * Drops the close button from the frame and refuses close events, so that the box stays open until
 * a button answers it.
 */
#include "gui/common/questionbox.h"

#include "gui/common/appearance.h"
#include "gui/common/modal.h"

#include <QCloseEvent>

QuestionBox::QuestionBox(const QString &title, const QString &text, const QString &objectName, QWidget *parent)
    : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent)
{
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setDefaultButton(QMessageBox::Yes);
    keepAppearance(this);
    ignoreEscape(this);
}

void QuestionBox::closeEvent(QCloseEvent *event)
{
    // A desktop can ask a window without a close button to close, as with Alt+F4.
    event->ignore();
}
