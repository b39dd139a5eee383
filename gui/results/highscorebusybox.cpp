#include "gui/results/highscorebusybox.h"

#include "gui/common/appearance.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressDialog>

HighScoreBusyBox::HighScoreBusyBox(QWidget *parent)
    : m_parent(parent)
{
}

HighScoreBusyBox::~HighScoreBusyBox()
{
    busyOver();
}

void HighScoreBusyBox::stillBusy(Work work, const QString &filePath)
{
    if (!m_box) {
        auto *box = new QProgressDialog(m_parent);
        box->setObjectName(QStringLiteral("highScoresBusy"));
        box->setWindowTitle(QStringLiteral("High Scores"));
        box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // The path is shown as it is, whatever characters it holds.
        auto *label = new QLabel(box);
        label->setTextFormat(Qt::PlainText);
        box->setLabel(label);
        // Nothing to cancel: the file is read or written to its end either way.
        box->setCancelButton(nullptr);
        box->setRange(0, 0);
        box->setMinimumDuration(0);
        box->setWindowModality(Qt::ApplicationModal);
        keepAppearance(box);
        m_box = box;
    }
    m_box->setLabelText(work == Work::Reading ? QStringLiteral("Reading the high scores from\n%1").arg(filePath)
                                              : QStringLiteral("Saving the high scores to\n%1").arg(filePath));
    if (!m_box->isVisible())
        m_box->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HighScoreBusyBox::busyOver()
{
    // Called from the store's wait, never from the box's own events: it can go at once.
    delete m_box;
}
