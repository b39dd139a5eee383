#pragma once

#include "core/strategycache.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

// The solved table of best play for the windows and players that give or follow advice.
// The first start() loads it from the cache, or solves it, on a thread of its own, so the
// game stays playable meanwhile; progressed() and ready() arrive on the windows' thread.
class BestPlay : public QObject
{
    Q_OBJECT

public:
    // store is where the table comes from: the user's cache when it is null.
    explicit BestPlay(std::unique_ptr<StrategyStore> store = nullptr, QObject *parent = nullptr);
    ~BestPlay() override;

    // Starts loading or solving the table, once.
    void start();

    // The table; null until ready() has been sent.
    std::shared_ptr<const StrategyTable> table() const { return m_table; }

    // The table, started and waited for if need be; the windows keep painting meanwhile.
    std::shared_ptr<const StrategyTable> waitForTable();

signals:
    // The fraction of the table solved, while it is being solved.
    void progressed(double fraction);
    void ready();

private:
    std::unique_ptr<StrategyStore> m_store;
    std::shared_ptr<const StrategyTable> m_table;
    std::jthread m_worker;
};

// Where a window or player that follows best play finds it: the table is made on first use,
// and its owner may put in another one before then.
using BestPlaySource = std::function<BestPlay &()>;
