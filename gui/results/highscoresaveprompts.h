#pragma once

#include "core/store/highscores.h"
#include "gui/results/highscorebusybox.h"

#include <QPointer>

class QMessageBox;
class QWidget;

// The player's side of recording a game's high score. While another copy of the game holds
// the file's lock for longer than a moment, a "High Scores" box says so and offers Cancel;
// the save keeps trying meanwhile, with every window alive. When the entry cannot be saved,
// a "High Scores" box gives the file's full path and the reason, with Retry and Cancel. A
// file that takes long to read or write is shown by a HighScoreBusyBox.
class HighScoreSavePrompts : public HighScorePrompts
{
public:
    explicit HighScoreSavePrompts(QWidget *parent);
    ~HighScoreSavePrompts() override;

    bool keepWaiting(const QString &filePath, bool tellPlayer) override;
    void waitOver() override;
    bool retry(const HighScoreSaveError &error) override;
    void stillBusy(Work work, const QString &filePath) override;
    void busyOver() override;

private:
    void showWaitBox(const QString &filePath);

    QWidget *m_parent;
    HighScoreBusyBox m_busy;
    QPointer<QMessageBox> m_waitBox;
    bool m_gaveUp = false;
};
