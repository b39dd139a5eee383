#pragma once

#include <cstdint>
#include <random>

// Where the dice get their numbers. Each frame of a roll's tumbling reseeds the source and
// then draws one number per die. The game uses TimeOfDayDice; tests put in a source whose
// faces are known.
class DiceSource
{
public:
    virtual ~DiceSource() = default;

    // Called at the start of every frame of a roll.
    virtual void reseed() = 0;
    // A number uniform on [0, 1).
    virtual double next() = 0;
};

// A uniform generator reseeded, at every frame, from the time since midnight at the
// clock's full resolution.
class TimeOfDayDice final : public DiceSource
{
public:
    void reseed() override;
    double next() override;

private:
    std::mt19937_64 m_engine { 0 };
};

// A uniform generator seeded once, running on through every frame: dice that are random and
// yet the same every time for the same seed, for measuring how the computers play.
class SeededDice final : public DiceSource
{
public:
    explicit SeededDice(std::uint64_t seed)
        : m_engine(seed)
    {
    }

    void reseed() override { }
    double next() override;

private:
    std::mt19937_64 m_engine;
};

// The face 1-6 that a number r in [0, 1) gives: the whole part of r x 6 + 1.
int dieFace(double r);
