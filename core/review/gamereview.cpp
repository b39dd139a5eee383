/*
 * Records turns as they are played and measures them afterwards against best play. GameRecord
 * gathers one open turn through startTurn, addRoll and scoreTurn, and only scoring moves it to its
 * player's list. reviewTurn then walks a recorded turn with the plan for its card, turning each
 * roll into luck and each choice into a cost, while a running expected total links one step to the
 * next. reviewGame does this for every player, reusing turns measured earlier, and the review
 * types sum and rank the results.
 */
#include "core/review/gamereview.h"

#include <algorithm>
#include <numeric>

namespace {

using Held = std::array<bool, DiceCount>;

// How many of each face the held dice show.
std::array<int, 7> heldFaces(const Dice &dice, const Held &held)
{
    // Indexed by face, so slot 0 stays empty. Comparing counts instead of positions makes two
    // holds equal when they keep the same faces from different dice.
    std::array<int, 7> faces {};
    for (int die = 0; die < DiceCount; ++die) {
        if (held[die] && dice[die] >= 1 && dice[die] <= 6)
            ++faces[dice[die]];
    }
    return faces;
}

bool allHeld(const Held &held)
{
    return std::all_of(held.begin(), held.end(), [](bool h) { return h; });
}

// The expected final total with the dice of this roll and best play from there on.
double positionValue(const TurnPlan &plan, const Dice &dice, int rollNumber)
{
    // After the last roll no hold is left to choose, so the position is worth its best category.
    return rollNumber < RollsPerTurn ? plan.bestHold(dice, rollNumber).expectedTotal
                                     : plan.bestCategory(dice).expectedTotal;
}

// The hold made after a roll, with its expected final total: scoring now, a hold of all
// five dice (the next roll shows the same dice), or the hold of the same faces among the
// plan's choices.
HoldChoice chosenHold(const TurnPlan &plan, const Dice &dice, int rollNumber, const std::optional<Held> &nextHeld)
{
    HoldChoice chosen;
    if (!nextHeld) {
        chosen.held.fill(true);
        chosen.scoreNow = true;
        // Scoring now is worth the best category for these dice. A poorer category taken
        // afterwards is charged to the category decision, so the loss isn't counted twice.
        chosen.expectedTotal = plan.bestCategory(dice).expectedTotal;
        return chosen;
    }
    chosen.held = *nextHeld;
    if (allHeld(*nextHeld)) {
        // Holding all five uses up a roll without changing the dice, so the position is valued one
        // roll later. This differs from scoring now, because after roll 1 another hold can still
        // follow.
        chosen.expectedTotal = positionValue(plan, dice, rollNumber + 1);
        return chosen;
    }
    const std::array<int, 7> faces = heldFaces(dice, *nextHeld);
    for (const HoldChoice &choice : plan.holdChoices(dice, rollNumber)) {
        // With 4 4 2 3 6, holding the first 4 matches a plan choice that holds the second 4. The
        // scoring choice is passed over because its dice may match while its meaning differs.
        if (!choice.scoreNow && heldFaces(dice, choice.held) == faces) {
            chosen.expectedTotal = choice.expectedTotal;
            break;
        }
    }
    return chosen;
}

// Choices of equal worth can come out of the table a few units of the last digit apart;
// such a difference is no cost.
constexpr double NoCost = 1e-9;

double costOf(double best, double chosen)
{
    // Anything below the threshold, negative differences included, becomes exactly 0, so later
    // tests for a cost above 0 pass over rounding noise: 210 against 209.5 costs 0.5, while 210
    // against 210.0000000001 costs nothing.
    const double cost = best - chosen;
    return cost < NoCost ? 0.0 : cost;
}

template <typename Part> double sumOf(const std::vector<Part> &parts, double (Part::*value)() const)
{
    return std::accumulate(
        parts.begin(), parts.end(), 0.0, [value](double sum, const Part &part) { return sum + (part.*value)(); });
}

} // namespace

void GameRecord::startTurn(int player, int round, const CardState &card, const Dice &firstRoll)
{
    // Replaces an unscored turn, if there is one, with a fresh one.
    m_current.emplace();
    m_current->round = round;
    m_current->card = card;
    // The first roll has no dice held before it, hence the empty hold.
    m_current->rolls.push_back({ {}, firstRoll });
    m_player = player;
}

