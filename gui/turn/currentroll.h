#pragma once

#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class CurrentRoll;
}

// The "Current Roll" window: a child window of the main window showing the five dice of
// the turn while the player scores them. The roll window opens it as the rolling ends;
// the score card's "Continue" closes it.
class CurrentRoll : public QWidget
{
    Q_OBJECT

public:
    ~CurrentRoll() override;

    // Opens the window in the main window's client area with the given die pictures (die 0
    // first). Returns nullptr when there is no main window to hold it.
    static CurrentRoll *open(const std::array<QPixmap, 5> &pictures);
    // The window open now, or nullptr.
    static CurrentRoll *openWindow();
    // Closes the window if it is open.
    static void closeOpenWindow();

    // The picture die i shows.
    QPixmap diePicture(int index) const;

private:
    explicit CurrentRoll(const std::array<QPixmap, 5> &pictures);

    std::unique_ptr<Ui::CurrentRoll> m_ui;
};
