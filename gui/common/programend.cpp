#include "gui/common/programend.h"

#include <QCoreApplication>

namespace {

bool ending = false;
bool stopped = false;

// Every running event loop of the application returns, and a modal run started after it
// returns at once; the code after each one returns in turn, up to main().
void leaveEventLoops()
{
    QCoreApplication::exit(0);
}

std::function<void()> &handler()
{
    static std::function<void()> current = leaveEventLoops;
    return current;
}

} // namespace

void EndProgram()
{
    ending = true;
    handler()();
}

bool programEnding()
{
    return ending;
}

void StopProgram()
{
    ending = true;
    stopped = true;
}

bool programStopped()
{
    return stopped;
}

void setProgramEndHandler(std::function<void()> newHandler)
{
    handler() = newHandler ? std::move(newHandler) : std::function<void()>(leaveEventLoops);
}

void resetProgramEnd()
{
    ending = false;
    stopped = false;
}
