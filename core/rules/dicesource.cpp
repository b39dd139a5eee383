/*
 * Draws numbers from a 64-bit Mersenne Twister, reseeded by the clock or seeded once, and turns
 * them into die faces.
 */
#include "core/rules/dicesource.h"

#include <chrono>

void TimeOfDayDice::reseed()
{
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const auto sinceMidnight = now % days(1);
    m_engine.seed(static_cast<std::uint64_t>(duration_cast<nanoseconds>(sinceMidnight).count()));
}

namespace {

// 53 random bits give every double of the form k / 2^53, always below 1.
double uniform(std::mt19937_64 &engine)
{
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

} // namespace

double TimeOfDayDice::next()
{
    return uniform(m_engine);
}

double SeededDice::next()
{
    return uniform(m_engine);
}

int dieFace(double r)
{
    const int face = static_cast<int>(r * 6 + 1);
    // The clamp keeps an r outside [0, 1) on a face: 1.0 would give 7.
    return face < 1 ? 1 : (face > 6 ? 6 : face);
}
