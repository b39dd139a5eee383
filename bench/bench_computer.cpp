// Computer players. By default, without windows: for each level 100,000 seeded solitaire
// games (the average final total, its standard error, the expected total lost and the
// blunders a game: decisions that give up more than ten points of expected final total)
// and 100,000 two-player games against best, which plays its last turns to win as in the
// game (the share won, ties counting half), each level taking the first seat in half of
// them. The tables are solved once, in a few seconds. It counts besides the choices no person
// would make, a game (core/players/sensiblechoice.h: in the solitaire games and the level's
// seat of the two-player ones, both games counting half), and the decisions of best against
// the level in games already won or lost whatever the dice that differ from play for points
// ("decided", all games together).
//
// Then best playing to win against the expected-total player (best as it plays alone), in
// 100,000 paired two-player games: each game is played twice on the same dice of every seat
// and turn, once by the player to win against the expected-total player and once by two
// expected-total players, the player to win taking the first seat in half the games. It
// prints the share won by the player to win, the share of the expected-total player in its
// seat against itself, and the gain, each with its standard error (the gain's from the
// pairs), and the decisions of games already won or lost that differ from play for points.
// --paired plays only these.
//
// --windows: 1,000 solitaire games at each level played through the real roll window and
// score card with no pauses, which takes several minutes; their averages must agree with
// the averages without windows. --games N plays N games of each kind instead. Run by hand
// (on the offscreen platform for --windows).

#include "average.h"
#include "core/players/computergame.h"
#include "core/players/computerplay.h"
#include "core/rules/dicesource.h"
#include "core/rules/gamestate.h"
#include "core/bestplay/spreadtable.h"
#include "gui/common/bestplay.h"
#include "gui/game/computerplayer.h"
#include "gui/game/gamedriver.h"
#include "gui/game/gameevents.h"
#include "gui/shell/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t Seed = 20240601;

