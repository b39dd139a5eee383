#include "gui/common/bestplay.h"

#include <QEventLoop>
#include <QMetaObject>

BestPlay::BestPlay(std::unique_ptr<StrategyStore> store, QObject *parent)
    : QObject(parent)
    , m_store(store ? std::move(store) : std::make_unique<StrategyStore>())
{
}

BestPlay::~BestPlay()
{
    // The worker stops at its next progress step; its queued reports die with this object.
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

void BestPlay::start()
{
    if (m_worker.joinable() || m_table)
        return;
    m_worker = std::jthread([this](std::stop_token stop) {
        const auto progress = [this](double fraction) {
            QMetaObject::invokeMethod(
                this, [this, fraction] { emit progressed(fraction); }, Qt::QueuedConnection);
        };
        std::shared_ptr<const StrategyTable> table = m_store->table(progress, stop);
        if (!table)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, table] {
                m_table = table;
                emit ready();
            },
            Qt::QueuedConnection);
    });
}

std::shared_ptr<const StrategyTable> BestPlay::waitForTable()
{
    if (m_table)
        return m_table;
    start();
    // ready() is sent from this thread's event loop, so it cannot come before the loop runs.
    QEventLoop loop;
    connect(this, &BestPlay::ready, &loop, &QEventLoop::quit);
    loop.exec();
    return m_table;
}
