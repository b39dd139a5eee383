// The game review's cost. In the core: measuring a turn, which makes the turn's plan once
// and then reads each choice's cost and each roll's luck from it, over whole seeded games;
// the figures are per turn for the plan and per choice (with its roll's luck) for the rest.
// In the windows: the review opening with the summary at the end of a game of ten players,
// as the coach opens it (once the summary has painted), from the summary's first paint to
// the review's, against a frame of 16 ms, and the summary's own opening with and without it. Run by hand; prints the
// times and exits with 1 when a goal is missed.

#include "besttime.h"
#include "core/review/gamereview.h"
#include "core/rules/gamestate.h"
#include "gui/coach/gamereviewwindow.h"
#include "gui/coach/reviewchart.h"
#include "gui/common/appearance.h"
#include "gui/results/summarywindow.h"
#include "gui/shell/mainwindow.h"

#include "seededgame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int Runs = 5;
// Opening a window is short and easily disturbed by the rest of the machine: more runs.
constexpr int WindowRuns = 25;
constexpr int Games = 300;
// A choice's cost and its roll's luck take a few table queries: microseconds.
constexpr double GoalMicrosecondsPerChoice = 10.0;
constexpr double FrameMilliseconds = 16.0;

// Notes when the widget it watches first paints, on the timer given.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QElapsedTimer &clock)
        : m_clock(clock)
    {
    }

    std::optional<double> paintedAt;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !paintedAt)
            paintedAt = m_clock.nsecsElapsed() / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

struct Opening
{
    double summary = 0.0;
    double review = 0.0;
};

// Shows the summary, with the review as the coach opens it when asked, and waits for both
// to paint. Times in milliseconds from the start of the opening.
Opening openSummary(MainWindow &main, GameState &game, const StrategyTable &table, const GameRecord &record,
    const MeasuredTurns &measured, bool withReview)
{
    QElapsedTimer clock;
    clock.start();
    SummaryWindow summary(game, &main);
    PaintWatch summaryPaint(clock);
    summary.installEventFilter(&summaryPaint);
    PaintWatch reviewPaint(clock);
    if (withReview) {
        GameReviewWindow *review = GameReviewWindow::openBeside(
            summary, [&](GameReviewWindow &window) { window.setReview(reviewGame(table, record, game, measured)); });
        review->findChild<ReviewChart *>()->installEventFilter(&reviewPaint);
    }
    summary.show();
    while (!summaryPaint.paintedAt || (withReview && !reviewPaint.paintedAt))
        QApplication::processEvents();
    const Opening opening { *summaryPaint.paintedAt, reviewPaint.paintedAt.value_or(0.0) };
    summary.done(0);
    QApplication::processEvents();
    return opening;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyAppearance();

    const std::optional<StrategyTable> table = computeStrategyTable();
    if (!table)
        return 1;

    // Seeded games of a player at best, one playing easy and one as a person might.
    std::vector<RecordedTurn> turns;
    int choices = 0;
    for (quint64 seed = 1; seed <= Games; ++seed) {
        GameState state;
        GameRecord record;
        playSeededGame(state, record, *table, seed, { Seat::Best, Seat::Greedy, Seat::Person });
        for (int player = 1; player <= state.PlayerCount; ++player) {
            for (const RecordedTurn &turn : record.turns(player)) {
                turns.push_back(turn);
                // The holds after each roll but the third, and the category.
                choices += std::min<int>(int(turn.rolls.size()), RollsPerTurn - 1) + 1;
            }
        }
    }
    double checksum = 0.0;
    const double plans = bestOf(Runs, [&] {
        for (const RecordedTurn &turn : turns)
            checksum += table->turnPlan(turn.card).expectedTotal();
    });
    const double reviews = bestOf(Runs, [&] {
        for (const RecordedTurn &turn : turns)
            checksum += reviewTurn(*table, turn).endTotal;
    });
    const double planMicroseconds = plans * 1000.0 / double(turns.size());
    const double choiceMicroseconds = (reviews - plans) * 1000.0 / choices;
    std::printf("%zu turns, %d choices (checksum %.1f)\n", turns.size(), choices, checksum);
    std::printf("a turn's plan: %.1f us; a choice's cost with its roll's luck: %.2f us (goal %.0f us); "
                "a whole turn measured: %.1f us\n",
        planMicroseconds, choiceMicroseconds, GoalMicrosecondsPerChoice, reviews * 1000.0 / double(turns.size()));

    // The end of a game of ten players: the summary alone, then with the review beside it.
    GameState game;
    MainWindow main(nullptr, PlayOptions(), GamePace::instant(), &game);
    main.setGeometry(main.screen()->availableGeometry());
    main.show();
    GameRecord record;
    playSeededGame(game, record, *table, 2024,
        { Seat::Person, Seat::Best, Seat::Greedy, Seat::Person, Seat::Best, Seat::Greedy, Seat::Person, Seat::Best,
            Seat::Greedy, Seat::Person });
    // The coach measures each turn as it ends; the review only gathers them.
    MeasuredTurns measured(game.PlayerCount + 1);
    for (int player = 1; player <= game.PlayerCount; ++player) {
        for (const RecordedTurn &turn : record.turns(player))
            measured[player].push_back(reviewTurn(*table, turn));
    }
    openSummary(main, game, *table, record, measured, true);

    double summaryAlone = 1e300;
    Opening best { 1e300, 1e300 };
    for (int run = 0; run < WindowRuns; ++run) {
        summaryAlone = std::min(summaryAlone, openSummary(main, game, *table, record, measured, false).summary);
        const Opening opening = openSummary(main, game, *table, record, measured, true);
        if (opening.review < best.review)
            best = opening;
    }
    const double reviewAfterSummary = best.review - best.summary;
    std::printf("summary alone painted after %.1f ms; with the review: summary %.1f ms, review %.1f ms\n", summaryAlone,
        best.summary, best.review);
    const double delay = std::max(0.0, best.summary - summaryAlone);
    std::printf("the review paints %.1f ms after the summary and delays it by %.1f ms (goal %.0f ms each, ratios "
                "%.2f and %.2f)\n",
        reviewAfterSummary, delay, FrameMilliseconds, reviewAfterSummary / FrameMilliseconds,
        delay / FrameMilliseconds);

    const bool met = choiceMicroseconds <= GoalMicrosecondsPerChoice && reviewAfterSummary <= FrameMilliseconds
        && delay <= FrameMilliseconds;
    return met ? 0 : 1;
}
