#pragma once

#include "core/review/gamereview.h"
#include "core/rules/rolling.h"
#include "core/bestplay/strategy.h"
#include "gui/common/bestplay.h"
#include "gui/common/dieimage.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>

class GameEvents;
class GameRecorder;
struct GameState;
class QDialog;
class QMdiArea;
class QLabel;
class RollWindow;

namespace Ui {
class CoachWindow;
}

// The "Coach" window: a child window of the main window that follows the game for the
// current player and says what best play would do, with the expected final total of each
// choice: after every roll the dice to hold, and when the card opens for scoring the open
// categories, best first. It only shows; it never acts for the player. While the table of
// best play is being worked out it shows how far the work has got, and the game goes on.
// After each turn it says what the turn's choices cost, and when the game's summary opens
// it opens the game's review beside it.
class CoachWindow : public QWidget
{
    Q_OBJECT

public:
    ~CoachWindow() override;

    // Opens the window in the main window's client area, above where the score card stands,
    // and starts loading the table of best play. It follows the game, whose turns are
    // reported to events and recorded by recorder.
    static CoachWindow *open(QMdiArea &area, const GameState &game, BestPlaySource bestPlay, GameEvents &events,
        const GameRecorder &recorder);

    // The most choices the window lists: one per category.
    static constexpr int MaxChoices = CategoryCount;

private:
    enum class Phase { Waiting, Rolling, Scoring, BetweenTurns };

    CoachWindow(QMdiArea &area, const GameState &game, BestPlaySource bestPlay, GameEvents &events,
        const GameRecorder &recorder);

    // The player whose turn it is, when the game names one.
    const PlayerRecord *currentPlayer() const;

    void followRolls(RollWindow *roll);
    void enterPhase(Phase phase);
    void makePlan();
    void refresh();
    void showSolving(double fraction);
    void showRollAdvice(const std::vector<HoldChoice> &choices);
    void showScoringAdvice(const std::vector<CategoryChoice> &choices);
    void showExpectedTotal(double total);
    void showDice(const std::array<bool, DiceCount> &held, bool holding);
    void showChoice(int row, double total, const QString &choice);
    void clearAdvice(const QString &message);
    void showLastTurn(int player);
    void openReview(QDialog *summary);
    // Lays the choices out in columns of so many rows.
    void arrangeChoices(int rows);
    // Whether the choices are categories, which take the room of the line on the last turn.
    void showCategories(bool shown);
    void place();

    std::unique_ptr<Ui::CoachWindow> m_ui;
    QMdiArea &m_area;
    const GameState &m_game;
    BestPlaySource m_bestPlay;
    std::array<QLabel *, DiceCount> m_die {};
    std::array<QLabel *, MaxChoices> m_choice {};
    // What the last turn's choices cost.
    QLabel *m_lastTurn = nullptr;
    bool m_lastTurnRoom = false;
    bool m_showingCategories = false;
    DieFaces m_faces;

    Phase m_phase = Phase::Waiting;
    // Following the rolls of the turn's roll window.
    QMetaObject::Connection m_rolls;
    // The dice of the turn's latest roll.
    DiceFaces m_dice {};
    // Best play for the current player's turn; invalid until the table is there.
    TurnPlan m_plan;
    // The game's turns as they are played, and as they were measured after each.
    const GameRecorder *m_recorder;
    MeasuredTurns m_measured;
};
