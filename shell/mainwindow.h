#pragma once

#include <QMainWindow>

class QMdiArea;

// The frame window that holds the game's child windows (registration, current roll).
// Other windows open as modal windows over it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The main window of the running program, or nullptr when none exists.
    static MainWindow *instance();

    QMdiArea *mdiArea() const;

private:
    QMdiArea *m_mdiArea = nullptr;
};
