// Best play: the time to solve the whole table on every core, against one pass that only
// reads the scores of every (card state, roll) pair; the time to solve the spread table
// against the first table's; the table's memory; the time of one
// turn's advice; the expected final total of best play from an empty card (E*); and
// 100,000 games each played by the table's advice and by the greedy player. Run by hand.

#include "average.h"
#include "besttime.h"
#include "core/bestplay/spreadtable.h"
#include "core/bestplay/strategy.h"

#include "core/rules/dicesource.h"
#include "core/players/greedyplayer.h"
#include "core/bestplay/strategycache.h"

#include <QTemporaryDir>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int Runs = 3;
constexpr double GoalMilliseconds = 1000.0;
constexpr double GoalMegabytes = 16.0;
constexpr int Games = 100'000;
constexpr int QueryTurns = 20'000;

int threadCount()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs body(part, parts) on every core and waits for all of them.
void onEveryCore(const std::function<void(int, int)> &body)
{
    const int parts = threadCount();
    std::vector<std::thread> threads;
    for (int part = 1; part < parts; ++part)
        threads.emplace_back(body, part, parts);
    body(0, parts);
    for (std::thread &thread : threads)
        thread.join();
}

// The scores of the 252 rolls of five dice in rising order, by category.
std::vector<std::array<int, CategoryCount>> rollScores()
{
    std::vector<std::array<int, CategoryCount>> scores;
    for (int code = 0; code < 6 * 6 * 6 * 6 * 6; ++code) {
        Dice dice {};
        int rest = code;
        for (int &value : dice) {
            value = rest % 6 + 1;
            rest /= 6;
        }
        if (std::is_sorted(dice.begin(), dice.end()))
            scores.push_back(categoryScores(dice));
    }
    return scores;
}

// The least any solver does: for every card state and every roll, read the roll's score in
// each open category once. Sums go to one slot per state so no pass can be skipped.
void floorPass(const std::vector<std::array<int, CategoryCount>> &scores, std::vector<double> &sums)
{
    onEveryCore([&](int part, int parts) {
        for (unsigned used = part; used < AllCategories; used += parts) {
            double *row = sums.data() + used * StrategyTable::UpperTotals;
            std::fill(row, row + StrategyTable::UpperTotals, 0.0);
            for (const auto &roll : scores) {
                for (int category = 0; category < CategoryCount; ++category) {
                    if (used & categoryBit(category))
                        continue;
                    const double score = roll[category];
                    for (int upperTotal = 0; upperTotal < StrategyTable::UpperTotals; ++upperTotal)
                        row[upperTotal] += score;
                }
            }
        }
    });
}

class Dice5
{
public:
    explicit Dice5(std::uint64_t seed)
        : m_engine(seed)
    {
    }

    // The free dice get new faces the way the game's dice do: a uniform number in [0, 1)
    // turned into a face.
    void roll(Dice &dice, const std::array<bool, 5> &held = {})
    {
        for (std::size_t die = 0; die < dice.size(); ++die) {
            if (!held[die])
                dice[die] = dieFace(static_cast<double>(m_engine() >> 11) * 0x1.0p-53);
        }
    }

private:
    std::mt19937_64 m_engine;
};

int playBest(const StrategyTable &table, Dice5 &source)
{
    CardState card;
    for (int turn = 0; turn < RoundsPerGame; ++turn) {
        const TurnPlan plan = table.turnPlan(card);
        Dice dice {};
        source.roll(dice);
        for (int roll = 1; roll <= 2; ++roll) {
            const HoldChoice hold = plan.bestHold(dice, roll);
            if (hold.scoreNow)
                break;
            source.roll(dice, hold.held);
        }
        const CategoryChoice choice = plan.bestCategory(dice);
        card = afterScoring(card, choice.category, choice.score);
    }
    return card.points;
}

int playGreedy(Dice5 &source)
{
    CardState card;
    for (int turn = 0; turn < RoundsPerGame; ++turn) {
        Dice dice {};
        source.roll(dice);
        for (int roll = 1; roll <= 2; ++roll)
            source.roll(dice, greedyHold(dice));
        const int category = greedyCategory(card.used, dice);
        card = afterScoring(card, category, categoryScores(dice)[category]);
    }
    return card.points;
}

// Games played on every core, each core with its own seeded dice.
Average play(const std::function<int(Dice5 &)> &game)
{
    std::vector<double> totals(Games);
    onEveryCore([&](int part, int parts) {
        Dice5 source(20240601 + part);
        for (int i = part; i < Games; i += parts)
            totals[i] = game(source);
    });
    return average(totals);
}

