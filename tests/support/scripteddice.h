#pragma once

#include "core/dicesource.h"

#include <QList>

#include <array>

// A dice source whose rolls are known: every frame of roll k shows the faces of rolls[k]
// (die 0 first). After the last scripted roll the script starts again.
class ScriptedDice final : public DiceSource
{
public:
    using Roll = std::array<int, 5>;

    explicit ScriptedDice(QList<Roll> rolls);

    void reseed() override;
    double next() override;

    // Rolls begun so far (ten frames each).
    int rollsStarted() const { return (m_frames + FramesPerRoll - 1) / FramesPerRoll; }

    static constexpr int FramesPerRoll = 10;

private:
    QList<Roll> m_rolls;
    int m_frames = 0;
    int m_draw = 0;
};

// Installs a scripted source for the lifetime of the object.
class ScopedDice
{
public:
    explicit ScopedDice(QList<ScriptedDice::Roll> rolls);
    ~ScopedDice();
    ScriptedDice &dice() { return *m_dice; }

private:
    ScriptedDice *m_dice;
};
