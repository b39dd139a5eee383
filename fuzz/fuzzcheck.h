#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the run when a rule the harness checks does not hold; libFuzzer keeps the input.
inline void check(bool holds, const char *rule)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}
