#pragma once

#include <QDialog>

// A result window: a modal dialog of fixed size with a close box but no minimize or
// maximize button, whose client area stands at a given place on the screen. It has no
// cancel button, so Escape does not close it.
class ResultDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ResultDialog(QWidget *parent = nullptr);

protected:
    // Puts the client area at clientArea, in screen coordinates, and fixes its size.
    void placeClientArea(const QRect &clientArea);
};
