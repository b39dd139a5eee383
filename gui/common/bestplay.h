#pragma once

#include "core/bestplay/strategycache.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

// The solved table of best play for the windows and players that give or follow advice.
// The first start() loads it from the cache, or solves it, on a thread of its own, so the
// game stays playable meanwhile; progressed() and ready() arrive on the windows' thread.
// The spread table, which best needs only to play to win against others, is loaded or
// solved the same way on a thread of its own by startSpread(), and kept beside the first.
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

    // Starts loading or solving the spread table, once; it waits for the table first.
    void startSpread();

    // The spread table; null until spreadReady() has been sent.
    std::shared_ptr<const SpreadTable> spread() const { return m_spread; }

signals:
    // The fraction of the table solved, while it is being solved.
    void progressed(double fraction);
    void ready();
    void spreadReady();

private:
    std::unique_ptr<StrategyStore> m_store;
    std::shared_ptr<const StrategyTable> m_table;
    std::shared_ptr<const SpreadTable> m_spread;
    std::jthread m_worker;
    std::jthread m_spreadWorker;
};

// Where a window or player that follows best play finds it: the table is made on first use,
// and its owner may put in another one before then.
using BestPlaySource = std::function<BestPlay &()>;
