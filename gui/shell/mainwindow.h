#pragma once

#include <QMainWindow>

#include <memory>

class QMdiArea;

namespace Ui {
class MainWindow;
}

// The frame window that holds the game's child windows (registration, current roll).
// Other windows open as modal windows over it. Closing it ends the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The main window of the running program, or nullptr when none exists.
    static MainWindow *instance();

    QMdiArea *mdiArea() const;

    // The program's start: the information window, the high score table, then this window
    // maximized with the registration window inside. Returns at once if the program ends
    // meanwhile.
    void start();

private:
    void showMaximizedOnScreen();

    std::unique_ptr<Ui::MainWindow> m_ui;
};
