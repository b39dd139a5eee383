#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// Milliseconds of the fastest of several timed runs; prepare runs untimed before each one.
// The fastest run is the one least disturbed by the rest of the machine.
inline double bestOf(int runs, const std::function<void()> &run, const std::function<void()> &prepare = {})
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}
