#pragma once

#include <QDialog>
#include <QPixmap>

#include <array>
#include <memory>

class DieImage;

namespace Ui {
class RollWindow;
}

// The roll window: one player's rolling half of a turn. It rolls the five dice as it is
// constructed; the player holds dice by clicking them and rolls the free ones again, up to
// three rolls. Asking to score analyses the dice into Potential, opens the current-roll
// window and closes this one; "New Game" closes it asking the game driver to end the game.
//
// The window has no close box: only its commands close it.
class RollWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RollWindow(QWidget *parent = nullptr);
    ~RollWindow() override;

    // Starts the turn's rolling: roll 1 with every die free.
    void NewRoll();
    // One tumbling roll of the free dice.
    void roll_Die();
    // Works out what the dice shown now would score, into Potential.
    void AnalyzeRoll();

    // The pictures the five dice show now (held dice with their held picture).
    std::array<QPixmap, 5> diePictures() const;

public slots:
    // Neither Escape nor closing from the frame may end the rolling.
    void reject() override { }

private:
    void die_Click(int index);
    void roll(bool openCurrentRoll);
    void scoreIt(bool openCurrentRoll);
    void viewScoreCard();
    void viewHighScores();
    void newGame();

    std::unique_ptr<Ui::RollWindow> m_ui;
    std::array<DieImage *, 5> die {};
    // The die faces by value (index 1-6): plain, and held.
    std::array<QPixmap, 7> dieup;
    std::array<QPixmap, 7> RollDn;
};
