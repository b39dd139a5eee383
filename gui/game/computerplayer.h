#pragma once

#include "core/players/computerplay.h"
#include "gui/common/bestplay.h"
#include "gui/game/playoptions.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class DiceSource;
class GameEvents;
class QWidget;
class RollWindow;
class ScoreCard;
struct GameState;

// The pauses of a computer's turn, long enough for a person to follow it on screen.
struct ComputerPace
{
    using Duration = std::chrono::milliseconds;

    // From a roll settling to the first die held or the next command.
    Duration look { 700 };
    // From one die held (or freed) to the next.
    Duration hold { 300 };
    // From the last die held to "Roll" or "Score It!".
    Duration roll { 400 };
    // From the score card opening to its category pressed.
    Duration category { 500 };
    // From the category pressed to "Continue".
    Duration carryOn { 600 };

    // No pauses at all: turns play out as fast as the windows go.
    static ComputerPace none() { return { Duration(0), Duration(0), Duration(0), Duration(0), Duration(0) }; }
};

// Plays the computers' cards through the same windows a person uses: it follows the game's
// turns, and in a computer's turn holds dice, rolls, scores and continues through the
// windows' own controls, with pauses between, while the person's mouse and keys are kept
// out of those windows (all but the roll window's File menu).
class ComputerPlayer : public QObject
{
    Q_OBJECT

public:
    // Follows the game's turns reported to events and plays the computers' ones at the
    // levels of the options, by their seats, from best play. Each turn's choices are seeded
    // from dice.
    ComputerPlayer(const GameState &game, GameEvents &events, BestPlaySource bestPlay, DiceSource &dice,
        const PlayOptions &options, QObject *parent = nullptr);

    const ComputerPace &pace() const { return m_pace; }
    void setPace(const ComputerPace &pace) { m_pace = pace; }

private:
    // A control to press, and the pause before it.
    struct Press
    {
        ComputerPace::Duration pause;
        std::function<void()> action;
    };

    void startTurn(RollWindow *window);
    void playRoll();
    void pressNext();
    void scoreTurn(ScoreCard *card);
    void endTurn();
    // Runs step after the pause in the window, unless the window has closed meanwhile.
    void after(ComputerPace::Duration pause, QWidget *window, std::function<void()> step);
    bool anyComputerPlays() const;
    bool currentIsComputer() const;
    // The current computer's seat among the computers, from 1.
    int computerNumber() const;

    const GameState &m_game;
    BestPlaySource m_bestPlay;
    DiceSource &m_dice;
    const PlayOptions m_options;
    ComputerPace m_pace;

    QPointer<RollWindow> m_rollWindow;
    std::optional<ComputerTurn> m_turn;
    // The dice the rolling ended with, for the score card.
    std::optional<Dice> m_lastDice;
    // The controls still to press in the roll window, in order.
    std::deque<Press> m_presses;
};
