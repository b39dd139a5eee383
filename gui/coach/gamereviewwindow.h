#pragma once

#include "core/review/gamereview.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QLabel;

namespace Ui {
class GameReviewWindow;
}

// The "Game Review" window: at the end of a game, beside the summary, every player's total
// as best play's expected total less the points lost to choices plus luck, the costliest
// choices of the player who lost most, and a chart of each player's expected final total
// after every turn. Everything it says is plain text a screen reader reads; "Save Review"
// writes it to a text file in the game's folder.
class GameReviewWindow : public QWidget
{
    Q_OBJECT

public:
    // A review window of its own, until setReview gives it a review.
    explicit GameReviewWindow(QWidget *parent = nullptr);
    ~GameReviewWindow() override;

    // Opens a review window owned by the summary, which the summary's modality leaves free:
    // once the summary has painted, prepare gives the window its review, and it shows beside
    // the summary, clear of every window of the game and above them. F6 goes between the
    // two. It closes when the summary closes, unless it holds a review not saved: that one
    // stays open, modal, until the player closes it.
    static GameReviewWindow *openBeside(QDialog &summary, std::function<void(GameReviewWindow &)> prepare = {});

    void setReview(const GameReview &review);
    // The game's folder, where "Save Review" writes: the folder of the high score file. Until
    // it is set, the folder the program was started in.
    void setFolder(const QString &folder) { m_folder = folder; }

    // The review as it is saved: plain text lines, each ending in a line break. Empty
    // before there is a review.
    QString text() const { return m_text; }

    // The file a review saved at that time goes to: "kobrisk-review-<date>-<time>.txt".
    static QString fileNameAt(const QDateTime &time);

    // Writes the review to the file as UTF-8 text, replacing it whole; when it cannot, a
    // box tells the player why. True when written.
    bool saveTo(const QString &filePath);

    // Puts the window beside the window, clear of it, of the high score list's place and
    // of every other window of the game shown now.
    void placeBeside(const QWidget *beside);

    // Room for everything the window shows without scrolling.
    QSize sizeHint() const override;

private:
    static void outliveSummary(GameReviewWindow *review);
    void save();
    void tellNotSaved(const QString &filePath, const QString &reason);
    void showPlayers(const GameReview &review);

    std::unique_ptr<Ui::GameReviewWindow> m_ui;
    std::vector<QLabel *> m_playerLabels;
    QString m_text;
    QString m_folder;
    bool m_saved = false;
};
