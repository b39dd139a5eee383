/*
 * Wraps the real table computation in a solver that a test can slow down, watch and stop before
 * the computing starts.
 */
#include "smallsolver.h"

#include <thread>

StrategyStore::Solver smallSolver(CategorySet startUsed, std::chrono::milliseconds pause, std::function<void()> onCall)
{
    return [startUsed, pause, onCall](const StrategyOptions &options) {
        if (onCall)
            onCall();
        constexpr int Steps = 10;
        for (int step = 0; step < Steps; ++step) {
            if (options.stop.stop_requested())
                return std::optional<StrategyTable>();
            if (options.progress)
                options.progress(double(step) / Steps);
            // Whole milliseconds are divided: 200 gives 20 a step, while a pause below 10 gives
            // none.
            std::this_thread::sleep_for(pause / Steps);
        }
        StrategyOptions small = options;
        small.startUsed = startUsed;
        return computeStrategyTable(small);
    };
}
