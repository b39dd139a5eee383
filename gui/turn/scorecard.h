#pragma once

#include "core/rules/gamestate.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QMdiArea;
class QPushButton;

namespace Ui {
class ScoreCard;
}

// The score card of the current player of the game it is given. In scoring mode the player
// picks one open category, which takes its potential score of the turn, and then
// continues. In viewing mode it only shows the card, with the used categories darkened.
// Every opening works the totals out again and stores the grand total in the player's
// record. It stands in the right half of the main window's client area.
class ScoreCard : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Scoring, Viewing };

    // area is the main window's client area, in whose right half the card stands.
    ScoreCard(GameState &game, Mode mode, QWidget *parent = nullptr, const QMdiArea *area = nullptr);
    ~ScoreCard() override;

    // What a player does, through the card's own controls (a disabled control does
    // nothing): whether the category is still open to choose, choosing it, "Continue".
    bool canChoose(Category category) const;
    void choose(Category category);
    void carryOn();

signals:
    // The player's category has been scored and the card shows it (scoring mode only).
    void scored();

public slots:
    // Closing from the frame: refused while a category is still to be chosen, otherwise
    // the same as "Continue".
    void reject() override;

private:
    // Shows the current player's card and its totals.
    void FillScores();
    // Works the totals out from the shown scores and stores the grand total.
    void Total_Scores();
    // Disables all thirteen category buttons.
    void DisableButtons();

    PlayerRecord &player() const { return m_game.Players[m_game.CurrentPlayer]; }
    void chooseCategory(Category category);
    QPushButton *categoryButton(Category category) const;
    void describeScores();

    std::unique_ptr<Ui::ScoreCard> m_ui;
    GameState &m_game;
    std::array<QPushButton *, UpperCategoryCount> m_up {};
    std::array<QPushButton *, LowerCategoryCount> m_low {};
    std::array<QLabel *, UpperCategoryCount> m_upper {};
    std::array<QLabel *, LowerCategoryCount> m_lower {};
};
