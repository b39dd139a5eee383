#include "gui/coach/gamerecorder.h"

#include "gui/game/gameevents.h"
#include "gui/turn/rollwindow.h"

#include <bit>

namespace {

// The category used on the card now that was open before, or -1.
int categoryScored(const PlayerRecord &before, const PlayerRecord &now)
{
    const CategorySet scored = cardState(now).used & ~cardState(before).used;
    return scored ? std::countr_zero(unsigned(scored)) : -1;
}

int scoreIn(const PlayerRecord &player, int category)
{
    return isUpperCategory(category) ? player.UpperScore[category] : player.LowerScore[category - UpperCategoryCount];
}

bool validPlayer(const GameState &state)
{
    return state.CurrentPlayer >= 1 && state.CurrentPlayer <= MaxPlayers;
}

} // namespace

GameRecorder::GameRecorder(const GameState &game, const GameEvents &events, QObject *parent)
    : QObject(parent)
    , m_game(game)
{
    connect(&events, &GameEvents::rolling, this, &GameRecorder::startTurn);
    connect(&events, &GameEvents::turnEnded, this, &GameRecorder::endTurn);
}

// The turn's roll window is about to open with its first roll; each later roll is read as
// it settles, with the dice held for it.
void GameRecorder::startTurn(RollWindow *roll)
{
    const GameState &state = m_game;
    if (!validPlayer(state))
        return;
    // The first turn of a game is the first player's in round 1.
    if (state.RoundNumber == 1 && state.CurrentPlayer == 1) {
        m_record.clear();
        emit gameStarted();
    }
    m_cardBefore = state.Players[state.CurrentPlayer];
    m_record.startTurn(state.CurrentPlayer, state.RoundNumber, cardState(m_cardBefore), roll->shownFaces());

    disconnect(m_rolls);
    m_rolls = connect(roll, &RollWindow::rolled, this, [this, roll] {
        std::array<bool, DiceCount> held {};
        for (int die = 0; die < DiceCount; ++die)
            held[die] = m_game.Held[die] != 0;
        m_record.addRoll(held, roll->shownFaces());
    });
}

// The card tells which category the turn was scored in; a turn that left the card as it
// was ended the game.
void GameRecorder::endTurn()
{
    disconnect(m_rolls);
    const GameState &state = m_game;
    if (!m_record.turnGoingOn() || !validPlayer(state))
        return;
    const PlayerRecord &now = state.Players[state.CurrentPlayer];
    const int category = categoryScored(m_cardBefore, now);
    if (category < 0) {
        m_record.dropTurn();
        return;
    }
    m_record.scoreTurn(category, scoreIn(now, category));
    emit turnRecorded(m_record.currentPlayer());
}
