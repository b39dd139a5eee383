#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QMdiArea;

namespace Ui {
class CurrentRoll;
}

// The "Current Roll" window: a child window of the main window showing the five dice of
// the turn while the player scores them. The game driver opens it as the rolling ends
// and closes it with the turn.
class CurrentRoll : public QWidget
{
    Q_OBJECT

public:
    ~CurrentRoll() override;

    // Opens the window in the client area with the given die pictures (die 0 first), and
    // the names a screen reader says for them.
    static CurrentRoll *open(
        QMdiArea *area, const std::array<QPixmap, 5> &pictures, const std::array<QString, 5> &names);

    // Closes the window with its frame.
    void closeWindow();

private:
    CurrentRoll(const std::array<QPixmap, 5> &pictures, const std::array<QString, 5> &names);

    std::unique_ptr<Ui::CurrentRoll> m_ui;
};
