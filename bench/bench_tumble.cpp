// A roll at the game's pace against the same roll drawn with no pauses. Run by hand;
// prints the times and their ratios.
//
// At the game's pace the ten frames of a roll stand one frame interval apart, so the
// tumble should last nine intervals: drawing the frames must not stretch it. The roll
// drawn with no pauses shows what the drawing alone costs, as a share of an interval.

#include "besttime.h"
#include "core/rules/dicesource.h"
#include "core/rules/gamestate.h"
#include "core/rules/rolling.h"
#include "gui/common/appearance.h"
#include "gui/common/gamepace.h"
#include "gui/turn/rollwindow.h"

#include <QApplication>
#include <QWindow>

#include <cstdio>

namespace {

constexpr int Runs = 7;
// The tumble may outlast its nine intervals by a tenth.
constexpr double Goal = 1.1;

// The best time of a roll ("Roll" pressed) in a shown roll window at the pace.
double rollTime(GameState &game, const GamePace &pace)
{
    TimeOfDayDice dice;
    RollWindow roll(game, dice, pace);
    roll.show();
    // Only an exposed window draws its frames.
    while (!roll.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Every run is the second roll of the turn, so "Roll" rolls again rather than ending it.
    return bestOf(
        Runs, [&roll] { roll.roll(); }, [&game] { game.RollNumber = 1; });
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppearance();
    GameState state;
    state.PlayerCount = 1;
    state.CurrentPlayer = 1;
    state.RoundNumber = 1;

    const GamePace pace;
    const double interval = double(pace.frameInterval.count());
    const double planned = (FramesPerRoll - 1) * interval;
    const double unpaced = rollTime(state, GamePace::instant());
    const double paced = rollTime(state, pace);

    const double ratio = paced / planned;
    std::printf("best of %d rolls, %d frames each, %.0f ms apart at the game's pace\n", Runs, FramesPerRoll, interval);
    std::printf("roll with no pauses:        %8.1f ms  (a frame's drawing: %.1f%% of an interval)\n", unpaced,
        100.0 * unpaced / FramesPerRoll / interval);
    std::printf("roll at the game's pace:    %8.1f ms\n", paced);
    std::printf("nine intervals:             %8.1f ms\n", planned);
    std::printf("paced roll to nine intervals: ratio %.2f, goal at most %.1f\n", ratio, Goal);
    return ratio <= Goal ? 0 : 1;
}
