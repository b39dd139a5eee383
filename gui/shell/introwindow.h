#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class IntroWindow;
}

// The information window shown at start-up: the program's name, version and author.
// It has no title bar and no cancel button; only "OK" closes it.
class IntroWindow : public QDialog
{
    Q_OBJECT

public:
    explicit IntroWindow(QWidget *parent = nullptr);
    ~IntroWindow() override;

private:
    std::unique_ptr<Ui::IntroWindow> m_ui;
};
