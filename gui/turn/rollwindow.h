#pragma once

#include "core/rules/rolling.h"
#include "gui/common/dieimage.h"
#include "gui/common/gamepace.h"

#include <QDialog>
#include <QPixmap>

#include <array>
#include <memory>
#include <optional>

class DiceSource;
class QMdiArea;
struct GameState;
class QMenu;

// A turn's rolling as it was kept when the game stopped: the faces shown, which dice were
// held, and the rolls made so far (1 to 3).
struct KeptRoll
{
    DiceFaces faces {};
    std::array<bool, DiceCount> held {};
    int rollNumber = 1;
};

namespace Ui {
class RollWindow;
}

// The roll window: one player's rolling half of a turn, the current player's of the game it
// is given. It rolls the five dice as it is constructed; the player holds dice by clicking
// them and rolls the free ones again, up to three rolls. Asking to score analyses the dice
// into Potential and closes the window; "New Game" closes it with gameAbandoned() true.
//
// The window has no close box: only its commands close it. It is the one window that
// handles keys of its own: 1 to 5 (on the main row or the keypad) hold or free a die as a
// click on it does, so that a player without a mouse can hold dice too.
class RollWindow : public QDialog
{
    Q_OBJECT

public:
    // The dice get their numbers from dice; pace says how fast they tumble. The score card
    // viewed from the window stands in area, the main window's client area. With a kept
    // roll the window opens on it, as the game left it, without rolling: the rolls made
    // stay made.
    RollWindow(GameState &game, DiceSource &dice, const GamePace &pace, QWidget *parent = nullptr,
        const QMdiArea *area = nullptr, const std::optional<KeptRoll> &kept = std::nullopt);
    ~RollWindow() override;

    // Whether the rolling ended by a command that shows the dice beside the score card.
    bool wantsCurrentRoll() const { return m_wantsCurrentRoll; }
    // Whether the window closed on "New Game": the game ends, the dice are not scored.
    bool gameAbandoned() const { return m_gameAbandoned; }
    // The pictures the five dice show now (held dice with their held picture).
    std::array<QPixmap, DiceCount> diePictures() const;
    // What a screen reader says for each die now, for example "Die 3: 5, held".
    std::array<QString, DiceCount> dieNames() const;
    // The faces the five dice show now.
    DiceFaces shownFaces() const { return m_shown; }

    // What a player does, through the window's own controls (a disabled control does
    // nothing): hold or free die index (0-4), "Roll", "Score It!".
    void holdDie(int index, bool held);
    void roll();
    void scoreNow();
    // The File menu, which stays the person's own while the computer plays.
    QMenu *fileMenu() const;

signals:
    // A roll has settled (not the first, which settles before the window opens).
    void rolled();
    // A die was held or freed.
    void holdChanged();
    // "Exit" was chosen: the program ends at once, and the game with it.
    void exitChosen();

public slots:
    // Neither Escape nor closing from the frame may end the rolling.
    void reject() override { }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Starts the turn's rolling: roll 1 with every die free.
    void NewRoll();
    // One tumbling roll of the free dice.
    void roll_Die();
    // Works out what the dice shown now would score, into Potential.
    void AnalyzeRoll();

    void showFace(int index, int face);
    void showKeptRoll(const KeptRoll &kept);
    void showRollNumber();
    void toggleHold(int index);
    void describeRoll();
    void rollAgain(bool showCurrentRoll);
    void score(bool showCurrentRoll);
    void viewScoreCard();
    void viewHighScores();
    void newGame();

    std::unique_ptr<Ui::RollWindow> m_ui;
    GameState &m_game;
    DiceSource &m_dice;
    GamePace m_pace;
    const QMdiArea *m_area;
    std::array<DieImage *, DiceCount> m_die {};
    // The face each die shows, beside its picture and value text.
    DiceFaces m_shown {};
    DieFaces m_faces;
    bool m_wantsCurrentRoll = false;
    bool m_gameAbandoned = false;
};