void GameRecord::addRoll(const std::array<bool, DiceCount> &held, const Dice &dice)
{
    if (m_current && m_current->rolls.size() < std::size_t(RollsPerTurn))
        m_current->rolls.push_back({ held, dice });
}

void GameRecord::scoreTurn(int category, int score)
{
    // Players are numbered from 1, so a turn of player 0 is not recorded.
    if (!m_current || m_player < 1)
        return;
    m_current->category = category;
    m_current->score = score;
    // The list grows to hold the player's own number as an index: player 3 needs four entries, and
    // entry 0 stays empty.
    if (m_turns.size() <= std::size_t(m_player))
        m_turns.resize(m_player + 1);
    m_turns[m_player].push_back(std::move(*m_current));
    // The moved-from turn must be cleared, or turnGoingOn() would still report it. m_player is
    // kept, so currentPlayer() still names who scored last.
    m_current.reset();
}

void GameRecord::dropTurn()
{
    m_current.reset();
}

void GameRecord::clear()
{
    m_turns.clear();
    m_current.reset();
    m_player = 0;
}

const std::vector<RecordedTurn> &GameRecord::turns(int player) const
{
    // A shared empty list lets a player without scored turns get a valid reference.
    static const std::vector<RecordedTurn> none;
    return player >= 0 && std::size_t(player) < m_turns.size() ? m_turns[player] : none;
}

double TurnReview::cost() const
{
    double sum = 0.0;
    for (const DecisionReview &decision : decisions)
        sum += decision.cost;
    return sum;
}

double TurnReview::luck() const
{
    return std::accumulate(rollLuck.begin(), rollLuck.end(), 0.0);
}

double TurnReview::holdCost() const
{
    double sum = 0.0;
    for (const DecisionReview &decision : decisions) {
        if (decision.kind == DecisionReview::Kind::Hold)
            sum += decision.cost;
    }
    return sum;
}

const DecisionReview *TurnReview::categoryDecision() const
{
    // The category is appended after the holds, so looking at the last decision is enough.
    return !decisions.empty() && decisions.back().kind == DecisionReview::Kind::Category ? &decisions.back() : nullptr;
}

// The expected final total goes from the turn's start through every roll and choice to
// the score: each roll adds its luck, each choice takes away its cost.
TurnReview reviewTurn(const StrategyTable &table, const RecordedTurn &turn)
{
    TurnReview review;
    review.round = turn.round;
    const TurnPlan plan = table.turnPlan(turn.card);
    // Until these checks pass, measured stays false and the review holds only the round.
    if (!plan.isValid() || turn.rolls.empty() || turn.category < 0)
        return review;
    for (const RecordedRoll &roll : turn.rolls) {
        if (!validDice(roll.dice))
            return review;
    }
    review.measured = true;
    review.startTotal = plan.expectedTotal();

    // The expected total just before the next roll. For example, from 200 a roll worth 206 has
    // luck 6; a hold worth 204 then costs 2, and the next roll's luck is counted from 204.
    double before = review.startTotal;
    const int rolls = int(turn.rolls.size());
    for (int index = 0; index < rolls; ++index) {
        const int rollNumber = index + 1;
        const Dice &dice = turn.rolls[index].dice;
        const double after = positionValue(plan, dice, rollNumber);
        review.rollLuck.push_back(after - before);
        // The third roll leaves no hold to judge, only the category below.
        if (rollNumber == RollsPerTurn)
            break;

        DecisionReview decision;
        decision.round = turn.round;
        decision.rollNumber = rollNumber;
        decision.dice = dice;
        decision.bestHold = plan.bestHold(dice, rollNumber);
        const bool last = index + 1 == rolls;
        // A roll's record stores the dice held before it, so the hold made here is found in the
        // next roll. If there is no next roll, the player stopped early and scored.
        decision.chosenHold
            = chosenHold(plan, dice, rollNumber, last ? std::nullopt : std::optional<Held>(turn.rolls[index + 1].held));
        decision.cost = costOf(decision.bestHold.expectedTotal, decision.chosenHold.expectedTotal);
        // Continues from the hold made, not the best one, so its cost isn't also counted as bad
        // luck in the next roll.
        before = decision.chosenHold.expectedTotal;
        review.decisions.push_back(decision);
    }

    DecisionReview decision;
    decision.kind = DecisionReview::Kind::Category;
    decision.round = turn.round;
    decision.rollNumber = rolls;
    decision.dice = turn.rolls.back().dice;
    const std::vector<CategoryChoice> choices = plan.categoryChoices(decision.dice);
    // The choices come best first.
    decision.bestCategory = choices.front();
    const auto chosen = std::find_if(
        choices.begin(), choices.end(), [&turn](const CategoryChoice &c) { return c.category == turn.category; });
    if (chosen == choices.end()) {
        // A category the card had used already: the record does not fit the card.
        review.measured = false;
        return review;
    }
    decision.chosenCategory = *chosen;
    decision.cost = costOf(decision.bestCategory.expectedTotal, decision.chosenCategory.expectedTotal);
    // The card's expected total once this score is entered, which is where the turn's chain of
    // luck and costs ends.
    review.endTotal = decision.chosenCategory.expectedTotal;
    review.decisions.push_back(decision);
    return review;
}

