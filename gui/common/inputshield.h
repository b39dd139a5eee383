#pragma once

#include <QKeySequence>
#include <QObject>

class QMenu;
class QWidget;

// Keeps a person's mouse and keys out of a window while the computer plays in it: clicks,
// keys, wheel turns and shortcuts meant for the window or any control in it are dropped,
// and so is a close from its frame. One menu of its menu bar may stay open to the person:
// its title, its access key and its own commands work as always.
class InputShield : public QObject
{
    Q_OBJECT

public:
    // Shields window, with the controls it holds now, for as long as it lives.
    static void shield(QWidget *window, QMenu *openMenu = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InputShield(QWidget *window, QMenu *openMenu);

    bool opensTheOpenMenu(QObject *watched, QEvent *event) const;

    QMenu *m_openMenu;
    QKeySequence m_openMenuKey;
};
