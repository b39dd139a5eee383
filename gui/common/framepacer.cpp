#include "gui/common/framepacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace {

// Drops every click, key and wheel turn, wherever it goes. The windows that stay open
// meanwhile are blocked by the modal window that is pacing anyway.
class InputFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken, so that no menu or shortcut acts on the key either.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

FramePacer::FramePacer(std::chrono::milliseconds interval)
    : m_interval(interval)
    , m_due(qint64(0), Qt::PreciseTimer)
{
    if (m_interval.count() <= 0)
        return;
    m_inputFilter = std::make_unique<InputFilter>();
    QCoreApplication::instance()->installEventFilter(m_inputFilter.get());
}

FramePacer::~FramePacer()
{
    if (!m_inputFilter)
        return;
    // Input that came while the last frame was drawn is still waiting: drop it too.
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(m_inputFilter.get());
}

void FramePacer::waitForNextFrame()
{
    if (!m_inputFilter)
        return;
    m_due += m_interval.count();
    // The windows paint meanwhile; a timer may fire a little early, so wait until due.
    while (!m_due.hasExpired()) {
        QEventLoop loop;
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(m_due.remainingTimeAsDuration());
        QTimer::singleShot(remaining, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
