#include "gui/common/bestplay.h"

#include "smallsolver.h"
#include "testgame.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <optional>
#include <thread>

// The table of best play arrives off the windows' thread and is reported on it.
class TestBestPlay : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_game.emplace(); }
    void cleanup() { m_game.reset(); }

    void solvesOnceOffTheWindowsThread();
    void waitingKeepsTheEventLoopRunning();
    void droppedWhileSolving();
    void spreadFollowsTheTable();
    void droppedWhileTheSpreadWaits();

private:
    // A store in the test's folder whose solver works out only the last turn of a card
    // with one category open, on the thread it is called from.
    std::unique_ptr<StrategyStore> smallStore(std::atomic<int> &calls, std::atomic<bool> &offThread,
        std::chrono::milliseconds delay = std::chrono::milliseconds(0));

    std::optional<TestGame> m_game;
};

std::unique_ptr<StrategyStore> TestBestPlay::smallStore(
    std::atomic<int> &calls, std::atomic<bool> &offThread, std::chrono::milliseconds delay)
{
    const std::thread::id windows = std::this_thread::get_id();
    return std::make_unique<StrategyStore>(m_game->folder(),
        smallSolver(AllCategories & ~categoryBit(lowerCategory(Chance)), delay, [&calls, &offThread, windows] {
            ++calls;
            offThread = std::this_thread::get_id() != windows;
        }));
}

void TestBestPlay::solvesOnceOffTheWindowsThread()
{
    std::atomic<int> calls = 0;
    std::atomic<bool> offThread = false;
    BestPlay bestPlay(smallStore(calls, offThread));
    QSignalSpy progress(&bestPlay, &BestPlay::progressed);
    QSignalSpy ready(&bestPlay, &BestPlay::ready);
    QVERIFY(!bestPlay.table());

    bestPlay.start();
    bestPlay.start();
    QVERIFY(ready.wait(10000));
    QVERIFY(bestPlay.table());
    QVERIFY(offThread);
    QCOMPARE(calls.load(), 1);
    QVERIFY(progress.size() >= 10);
    // Chance alone left: the last turn's best play is worth what five dice add up to, on average.
    const TurnPlan plan
        = bestPlay.table()->turnPlan({ CategorySet(AllCategories & ~categoryBit(lowerCategory(Chance))), 0, 0 });
    QVERIFY(plan.isValid());
    QVERIFY(plan.expectedTotal() > 17.5);

    // Asked again, it has the table at once.
    QCOMPARE(bestPlay.waitForTable(), bestPlay.table());
    QCOMPARE(calls.load(), 1);
}

void TestBestPlay::waitingKeepsTheEventLoopRunning()
{
    std::atomic<int> calls = 0;
    std::atomic<bool> offThread = false;
    BestPlay bestPlay(smallStore(calls, offThread, std::chrono::milliseconds(200)));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(5);

    QVERIFY(bestPlay.waitForTable());
    QVERIFY(ticks > 0);
    QCOMPARE(calls.load(), 1);
}

void TestBestPlay::droppedWhileSolving()
{
    std::atomic<int> calls = 0;
    std::atomic<bool> offThread = false;
    {
        BestPlay bestPlay(smallStore(calls, offThread, std::chrono::milliseconds(5000)));
        bestPlay.start();
        QTest::qWait(20);
    }
    // The solver was stopped and nothing arrives for the object that is gone.
    QTest::qWait(20);
    QCOMPARE(calls.load(), 1);
}

void TestBestPlay::spreadFollowsTheTable()
{
    std::atomic<int> calls = 0;
    std::atomic<bool> offThread = false;
    BestPlay bestPlay(smallStore(calls, offThread, std::chrono::milliseconds(200)));
    QSignalSpy spreadReady(&bestPlay, &BestPlay::spreadReady);

    // Asked before the table: it waits for the table, which is solved once for both.
    bestPlay.startSpread();
    bestPlay.startSpread();
    QVERIFY(!bestPlay.spread());
    QVERIFY(spreadReady.wait(10000));
    const std::shared_ptr<const SpreadTable> spread = bestPlay.spread();
    QVERIFY(spread);
    QVERIFY(offThread);
    const std::shared_ptr<const StrategyTable> table = bestPlay.waitForTable();
    QCOMPARE(calls.load(), 1);
    QCOMPARE(spreadReady.size(), 1);

    // Chance alone left: five dice add up to more or less than their average.
    const CardState card { CategorySet(AllCategories & ~categoryBit(lowerCategory(Chance))), 0, 0 };
    QVERIFY(spread->isSolved(card.used));
    QVERIFY(spread->finalVariance(*table, card) > 1.0);
    QVERIFY(QFile::exists(QDir(m_game->folder()).filePath(SpreadFileName)));
}

void TestBestPlay::droppedWhileTheSpreadWaits()
{
    std::atomic<int> calls = 0;
    std::atomic<bool> offThread = false;
    QElapsedTimer timer;
    {
        BestPlay bestPlay(smallStore(calls, offThread, std::chrono::milliseconds(5000)));
        bestPlay.startSpread();
        bestPlay.start();
        QTest::qWait(20);
        timer.start();
    }
    // Both workers were stopped rather than waited for: the solver would pause for 5 s.
    QVERIFY(timer.elapsed() < 4000);
    QVERIFY(calls.load() >= 1);
    QTest::qWait(20);
}

QTEST_MAIN(TestBestPlay)
#include "tst_bestplay.moc"
