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
    // The workers stop at their next step; their queued reports die with this object. Both
    // are told first, as the spread's worker may be waiting for the table's.
    m_worker.request_stop();
    m_spreadWorker.request_stop();
    for (std::jthread *worker : { &m_spreadWorker, &m_worker }) {
        if (worker->joinable())
            worker->join();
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

void BestPlay::startSpread()
{
    if (m_spreadWorker.joinable() || m_spread)
        return;
    m_spreadWorker = std::jthread([this](std::stop_token stop) {
        const std::shared_ptr<const StrategyTable> table = m_store->table({}, stop);
        if (!table)
            return;
        SpreadStore store(table, m_store->folder());
        std::shared_ptr<const SpreadTable> spread = store.table({}, stop);
        if (!spread)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, spread] {
                m_spread = spread;
                emit spreadReady();
            },
            Qt::QueuedConnection);
    });
}
