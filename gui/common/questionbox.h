#pragma once

#include <QMessageBox>

// A Yes/No question the player must answer: neither Escape nor the window's frame closes
// it (a message box would otherwise take either as No). Yes is the default button. The
// text is shown as it is, names and all.
class QuestionBox : public QMessageBox
{
public:
    QuestionBox(const QString &title, const QString &text, const QString &objectName, QWidget *parent = nullptr);

    bool answeredYes() const { return standardButton(clickedButton()) == QMessageBox::Yes; }

protected:
    void closeEvent(QCloseEvent *event) override;
};