// The dice of one turn of one seat in one game, the same whatever the other turns did.
std::uint64_t turnSeed(std::uint64_t game, int seat, int round)
{
    // SplitMix64's mixing step over the three numbers.
    std::uint64_t z = Seed + game * 0x9E3779B97F4A7C15ull + std::uint64_t(seat) * 0xBF58476D1CE4E5B9ull
        + std::uint64_t(round) * 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Where best play's average stands from E*, in standard errors.
void compareWithExpected(const Average &total, double expected)
{
    const double off = (total.mean - expected) / total.standardError;
    std::printf("best is %+.2f standard errors from E*%s\n", off, std::abs(off) <= 3 ? "" : "  MORE THAN THREE");
}

// Games 0..count-1 on every core; play(game) returns what the game measured.
std::vector<std::vector<double>> onEveryCore(
    int count, int measures, const std::function<std::vector<double>(int)> &play)
{
    std::vector<std::vector<double>> results(measures, std::vector<double>(count));
    const int parts = int(std::max(1u, std::thread::hardware_concurrency()));
    const auto work = [&](int part) {
        for (int game = part; game < count; game += parts) {
            const std::vector<double> measured = play(game);
            for (int m = 0; m < measures; ++m)
                results[m][game] = measured[m];
        }
    };
    std::vector<std::thread> threads;
    for (int part = 1; part < parts; ++part)
        threads.emplace_back(work, part);
    work(0);
    for (std::thread &thread : threads)
        thread.join();
    return results;
}

std::vector<SeatOutcome> playGame(
    const StrategyTable &table, const std::vector<ComputerLevel> &seats, int game, const PlayToWin &toWin = {})
{
    std::optional<SeededDice> dice;
    return playComputerGame(
        table, seats,
        [&](int seat, int round) -> DiceSource & { return dice.emplace(turnSeed(std::uint64_t(game), seat, round)); },
        toWin);
}

// 1 for a win of the seat, 0.5 for a tie, 0 for a loss.
double share(const std::vector<SeatOutcome> &outcomes, int seat)
{
    const int own = outcomes[seat].total;
    const int other = outcomes[1 - seat].total;
    return own > other ? 1.0 : own == other ? 0.5 : 0.0;
}

int pairedWinPlay(int games)
{
    QElapsedTimer timer;
    timer.start();
    const std::optional<StrategyTable> table = computeStrategyTable();
    const double strategyTime = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const std::optional<SpreadTable> spread = computeSpreadTable(*table);
    std::printf("\ntables solved in %.0f ms and %.0f ms\n", strategyTime, timer.nsecsElapsed() / 1e6);
    std::printf("%d paired two-player games: best to win against the expected-total player, and the "
                "expected-total player against itself on the same dice\n",
        games);
    timer.restart();
    const std::vector<ComputerLevel> seats { ComputerLevel::Best, ComputerLevel::Best };
    const auto results = onEveryCore(games, 4, [&](int game) {
        // The player to win takes the first seat in the even games, the second in the odd ones.
        const int seat = game % 2;
        PlayToWin toWin { &*spread, { seat == 0, seat == 1 } };
        const std::vector<SeatOutcome> toWinGame = playGame(*table, seats, 2 * games + game, toWin);
        const double won = share(toWinGame, seat);
        const double plain = share(playGame(*table, seats, 2 * games + game), seat);
        return std::vector<double> { won, plain, won - plain, double(toWinGame[seat].decidedDepartures) };
    });
    const Average won = average(results[0]);
    const Average plain = average(results[1]);
    const Average gain = average(results[2]);
    std::printf("best to win:        %.2f %% (s.e. %.2f %%)\n", 100 * won.mean, 100 * won.standardError);
    std::printf(
        "expected-total player against itself: %.2f %% (s.e. %.2f %%)\n", 100 * plain.mean, 100 * plain.standardError);
    std::printf("gain:               %+.2f %% (s.e. %.2f %%)  [%.0f s]\n", 100 * gain.mean, 100 * gain.standardError,
        timer.nsecsElapsed() / 1e9);
    std::printf("decisions of games already won or lost that differ from play for points: %.0f\n",
        average(results[3]).mean * games);
    return 0;
}

int levelsWithoutWindows(int games)
{
    QElapsedTimer timer;
    timer.start();
    const std::optional<StrategyTable> table = computeStrategyTable();
    const double expected = table->stateValue(0, 0);
    std::printf("table solved in %.0f ms; E* (expected final total of best play from an empty card): %.3f\n",
        timer.nsecsElapsed() / 1e6, expected);
    const std::optional<SpreadTable> spread = computeSpreadTable(*table);
    std::printf("%d solitaire games and %d two-player games against best per level, without windows\n\n", games, games);
    std::printf("%-9s %9s %7s %12s %15s %15s %19s %10s\n", "level", "average", "s.e.", "lost a game",
        "blunders a game", "won vs best", "odd choices a game", "decided");

    for (const ComputerLevel level : ComputerLevels) {
        timer.restart();
        const auto solitaire = onEveryCore(games, 4, [&](int game) {
            const SeatOutcome outcome = playGame(*table, { level }, game).front();
            return std::vector<double> { double(outcome.total), outcome.lost, double(outcome.blunders),
                double(outcome.oddChoices) };
        });
        // The level takes the first seat in the even games, the second in the odd ones.
        const auto pairs = onEveryCore(games, 3, [&](int game) {
            const bool first = game % 2 == 0;
            const std::vector<ComputerLevel> seats
                = first ? std::vector { level, ComputerLevel::Best } : std::vector { ComputerLevel::Best, level };
            // Best plays its last turns to win, as in the game.
            const PlayToWin toWin { &*spread, { seats[0] == ComputerLevel::Best, seats[1] == ComputerLevel::Best } };
            const std::vector<SeatOutcome> outcomes = playGame(*table, seats, games + game, toWin);
            const SeatOutcome &own = outcomes[first ? 0 : 1];
            const SeatOutcome &best = outcomes[first ? 1 : 0];
            return std::vector<double> { own.total > best.total ? 1.0 : own.total == best.total ? 0.5 : 0.0,
                double(own.oddChoices), double(best.decidedDepartures) };
        });
        const Average total = average(solitaire[0]);
        const Average lost = average(solitaire[1]);
        const Average blunders = average(solitaire[2]);
        const Average won = average(pairs[0]);
        const double odd = (average(solitaire[3]).mean + average(pairs[1]).mean) / 2;
        const double departures = average(pairs[2]).mean * games;
        std::printf("%-9s %9.2f %7.3f %12.2f %15.3f %11.2f %% (s.e. %.2f %%) %9.4f %10.0f  [%.0f s]\n",
            qPrintable(computerLevelName(level)), total.mean, total.standardError, lost.mean, blunders.mean,
            100 * won.mean, 100 * won.standardError, odd, departures, timer.nsecsElapsed() / 1e9);
        if (level == ComputerLevel::Best)
            compareWithExpected(total, expected);
        std::fflush(stdout);
    }
    return 0;
}

// Thirteen rounds of one computer's turns, as the game driver plays them.
int playSolitaire(MainWindow &main, GameState &state, DiceSource &dice)
{
    state.Players = {};
    state.PlayerCount = 0;
    addComputerPlayers(state, 1);
    // What the main window hands its turn windows, at the game's own pace.
    const GameTable table { state, main, *main.findChild<QMdiArea *>(), dice, GamePace(),
        *main.findChild<GameEvents *>() };
    for (state.RoundNumber = 1; state.RoundNumber <= RoundsPerGame; ++state.RoundNumber) {
        state.Potential = {};
        state.CurrentPlayer = 1;
        state.RollNumber = 1;
        if (!playTurn(table))
            break;
    }
    return state.Players[1].Total;
}

int levelsThroughWindows(int games)
{
    QTemporaryDir tableFolder;
    // The turns go through the game's windows, which keep the game in progress: in a
    // folder of the benchmark's own, never the user's.
    qputenv("XDG_STATE_HOME", QFile::encodeName(tableFolder.filePath(QStringLiteral("state"))));
    StrategyStore store(tableFolder.path());
    const double expected = store.table()->stateValue(0, 0);
    std::printf("E* (expected final total of best play from an empty card): %.3f\n", expected);
    std::printf("%d solitaire games per level through the roll window and score card\n", games);
    for (const ComputerLevel level : ComputerLevels) {
        SeededDice dice(Seed);
        GameState state;
        MainWindow main(&dice, { false, 1, { level }, {} }, GamePace(), &state);
        main.setBestPlay(std::make_unique<BestPlay>(std::make_unique<StrategyStore>(tableFolder.path())));
        main.bestPlay().waitForTable();
        main.findChild<ComputerPlayer *>()->setPace(ComputerPace::none());
        main.resize(1000, 700);
        main.show();

        std::vector<double> totals;
        int cardsNotFull = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < games; ++i) {
            totals.push_back(playSolitaire(main, state, dice));
            if (cardState(state.Players[1]).used != AllCategories)
                ++cardsNotFull;
        }
        const Average total = average(totals);
        std::printf("%-9s average %.2f, standard error %.2f; cards not full: %d; %.1f ms a game\n",
            qPrintable(computerLevelName(level)), total.mean, total.standardError, cardsNotFull,
            timer.nsecsElapsed() / 1e6 / games);
        if (level == ComputerLevel::Best)
            compareWithExpected(total, expected);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    bool windows = false;
    bool paired = false;
    int games = 0;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--windows")
            windows = true;
        else if (argument == "--paired")
            paired = true;
        else if (argument == "--games" && i + 1 < argc)
            games = QByteArray(argv[++i]).toInt();
    }
    if (windows) {
        QApplication app(argc, argv);
        return levelsThroughWindows(games > 0 ? games : 1000);
    }
    const int count = games > 0 ? games : 100'000;
    if (!paired)
        levelsWithoutWindows(count);
    return pairedWinPlay(count);
}
