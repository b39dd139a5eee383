#include "gui/game/computerplayer.h"

#include "core/rules/categories.h"
#include "core/rules/gamestate.h"
#include "gui/common/inputshield.h"
#include "gui/game/gameevents.h"
#include "gui/turn/rollwindow.h"
#include "gui/turn/scorecard.h"

#include <QApplication>
#include <QTimer>

namespace {

// How often the computer looks again while a person has a menu open.
constexpr std::chrono::milliseconds MenuWait(100);

// The category to take on the card: the one chosen, or the first one still open when the
// card does not offer it.
std::optional<Category> categoryToChoose(const ScoreCard &card, int chosen)
{
    if (isCategory(chosen) && card.canChoose(cardCategory(chosen)))
        return cardCategory(chosen);
    for (int other = 0; other < CategoryCount; ++other) {
        if (card.canChoose(cardCategory(other)))
            return cardCategory(other);
    }
    return std::nullopt;
}

} // namespace

ComputerPlayer::ComputerPlayer(const GameState &game, GameEvents &events, BestPlaySource bestPlay, DiceSource &dice,
    const PlayOptions &options, QObject *parent)
    : QObject(parent)
    , m_game(game)
    , m_bestPlay(std::move(bestPlay))
    , m_dice(dice)
    , m_options(options)
{
    connect(&events, &GameEvents::rolling, this, &ComputerPlayer::startTurn);
    connect(&events, &GameEvents::scoring, this, &ComputerPlayer::scoreTurn);
    connect(&events, &GameEvents::turnEnded, this, &ComputerPlayer::endTurn);
}

bool ComputerPlayer::anyComputerPlays() const
{
    for (int i = 1; i <= m_game.PlayerCount && i <= MaxPlayers; ++i) {
        if (m_game.Players[i].Computer)
            return true;
    }
    return false;
}

bool ComputerPlayer::currentIsComputer() const
{
    const GameState &state = m_game;
    return state.CurrentPlayer >= 1 && state.CurrentPlayer <= MaxPlayers && state.Players[state.CurrentPlayer].Computer;
}

int ComputerPlayer::computerNumber() const
{
    const GameState &state = m_game;
    int number = 0;
    for (int i = 1; i <= state.CurrentPlayer && i <= MaxPlayers; ++i)
        number += state.Players[i].Computer ? 1 : 0;
    return number;
}

void ComputerPlayer::startTurn(RollWindow *window)
{
    // The table is loaded or solved while the people play their turns.
    if (anyComputerPlays())
        m_bestPlay().start();
    if (!currentIsComputer())
        return;

    endTurn();
    m_rollWindow = window;
    InputShield::shield(window, window->fileMenu());
    connect(window, &RollWindow::rolled, this, [this, window] { after(m_pace.look, window, [this] { playRoll(); }); });
    after(m_pace.look, window, [this] { playRoll(); });
}

// Decides what to do with the dice of the roll just settled, and starts pressing.
void ComputerPlayer::playRoll()
{
    RollWindow *window = m_rollWindow;
    if (!window)
        return;
    if (!m_turn) {
        BestPlay &bestPlay = m_bestPlay();
        const std::shared_ptr<const StrategyTable> table = bestPlay.table();
        if (!table) {
            // Still being solved: the turn goes on once the table is there.
            bestPlay.start();
            connect(
                &bestPlay, &BestPlay::ready, window, [this] { playRoll(); }, Qt::SingleShotConnection);
            return;
        }
        const GameState &state = m_game;
        const ComputerLevel level = m_options.levelOf(computerNumber());
        m_turn.emplace(state.Players[state.CurrentPlayer], table.get(), level, choiceSeed(m_dice));
        // Best against others plays its last turns to win, once the spread table is there.
        if (level == ComputerLevel::Best && state.PlayerCount > 1) {
            bestPlay.startSpread();
            if (const std::shared_ptr<const SpreadTable> spread = bestPlay.spread()) {
                std::vector<CardState> others;
                for (int p = 1; p <= state.PlayerCount && p <= MaxPlayers; ++p) {
                    if (p != state.CurrentPlayer)
                        others.push_back(cardState(state.Players[p]));
                }
                m_turn->playToWin(*table, *spread, others);
            }
        }
    }

    const GameState &state = m_game;
    const Dice dice = window->shownFaces();
    std::array<bool, 5> heldNow {};
    for (int i = 0; i < DiceCount; ++i)
        heldNow[i] = state.Held[i] != 0;

    m_presses.clear();
    // After the last roll "Roll" ends the rolling.
    HoldChoice choice;
    if (state.RollNumber < RollsPerTurn)
        choice = m_turn->hold(dice, state.RollNumber, heldNow);
    else
        choice.held = heldNow;
    if (choice.scoreNow) {
        m_lastDice = dice;
        m_presses.push_back({ ComputerPace::Duration(0), [window] { window->scoreNow(); } });
    } else {
        for (int i = 0; i < DiceCount; ++i) {
            if (choice.held[i] == heldNow[i])
                continue;
            const ComputerPace::Duration pause = m_presses.empty() ? ComputerPace::Duration(0) : m_pace.hold;
            m_presses.push_back({ pause, [window, i, held = choice.held[i]] { window->holdDie(i, held); } });
        }
        if (state.RollNumber >= RollsPerTurn)
            m_lastDice = dice;
        const ComputerPace::Duration pause = m_presses.empty() ? ComputerPace::Duration(0) : m_pace.roll;
        m_presses.push_back({ pause, [window] { window->roll(); } });
    }
    after(m_presses.front().pause, window, [this] { pressNext(); });
}

// Presses the next control, and times the one after it.
void ComputerPlayer::pressNext()
{
    if (m_presses.empty())
        return;
    const std::function<void()> action = std::move(m_presses.front().action);
    m_presses.pop_front();
    // The press may end the rolling, and so the turn's windows.
    action();
    if (!m_presses.empty() && m_rollWindow)
        after(m_presses.front().pause, m_rollWindow, [this] { pressNext(); });
}

void ComputerPlayer::scoreTurn(ScoreCard *card)
{
    if (!currentIsComputer())
        return;
    InputShield::shield(card);
    after(m_pace.category, card, [this, card] {
        const int chosen = m_turn && m_lastDice ? m_turn->category(*m_lastDice) : -1;
        if (const std::optional<Category> category = categoryToChoose(*card, chosen))
            card->choose(*category);
        after(m_pace.carryOn, card, [card] { card->carryOn(); });
    });
}

void ComputerPlayer::endTurn()
{
    m_rollWindow.clear();
    m_turn.reset();
    m_lastDice.reset();
    m_presses.clear();
}

void ComputerPlayer::after(ComputerPace::Duration pause, QWidget *window, std::function<void()> step)
{
    QTimer::singleShot(pause, window, [this, window, step = std::move(step)] {
        // A menu the person has opened stays theirs: the computer goes on once it is closed.
        if (QApplication::activePopupWidget())
            after(MenuWait, window, step);
        else
            step();
    });
}
