#include "core/dicesource.h"

#include <chrono>
#include <random>

namespace {

// A uniform generator reseeded, at every frame, from the time since midnight at the
// clock's full resolution.
class TimeOfDaySource final : public DiceSource
{
public:
    void reseed() override
    {
        using namespace std::chrono;
        const auto now = system_clock::now().time_since_epoch();
        const auto sinceMidnight = now % days(1);
        m_engine.seed(static_cast<std::uint64_t>(duration_cast<nanoseconds>(sinceMidnight).count()));
    }

    double next() override
    {
        // 53 random bits give every double of the form k / 2^53, always below 1.
        return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
    }

private:
    std::mt19937_64 m_engine { 0 };
};

std::unique_ptr<DiceSource> &currentSource()
{
    static std::unique_ptr<DiceSource> source = std::make_unique<TimeOfDaySource>();
    return source;
}

} // namespace

DiceSource &diceSource()
{
    return *currentSource();
}

void setDiceSource(std::unique_ptr<DiceSource> source)
{
    currentSource() = source ? std::move(source) : std::make_unique<TimeOfDaySource>();
}

int dieFace(double r)
{
    const int face = static_cast<int>(r * 6 + 1);
    return face < 1 ? 1 : (face > 6 ? 6 : face);
}
