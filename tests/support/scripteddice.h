#pragma once

#include "core/rules/dicesource.h"
#include "core/rules/rolling.h"

#include <QList>

// A dice source whose rolls are known: every frame of roll k shows the faces of rolls[k]
// (die 0 first). After the last scripted roll the script starts again.
class ScriptedDice final : public DiceSource
{
public:
    using Roll = DiceFaces;

    explicit ScriptedDice(QList<Roll> rolls = {});

    // Starts a new script from its first roll.
    void setRolls(QList<Roll> rolls);

    void reseed() override;
    double next() override;

    // Rolls begun so far (FramesPerRoll frames each).
    int rollsStarted() const { return (m_frames + FramesPerRoll - 1) / FramesPerRoll; }

private:
    QList<Roll> m_rolls;
    int m_frames = 0;
    int m_draw = 0;
};