double PlayerReview::cost() const
{
    return sumOf(turns, &TurnReview::cost);
}

double PlayerReview::luck() const
{
    return sumOf(turns, &TurnReview::luck);
}

int PlayerReview::decisionsCostingMoreThan(double points) const
{
    int count = 0;
    for (const TurnReview &turn : turns) {
        for (const DecisionReview &decision : turn.decisions)
            count += decision.cost > points;
    }
    return count;
}

std::vector<double> PlayerReview::expectedTotals() const
{
    std::vector<double> totals { bestStart };
    // An unmeasured turn repeats the previous value, so the list always has one entry more than
    // there are turns.
    for (const TurnReview &turn : turns)
        totals.push_back(turn.measured ? turn.endTotal : totals.back());
    return totals;
}

std::vector<DecisionReview> PlayerReview::costliestDecisions(int count) const
{
    std::vector<DecisionReview> costly;
    for (const TurnReview &turn : turns) {
        for (const DecisionReview &decision : turn.decisions) {
            if (decision.cost > 0.0)
                costly.push_back(decision);
        }
    }
    // A stable sort keeps equal costs in the order they were played.
    std::stable_sort(
        costly.begin(), costly.end(), [](const DecisionReview &a, const DecisionReview &b) { return a.cost > b.cost; });
    // A negative count is treated as 0 and gives an empty list.
    if (costly.size() > std::size_t(std::max(count, 0)))
        costly.resize(std::max(count, 0));
    return costly;
}

int GameReview::playerWhoLostMost() const
{
    int most = -1;
    for (int i = 0; i < int(players.size()); ++i) {
        const double cost = players[i].cost();
        // The strict comparison keeps the earlier player on a tie, and a player without any cost
        // is never picked. The result is an index into players, from 0, unlike the numbering from
        // 1 in the game state.
        if (cost > 0.0 && (most < 0 || cost > players[most].cost()))
            most = i;
    }
    return most;
}

GameReview reviewGame(
    const StrategyTable &table, const GameRecord &record, const GameState &state, const MeasuredTurns &measured)
{
    GameReview review;
    review.bestStart = table.expectedFinalTotal(CardState {});
    for (int i = 1; i <= state.PlayerCount && i <= MaxPlayers; ++i) {
        const PlayerRecord &player = state.Players[i];
        const CardState card = cardState(player);
        PlayerReview &reviewed = review.players.emplace_back();
        reviewed.name = player.Name;
        reviewed.total = player.Total;
        reviewed.cardFull = card.used == AllCategories;
        reviewed.bestStart = review.bestStart;
        reviewed.expectedTotal = table.expectedFinalTotal(card);
        const std::vector<RecordedTurn> &turns = record.turns(i);
        // Measured turns are matched by position, so they must be the first turns of this player's
        // record: with 4 measured out of 6 recorded, only the last 2 are measured here.
        const std::size_t known = std::size_t(i) < measured.size() ? measured[i].size() : 0;
        for (std::size_t k = 0; k < turns.size(); ++k)
            reviewed.turns.push_back(k < known ? measured[i][k] : reviewTurn(table, turns[k]));
    }
    return review;
}