double processorMilliseconds()
{
    timespec time {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
}

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main()
{
    std::printf("cores: %d\n", threadCount());
    const double startMegabytes = peakMegabytes();

    std::optional<StrategyTable> table;
    const double solve = bestOf(Runs, [&] { table = computeStrategyTable(); });
    const double solveOneCore = bestOf(Runs, [&] {
        StrategyOptions options;
        options.threads = 1;
        computeStrategyTable(options);
    });
    // On a busy machine the clock shows the other programs too; processor time does not.
    const double processorBefore = processorMilliseconds();
    computeStrategyTable();
    const double processor = processorMilliseconds() - processorBefore;
    // The spread table, solved from the first by the same pass: its time against the first's.
    std::optional<SpreadTable> spread;
    const double spreadSolve = bestOf(Runs, [&] { spread = computeSpreadTable(*table); });
    const double spreadOneCore = bestOf(Runs, [&] {
        StrategyOptions options;
        options.threads = 1;
        computeSpreadTable(*table, options);
    });
    const double spreadProcessorBefore = processorMilliseconds();
    computeSpreadTable(*table);
    const double spreadProcessor = processorMilliseconds() - spreadProcessorBefore;
    const std::vector<std::array<int, CategoryCount>> scores = rollScores();
    std::vector<double> sums(StrategyTable::StateCount);
    const double floor = bestOf(Runs, [&] { floorPass(scores, sums); });
    std::printf("whole table, every core: %.1f ms (goal %.0f ms or less)%s\n", solve, GoalMilliseconds,
        solve <= GoalMilliseconds ? "" : "  OVER GOAL");
    std::printf("whole table, one core:   %.1f ms\n", solveOneCore);
    std::printf("whole table, processor time of all threads: %.1f ms\n", processor);
    std::printf("floor pass, every core:  %.1f ms (reads each open category's score of every state and roll; "
                "checksum %.0f)\n",
        floor, sums[12345]);
    std::printf("ratio to the floor:      %.2f\n", solve / floor);
    std::printf("spread table, every core: %.1f ms; one core: %.1f ms; processor time: %.1f ms\n", spreadSolve,
        spreadOneCore, spreadProcessor);
    std::printf("spread to whole table:   %.2f on one core, %.2f in processor time (goal 2 or less)%s\n",
        spreadOneCore / solveOneCore, spreadProcessor / processor,
        spreadProcessor / processor <= 2.0 ? "" : "  OVER GOAL");

    const double tableMegabytes = table->memoryBytes() / (1024.0 * 1024.0);
    std::printf("table memory: %.2f MiB (goal %.0f MiB or less)%s; peak of the whole process %.1f MiB, "
                "%.1f MiB of it before solving\n",
        tableMegabytes, GoalMegabytes, tableMegabytes <= GoalMegabytes ? "" : "  OVER GOAL", peakMegabytes(),
        startMegabytes);

    const double best = table->stateValue(0, 0);
    std::printf("E* (expected final total of best play from an empty card): %.6f\n", best);

    // The cache: writing the table and reading it back.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QLatin1String(StrategyFileName));
    const double save = bestOf(Runs, [&] { saveStrategyTable(*table, fileName); });
    const double load = bestOf(Runs, [&] { loadStrategyTable(fileName); });
    std::printf("cache: save %.1f ms, load %.1f ms\n", save, load);

    // Advice for the cards of played games: one turn's plan, then each roll's question.
    std::vector<std::pair<CardState, Dice>> turns;
    {
        Dice5 source(7);
        CardState card;
        while (int(turns.size()) < QueryTurns) {
            if (card.used == AllCategories)
                card = CardState {};
            Dice dice {};
            source.roll(dice);
            turns.emplace_back(card, dice);
            const int category = greedyCategory(card.used, dice);
            card = afterScoring(card, category, categoryScores(dice)[category]);
        }
    }
    std::vector<TurnPlan> plans(turns.size());
    const double planTime = bestOf(Runs, [&] {
        for (std::size_t i = 0; i < turns.size(); ++i)
            plans[i] = table->turnPlan(turns[i].first);
    });
    std::size_t answers = 0;
    const double holdTime = bestOf(Runs, [&] {
        for (std::size_t i = 0; i < turns.size(); ++i)
            answers += plans[i].holdChoices(turns[i].second, 1).size();
    });
    const double categoryTime = bestOf(Runs, [&] {
        for (std::size_t i = 0; i < turns.size(); ++i)
            answers += plans[i].categoryChoices(turns[i].second).size();
    });
    const double perTurn = 1000.0 / turns.size();
    std::printf("advice: turn plan %.2f us, every hold of a roll %.2f us, every category %.2f us (%zu answers)\n",
        planTime * perTurn, holdTime * perTurn, categoryTime * perTurn, answers);

    const Average bestPlay = play([&](Dice5 &source) { return playBest(*table, source); });
    const Average greedyPlay = play(playGreedy);
    const double off = std::abs(bestPlay.mean - best) / bestPlay.standardError;
    std::printf("%d games by the table's advice: average %.3f, standard error %.3f; %.2f standard errors from E*%s\n",
        Games, bestPlay.mean, bestPlay.standardError, off, off <= 3 ? "" : "  MORE THAN THREE");
    std::printf("%d games by the greedy player:  average %.3f, standard error %.3f; %.1f below best play\n", Games,
        greedyPlay.mean, greedyPlay.standardError, bestPlay.mean - greedyPlay.mean);
    return 0;
}
