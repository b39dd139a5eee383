#pragma once

#include "core/store/highscores.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

// Shows the player that the high scores are being read or saved while the store waits for a
// large or slow file: a "High Scores" box that says so, with the windows drawn meanwhile.
// The player's clicks and keys wait until the file is done. The box closes with the wait.
class HighScoreBusyBox : public HighScoreBusyNotice
{
public:
    explicit HighScoreBusyBox(QWidget *parent);
    ~HighScoreBusyBox() override;

    void stillBusy(Work work, const QString &filePath) override;
    void busyOver() override;

private:
    QWidget *m_parent;
    QPointer<QProgressDialog> m_box;
};
