/*
 * Marks the program as ending, then runs a replaceable handler that by default flushes the output
 * streams and exits.
 */
#include "core/programend.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool ending = false;

void endProcess()
{
    std::fflush(nullptr);
    std::exit(0);
}

std::function<void()> &handler()
{
    static std::function<void()> current = endProcess;
    return current;
}

} // namespace

void EndProgram()
{
    // Set before the handler runs, so code it unwinds already sees programEnding() true.
    ending = true;
    handler()();
}

bool programEnding()
{
    return ending;
}

void setProgramEndHandler(std::function<void()> newHandler)
{
    handler() = newHandler ? std::move(newHandler) : std::function<void()>(endProcess);
}

void resetProgramEnd()
{
    ending = false;
}
