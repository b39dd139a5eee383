#pragma once

#include <memory>

// Where the dice get their numbers. Each frame of a roll's tumbling reseeds the source and
// then draws one number per die. The program uses a generator reseeded from the time of
// day; tests put in a source whose faces are known.
class DiceSource
{
public:
    virtual ~DiceSource() = default;

    // Called at the start of every frame of a roll.
    virtual void reseed() = 0;
    // A number uniform on [0, 1).
    virtual double next() = 0;
};

// The source the dice use now.
DiceSource &diceSource();

// Puts in another source; nullptr restores the time-of-day source.
void setDiceSource(std::unique_ptr<DiceSource> source);

// The face 1-6 that a number r in [0, 1) gives: the whole part of r x 6 + 1.
int dieFace(double r);
