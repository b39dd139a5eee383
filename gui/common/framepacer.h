#pragma once

#include <QDeadlineTimer>

#include <chrono>
#include <memory>

class QObject;

// Paces the frames of something the player watches, such as the dice tumbling. Between
// frames the windows go on painting, but the player's input (clicks, keys, the menus) is
// dropped, not kept for later: from the pacer's start to its end nothing the player does
// takes effect. With an interval of zero nothing waits and no input is looked at.
class FramePacer
{
public:
    explicit FramePacer(std::chrono::milliseconds interval);
    ~FramePacer();

    FramePacer(const FramePacer &) = delete;
    FramePacer &operator=(const FramePacer &) = delete;

    // Returns when the next frame is due, one interval after the last one was.
    void waitForNextFrame();

private:
    std::chrono::milliseconds m_interval;
    QDeadlineTimer m_due;
    std::unique_ptr<QObject> m_inputFilter;
};
