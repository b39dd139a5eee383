/*
 * Turns scripted faces into the fractions a dice source draws: reseed() moves on to the next
 * frame, next() to the next die in it.
 */
#include "scripteddice.h"

ScriptedDice::ScriptedDice(QList<Roll> rolls)
    : m_rolls(std::move(rolls))
{
}

void ScriptedDice::setRolls(QList<Roll> rolls)
{
    m_rolls = std::move(rolls);
    m_frames = 0;
    m_draw = 0;
}

void ScriptedDice::reseed()
{
    ++m_frames;
    m_draw = 0;
}

double ScriptedDice::next()
{
    if (m_rolls.isEmpty())
        return 0.0;
    // Draws made before the first reseed() count as frame 1 and so show the first roll.
    const int roll = (qMax(m_frames, 1) - 1) / FramesPerRoll % m_rolls.size();
    const int face = m_rolls[roll][m_draw % DiceCount];
    // Face 3 gives 2.5 / 6, about 0.417, well clear of the borders at 2/6 and 3/6.
    ++m_draw;
    // The middle of the face's sixth of [0, 1).
    return (face - 0.5) / 6.0;
}
