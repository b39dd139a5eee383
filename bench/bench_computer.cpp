// Computer players: 1,000 solitaire games at each level, every turn played through the
// real roll window and score card with no pauses and dice from a seeded source. Best play
// must average within three standard errors of the expected final total of best play (E*);
// easy play must come out clearly lower. Run by hand on the offscreen platform.

#include "core/computerplay.h"
#include "core/dicesource.h"
#include "core/gamestate.h"
#include "gui/common/bestplay.h"
#include "gui/computerplayer.h"
#include "gui/gamedriver.h"
#include "gui/shell/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int Games = 1000;
constexpr std::uint64_t Seed = 20240601;

// Numbers from one seeded generator that runs on through every frame of every roll.
class SeededDice final : public DiceSource
{
public:
    explicit SeededDice(std::uint64_t seed)
        : m_engine(seed)
    {
    }

    void reseed() override { }
    double next() override { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 m_engine;
};

struct Result
{
    double mean = 0.0;
    double standardError = 0.0;
    int cardsNotFull = 0;
    double millisecondsPerGame = 0.0;
};

// Thirteen rounds of one computer's turns, as the game driver plays them.
int playSolitaire(MainWindow &main)
{
    GameState &state = game();
    state.Players = {};
    state.PlayerCount = 0;
    addComputerPlayers(state, 1);
    for (state.RoundNumber = 1; state.RoundNumber <= RoundsPerGame; ++state.RoundNumber) {
        state.Potential = {};
        state.CurrentPlayer = 1;
        state.RollNumber = 1;
        if (!playTurn(main))
            break;
    }
    return state.Players[1].Total;
}

Result play(PlayOptions::ComputerLevel level, const QString &tableFolder)
{
    SeededDice dice(Seed);
    MainWindow main(&dice, { false, 1, level });
    main.setBestPlay(std::make_unique<BestPlay>(std::make_unique<StrategyStore>(tableFolder)));
    main.bestPlay().waitForTable();
    main.computerPlayer()->setPace(ComputerPace::none());
    main.resize(1000, 700);
    main.show();

    Result result;
    std::vector<double> totals;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Games; ++i) {
        totals.push_back(playSolitaire(main));
        if (cardState(game().Players[1]).used != AllCategories)
            ++result.cardsNotFull;
    }
    result.millisecondsPerGame = timer.nsecsElapsed() / 1e6 / Games;

    double sum = 0.0;
    for (const double total : totals)
        sum += total;
    result.mean = sum / Games;
    double squares = 0.0;
    for (const double total : totals)
        squares += (total - result.mean) * (total - result.mean);
    result.standardError = std::sqrt(squares / (Games - 1) / Games);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir tableFolder;

    const Result best = play(PlayOptions::ComputerLevel::Best, tableFolder.path());
    const Result easy = play(PlayOptions::ComputerLevel::Easy, tableFolder.path());

    StrategyStore store(tableFolder.path());
    const double expected = store.table()->stateValue(0, 0);
    const double off = (best.mean - expected) / best.standardError;
    const double below = (best.mean - easy.mean) / std::hypot(best.standardError, easy.standardError);

    std::printf("E* (expected final total of best play from an empty card): %.3f\n", expected);
    std::printf("%d games, level best: average %.3f, standard error %.3f; %+.2f standard errors from E*%s\n", Games,
        best.mean, best.standardError, off, std::abs(off) <= 3 ? "" : "  MORE THAN THREE");
    std::printf("%d games, level easy: average %.3f, standard error %.3f; %.1f below best, %.1f standard errors%s\n",
        Games, easy.mean, easy.standardError, best.mean - easy.mean, below, below > 3 ? "" : "  NOT CLEARLY LESS");
    std::printf("cards not full after thirteen rounds: %d (best), %d (easy)\n", best.cardsNotFull, easy.cardsNotFull);
    std::printf("time per game through the windows: %.1f ms (best), %.1f ms (easy)\n", best.millisecondsPerGame,
        easy.millisecondsPerGame);
    return 0;
}
