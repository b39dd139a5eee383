#include "gui/coach/gamerecorder.h"

#include "gui/game/gameevents.h"
#include "gui/turn/rollwindow.h"

#include <algorithm>
#include <bit>
#include <utility>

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
    // The first turn of a game is the first player's in round 1; the first turn of a kept
    // game may be the turn it was playing, which goes on.
    const bool goesOn = m_resumed && m_record.turnGoingOn() && m_record.currentPlayer() == state.CurrentPlayer
        && m_record.currentTurn()->round == state.RoundNumber;
    m_resumed = false;
    if (!goesOn && state.RoundNumber == 1 && state.CurrentPlayer == 1) {
        m_record.clear();
        emit gameStarted();
    }
    m_cardBefore = state.Players[state.CurrentPlayer];
    if (!goesOn)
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

namespace {

UnfinishedTurn keptTurn(const RecordedTurn &turn, int player)
{
    UnfinishedTurn kept { player, turn.round, {}, turn.category, turn.score };
    for (const RecordedRoll &roll : turn.rolls)
        kept.rolls.append({ roll.held, roll.dice });
    return kept;
}

} // namespace

QList<UnfinishedTurn> GameRecorder::keptTurns() const
{
    QList<UnfinishedTurn> turns;
    for (int player = 1; player <= MaxPlayers; ++player) {
        for (const RecordedTurn &turn : m_record.turns(player))
            turns.append(keptTurn(turn, player));
    }
    // In the order played: round by round, each in players' order.
    std::stable_sort(turns.begin(), turns.end(), [](const UnfinishedTurn &a, const UnfinishedTurn &b) {
        return std::pair(a.round, a.player) < std::pair(b.round, b.player);
    });
    if (const std::optional<RecordedTurn> &current = m_record.currentTurn()) {
        UnfinishedTurn turn = keptTurn(*current, m_record.currentPlayer());
        // Scored on the card, not yet recorded: the card closes first.
        if (validPlayer(m_game) && m_game.CurrentPlayer == turn.player) {
            const PlayerRecord &now = m_game.Players[m_game.CurrentPlayer];
            if (const int category = categoryScored(m_cardBefore, now); category >= 0) {
                turn.category = category;
                turn.score = scoreIn(now, category);
            }
        }
        turns.append(turn);
    }
    return turns;
}

void GameRecorder::resume(const QList<UnfinishedTurn> &turns)
{
    disconnect(m_rolls);
    m_record.clear();
    emit gameStarted();
    std::array<CardState, MaxPlayers + 1> cards {};
    for (const UnfinishedTurn &turn : turns) {
        if (turn.player < 1 || turn.player > MaxPlayers || turn.rolls.isEmpty())
            continue;
        CardState &card = cards[turn.player];
        m_record.startTurn(turn.player, turn.round, card, turn.rolls[0].dice);
        for (qsizetype k = 1; k < turn.rolls.size(); ++k)
            m_record.addRoll(turn.rolls[k].held, turn.rolls[k].dice);
        if (turn.category >= 0) {
            m_record.scoreTurn(turn.category, turn.score);
            card = afterScoring(card, turn.category, turn.score);
        }
    }
    m_resumed = true;
}
