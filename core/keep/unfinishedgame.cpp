/*
 * Turns a game in progress into JSON and back, and judges whether a game read that way could have
 * been played. Writing goes from the game state through fromGameState to toJson. Reading goes
 * through readUnfinishedGame, which takes each JSON object apart with Members, first settling what
 * kind each value is and that no key is unknown, and then has problem() judge the finished game's
 * ranges, cards and turns. Nothing here touches the disk: callers pass bytes in and out. Problems
 * come back as clauses of text, and the first one met ends the reading.
 */
#include "core/keep/unfinishedgame.h"

#include "core/rules/rollanalysis.h"
#include "core/rules/scoring.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <bitset>
#include <cmath>

namespace {

// Written by toJson and compared whole by readUnfinishedGame, so changing one letter makes the
// files already kept unreadable.
const QString FormatName = QStringLiteral("Kobrisk unfinished game");

// The keys of the categories in "scores", upper then lower, in card order.
constexpr std::array<const char *, UpperCategoryCount> UpperKeys { "ones", "twos", "threes", "fours", "fives",
    "sixes" };
// The position in the table ties a key to its box on the card, and the same strings are written
// and looked up. Changing a key makes a kept game that has it fail as holding an unknown one.
constexpr std::array<const char *, LowerCategoryCount> LowerKeys { "threeOfAKind", "fourOfAKind", "fullHouse",
    "pendaro", "chance", "smallStraight", "largeStraight" };

// The highest score of any category.
constexpr int HighestScore = PendaroScore;
// The highest total of a card: every upper category of five dice, the bonus, and the
// highest score of every lower one.
constexpr int HighestTotal = 105 + 35 + 30 + 30 + 25 + 50 + 30 + 30 + 40;
using PossibleScores = std::bitset<HighestScore + 1>;

// For each category, a set of bits numbered by score: bit 25 of an entry is on when some roll
// gives 25 there.
struct CategoryScores
{
    std::array<PossibleScores, UpperCategoryCount> upper;
    std::array<PossibleScores, LowerCategoryCount> lower;
};

// Every score each category can take: what the roll analysis gives for some roll. The
// analysis goes by how often each face shows, so every roll in order from the lowest
// face is enough.
void addRolls(CategoryScores &possible, DiceFaces &dice, int die, int lowest)
{
    // All dice are set, so the recursion ends here and records what this one roll gives in all the
    // categories at once.
    if (die == DiceCount) {
        PotentialScores potential;
        analyzeDice(dice, potential);
        // set() throws for a position past HighestScore, and a negative value would turn into a
        // huge position, so the analysis has to stay within 0 to HighestScore.
        for (int i = 0; i < UpperCategoryCount; ++i)
            possible.upper[i].set(potential.UpperValue[i]);
        for (int i = 0; i < LowerCategoryCount; ++i)
            possible.lower[i].set(potential.LowerValue[i]);
        return;
    }
    // Starting at the face of the die before keeps the dice in rising order: 3 3 5 5 6 is tried, 5
    // 3 6 3 5 is not. For five dice that makes 252 rolls instead of 7776.
    for (int face = lowest; face <= 6; ++face) {
        dice[die] = face;
        addRolls(possible, dice, die + 1, face);
    }
}

CategoryScores makePossibleScores()
{
    // The bits start all off, and the recursion starts at the first die with 1 as the lowest face.
    CategoryScores possible;
    DiceFaces dice {};
    addRolls(possible, dice, 0, 1);
    return possible;
}

const CategoryScores &possibleScores()
{
    // Worked out at the first call and kept for the rest of the run, since the rolls a set of dice
    // can give do not change.
    static const CategoryScores possible = makePossibleScores();
    return possible;
}

bool possible(const PossibleScores &scores, int score)
{
    // The range is tested first because test() throws for a position outside the set, and the
    // score may be any number a file held.
    return score >= 0 && score <= HighestScore && scores.test(std::size_t(score));
}

// For ranges that start at 1 only. With "its round", 14 and 13 it gives "its round is 14, not 1 to
// 13".
QString outOfRange(const QString &what, int value, int highest)
{
    return QStringLiteral("%1 is %2, not 1 to %3").arg(what).arg(value).arg(highest);
}

// One player's card: a problem clause, or none.
std::optional<QString> cardProblem(const UnfinishedPlayer &player, int number, int round, int scoredThisRound)
{
    const CategoryScores &scores = possibleScores();
    // Counts the scored categories while check goes over the card. The count is compared with the
    // round only after both loops, when it is complete.
    int used = 0;
    // An open category must hold 0, so that a card has one form only. A scored 0 is another
    // matter: it counts as used and passes when some roll gives 0 in that category.
    const auto check = [&](bool isUsed, int score, const PossibleScores &allowed) -> std::optional<QString> {
        if (!isUsed) {
            if (score != 0)
                return QStringLiteral("player %1's card has a score in an open category").arg(number);
            return std::nullopt;
        }
        ++used;
        if (!possible(allowed, score))
            return QStringLiteral("player %1's card holds %2 in a category no roll gives it in").arg(number).arg(score);
        return std::nullopt;
    };
    for (int i = 0; i < UpperCategoryCount; ++i) {
        if (auto problem = check(player.upperUsed[i], player.upperScore[i], scores.upper[i]))
            return problem;
    }
    for (int i = 0; i < LowerCategoryCount; ++i) {
        if (auto problem = check(player.lowerUsed[i], player.lowerScore[i], scores.lower[i]))
            return problem;
    }
    // scoredThisRound < 0: the current player, who may have scored this round or not.
    const bool fits = scoredThisRound < 0 ? (used == round - 1 || used == round) : used == round - 1 + scoredThisRound;
    // In round 7 a player before the current one needs 7 scored categories (7 - 1 + 1), a player
    // after needs 6 (7 - 1 + 0), and the current player may have 6 or 7.
    if (!fits)
        return QStringLiteral("player %1's card does not fit round %2").arg(number).arg(round);
    return std::nullopt;
}

// Qt's reader drops a byte order mark that starts a string; written as an escape, it
// stays. It can only stand inside a string (a name or a path).
QByteArray escapeByteOrderMarks(QByteArray json)
{
    // Works on the finished UTF-8 text, where the three bytes of the mark become the six
    // characters of the escape.
    return json.replace("\xEF\xBB\xBF", "\\ufeff");
}

// Reads the members of one JSON object, each once, and tells what is missing, of the
// wrong kind, or unknown.
class Members
{
public:
    // owner names the object in problems: "the file", "player 2", ...
    Members(const QJsonObject &object, const QString &owner)
        : m_object(object)
        , m_owner(owner)
    {
    }

    // Notes the key as known even when the object lacks it. A missing member comes back as an
    // undefined value, which fails the kind tests of the readers below.
    QJsonValue take(const QString &key)
    {
        m_taken.append(key);
        return m_object.value(key);
    }

    // The member as read gives it; read gives none for a member not of the kind named.
    template <typename Read> auto member(const QString &key, const char *kind, Read read)
    {
        // Only the first failure is kept, so the text tells of the earliest member that went
        // wrong. Reading goes on after it, and the caller must ask problem() before relying on the
        // values.
        auto value = read(take(key));
        if (!value && m_problem.isEmpty()) {
            m_problem
                = QStringLiteral("\"%1\" of %2 is missing or not %3").arg(key, m_owner, QString::fromLatin1(kind));
        }
        return value;
    }

    std::optional<int> number(const QString &key)
    {
        return member(key, "a whole number", [](const QJsonValue &value) -> std::optional<int> {
            const double number = value.toDouble();
            if (!value.isDouble() || !(std::abs(number) <= 1e9) || number != std::floor(number))
                return std::nullopt;
            return int(number);
        });
    }

    std::optional<bool> flag(const QString &key)
    {
        return member(key, "true or false",
            [](const QJsonValue &value) { return value.isBool() ? std::optional(value.toBool()) : std::nullopt; });
    }

    std::optional<QString> text(const QString &key)
    {
        return member(key, "a text",
            [](const QJsonValue &value) { return value.isString() ? std::optional(value.toString()) : std::nullopt; });
    }

    std::optional<QJsonArray> list(const QString &key)
    {
        return member(key, "a list",
            [](const QJsonValue &value) { return value.isArray() ? std::optional(value.toArray()) : std::nullopt; });
    }

    std::optional<QJsonObject> object(const QString &key)
    {
        return member(key, "a set of named values",
            [](const QJsonValue &value) { return value.isObject() ? std::optional(value.toObject()) : std::nullopt; });
    }

    // Looks without taking: a member that is only seen here and never read still counts as unknown
    // in problem().
    bool has(const QString &key) const { return m_object.contains(key); }

    // The first problem met, or a member nobody took.
    std::optional<QString> problem() const
    {
        // A failed read comes before an unknown key. Call this after the last read of the object,
        // or members still to be taken would be reported as unknown.
        if (!m_problem.isEmpty())
            return m_problem;
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            // Both texts go into one arg() call, so a key from the file that itself contains "%2"
            // is shown as it stands.
            if (!m_taken.contains(it.key()))
                return QStringLiteral("\"%1\" of %2 is not known to this version").arg(it.key(), m_owner);
        }
        return std::nullopt;
    }

private:
    const QJsonObject m_object;
    const QString m_owner;
    // Keys asked for so far, whether the object had them or not.
    QStringList m_taken;
    // Empty as long as no read has failed.
    QString m_problem;
};

// Reads a list of five entries with read, which returns false for an entry of the wrong
// kind.
template <typename T, typename Read>
bool readFive(const std::optional<QJsonArray> &list, std::array<T, DiceCount> &into, Read read)
{
    // The length is settled before the loop indexes the list. No list at all, after a failed
    // Members read, counts as a failure too.
    if (!list || list->size() != DiceCount)
        return false;
    // A failure part way leaves the earlier entries already written, so the caller has to drop the
    // whole array when this gives false.
    for (int i = 0; i < DiceCount; ++i) {
        if (!read(list->at(i), into[i]))
            return false;
    }
    return true;
}

std::optional<QString> readScores(const QJsonObject &scores, UnfinishedPlayer &player, int number)
{
    Members members(scores, QStringLiteral("player %1's scores").arg(number));
    // A missing key means an open category and leaves the player's zero and false alone. A key
    // that is there marks the category used even if its value is no whole number. The 0 put in
    // then never counts, because members.problem() reports the read.
    const auto readScore = [&](const char *key, int &score, bool &used) {
        const QString name = QString::fromLatin1(key);
        if (!members.has(name))
            return;
        used = true;
        score = members.number(name).value_or(0);
    };
    for (int i = 0; i < UpperCategoryCount; ++i)
        readScore(UpperKeys[i], player.upperScore[i], player.upperUsed[i]);
    for (int i = 0; i < LowerCategoryCount; ++i)
        readScore(LowerKeys[i], player.lowerScore[i], player.lowerUsed[i]);
    // Also catches a key that is in neither table, since the loops above never took it. Whether a
    // roll can give the score is left to cardProblem.
    return members.problem();
}

std::optional<QString> readPlayer(const QJsonValue &value, UnfinishedPlayer &player, int number)
{
    if (!value.isObject())
        return QStringLiteral("player %1 is not a set of named values").arg(number);
    Members members(value.toObject(), QStringLiteral("player %1").arg(number));
    player.name = members.text(QStringLiteral("name")).value_or(QString());
    player.computer = members.flag(QStringLiteral("computer")).value_or(false);
    // Optional here, because a person has none. Whether the level suits the computer flag is
    // settled in UnfinishedGame::problem.
    if (members.has(QStringLiteral("level")))
        player.level = members.text(QStringLiteral("level")).value_or(QString());
    const std::optional<QJsonObject> scores = members.object(QStringLiteral("scores"));
    // Has to come before scores is dereferenced: when "scores" is missing or of the wrong kind
    // there is no value in it, and this is where that returns.
    if (auto problem = members.problem())
        return problem;
    return readScores(*scores, player, number);
}

// Takes the single numbering of 0 to 12 that turns use, upper categories first. Category 8 is past
// the six upper ones, so it becomes lower entry 2, "fullHouse". The range is not checked, so -1
// must not get here.
QString categoryKey(int category)
{
    return QString::fromLatin1(
        category < UpperCategoryCount ? UpperKeys[category] : LowerKeys[category - UpperCategoryCount]);
}

// The inverse of categoryKey, found by trying each category in turn; -1 when no key matches.
int categoryOfKey(const QString &key)
{
    for (int category = 0; category < CategoryCount; ++category) {
        if (categoryKey(category) == key)
            return category;
    }
    return -1;
}

bool readFace(const QJsonValue &value, int &face)
{
    // toInt(0) gives 0 for a value with a fraction, so 3.5 becomes 0 and fails the comparison
    // below. A whole 9 passes, as only the kind is judged here; the range of 1 to 6 is for the
    // checks of the whole game.
    face = value.toInt(0);
    return value.isDouble() && value.toDouble() == face;
}

bool readHeld(const QJsonValue &value, bool &held)
{
    held = value.toBool();
    return value.isBool();
}

std::optional<QString> readTurn(const QJsonValue &value, UnfinishedTurn &turn, int number)
{
    const QString owner = QStringLiteral("turn %1").arg(number);
    if (!value.isObject())
        return QStringLiteral("%1 is not a set of named values").arg(owner);
    Members members(value.toObject(), owner);
    turn.player = members.number(QStringLiteral("player")).value_or(0);
    turn.round = members.number(QStringLiteral("round")).value_or(0);
    const std::optional<QJsonArray> rolls = members.list(QStringLiteral("rolls"));
    // Either key alone brings both reads, so a turn with a category but no score, or the reverse,
    // is reported as missing the other. With neither, the category stays -1: the turn is still
    // being played.
    if (members.has(QStringLiteral("category")) || members.has(QStringLiteral("score"))) {
        const QString key = members.text(QStringLiteral("category")).value_or(QString());
        turn.score = members.number(QStringLiteral("score")).value_or(0);
        turn.category = categoryOfKey(key);
        if (turn.category < 0 && !key.isEmpty())
            return QStringLiteral("%1 is scored in a category this version does not know").arg(owner);
    }
    // Guards the loop below, which dereferences rolls.
    if (auto problem = members.problem())
        return problem;
    for (const QJsonValue &entry : *rolls) {
        Members roll(entry.toObject(), QStringLiteral("a roll of %1").arg(owner));
        UnfinishedRoll kept;
        // The isObject() test stops the chain for an entry of another kind, which toObject() has
        // turned into an empty object. roll.problem() then adds the refusal of unknown keys in a
        // roll.
        const bool read = entry.isObject() && readFive(roll.list(QStringLiteral("held")), kept.held, readHeld)
            && readFive(roll.list(QStringLiteral("dice")), kept.dice, readFace);
        if (!read || roll.problem())
            return QStringLiteral("a roll of %1 is not five held flags and five whole numbers").arg(owner);
        turn.rolls.append(kept);
    }
    return std::nullopt;
}

// The turns against the game: a problem clause, or none.
std::optional<QString> turnsProblem(const UnfinishedGame &game)
{
    // One set of categories for each player, filled as the turns are gone through. It is indexed
    // by the player's number from 1, so entry 0 stays unused.
    std::vector<CategorySet> scored(game.players.size() + 1, 0);
    for (qsizetype t = 0; t < game.turns.size(); ++t) {
        const UnfinishedTurn &turn = game.turns[t];
        const QString owner = QStringLiteral("turn %1").arg(t + 1);
        // Comes before the player number is used as an index into players and scored.
        if (turn.player < 1 || turn.player > game.players.size())
            return outOfRange(owner + QStringLiteral("'s player"), turn.player, int(game.players.size()));
        if (turn.round < 1 || turn.round > game.round)
            return outOfRange(owner + QStringLiteral("'s round"), turn.round, game.round);
        if (turn.rolls.isEmpty() || turn.rolls.size() > RollsPerTurn)
            return outOfRange(owner + QStringLiteral("'s number of rolls"), int(turn.rolls.size()), RollsPerTurn);
        for (const UnfinishedRoll &roll : turn.rolls) {
            if (std::any_of(roll.dice.begin(), roll.dice.end(), [](int face) { return face < 1 || face > 6; }))
                return QStringLiteral("a die of %1 is not 1 to 6").arg(owner);
        }
        // The test above has made sure there is a first roll to look at. Nothing can be held for
        // it, because no dice have been thrown yet in the turn.
        if (std::count(turn.rolls[0].held.begin(), turn.rolls[0].held.end(), true) != 0)
            return QStringLiteral("%1 holds dice for its first roll").arg(owner);
        if (turn.category < 0) {
            if (t + 1 != game.turns.size())
                return QStringLiteral("%1 is not scored, and is not the last").arg(owner);
            continue;
        }
        const UnfinishedPlayer &player = game.players[turn.player - 1];
        const bool upper = turn.category < UpperCategoryCount;
        const int index = upper ? turn.category : turn.category - UpperCategoryCount;
        const bool used = upper ? player.upperUsed[index] : player.lowerUsed[index];
        const int score = upper ? player.upperScore[index] : player.lowerScore[index];
        CategorySet &taken = scored[turn.player];
        // The card must hold the same score in the same category, and no earlier turn of this
        // player may have used it: two turns of player 1 both scored in "chance" fail at the
        // second. The comparison runs from turns to card only, so a card may hold scores without
        // turns, as in a version 1 game.
        if (!used || score != turn.score || (taken & categoryBit(turn.category)) != 0)
            return QStringLiteral("%1 is not scored as player %2's card is").arg(owner).arg(turn.player);
        taken |= categoryBit(turn.category);
    }
    return std::nullopt;
}

} // namespace

UnfinishedGame UnfinishedGame::fromGameState(const GameState &state, const DiceFaces &dice)
{
    UnfinishedGame game;
    // Keeps the loop within 1 to MaxPlayers whatever the state holds. Players are numbered from 1
    // in the state and from 0 in the list, so the order carries over with a shift of one.
    const int count = std::clamp(state.PlayerCount, 0, MaxPlayers);
    for (int p = 1; p <= count; ++p) {
        const PlayerRecord &record = state.Players[p];
        UnfinishedPlayer player;
        player.name = record.Name;
        player.computer = record.Computer;
        for (int i = 0; i < UpperCategoryCount; ++i) {
            player.upperScore[i] = record.UpperScore[i];
            player.upperUsed[i] = record.UpperUsed[i] != 0;
        }
        for (int i = 0; i < LowerCategoryCount; ++i) {
            player.lowerScore[i] = record.LowerScore[i];
            player.lowerUsed[i] = record.LowerUsed[i] != 0;
        }
        game.players.append(player);
    }
    game.round = state.RoundNumber;
    game.currentPlayer = state.CurrentPlayer;
    // With three rolls a turn, a state whose roll number is 4 is kept as 3, which problem()
    // accepts.
    game.rollNumber = std::min(state.RollNumber, RollsPerTurn);
    game.dice = dice;
    for (int i = 0; i < DiceCount; ++i)
        game.held[i] = state.Held[i] != 0;
    return game;
}

void UnfinishedGame::toGameState(GameState &state) const
{
    // Cleared first, so that places past the new player count hold nothing of an earlier game.
    state.Players = {};
    state.PlayerCount = int(std::min<qsizetype>(players.size(), MaxPlayers));
    for (int p = 1; p <= state.PlayerCount; ++p) {
        const UnfinishedPlayer &player = players[p - 1];
        PlayerRecord &record = state.Players[p];
        record.Name = player.name;
        record.Computer = player.computer;
        for (int i = 0; i < UpperCategoryCount; ++i) {
            record.UpperScore[i] = player.upperScore[i];
            record.UpperUsed[i] = player.upperUsed[i] ? 1 : 0;
        }
        for (int i = 0; i < LowerCategoryCount; ++i) {
            record.LowerScore[i] = player.lowerScore[i];
            record.LowerUsed[i] = player.lowerUsed[i] ? 1 : 0;
        }
        // Totals are not kept in the game, so they are worked out here, once all the boxes of the
        // record are filled.
        record.Total = int(cardTotals(record).grand);
    }
    state.CurrentPlayer = currentPlayer;
    state.RoundNumber = round;
    state.RollNumber = rollNumber;
    state.Held = {};
    for (int i = 0; i < DiceCount; ++i)
        state.Held[i] = held[i] ? 1 : 0;
    state.Potential = {};
    state.ViewOnly = 0;
    state.AbandonGame = 0;
}

bool UnfinishedGame::turnScored() const
{
    if (currentPlayer < 1 || currentPlayer > players.size())
        return false;
    const UnfinishedPlayer &player = players[currentPlayer - 1];
    const int used = int(std::count(player.upperUsed.begin(), player.upperUsed.end(), true)
        + std::count(player.lowerUsed.begin(), player.lowerUsed.end(), true));
    // One category is scored in each round, so in round 7 a card with 7 used categories has had
    // its turn and one with 6 has not. This holds for a game that problem() accepts.
    return used == round;
}

std::optional<QString> UnfinishedGame::problem(const QStringList &levels) const
{
    const int count = int(players.size());
    // The order of the tests matters: the player count and the round are settled first, because
    // the tests after them measure against both.
    if (count < 1 || count > MaxPlayers)
        return QStringLiteral("it has %1 players, not 1 to %2").arg(count).arg(MaxPlayers);
    if (round < 1 || round > RoundsPerGame)
        return outOfRange(QStringLiteral("its round"), round, RoundsPerGame);
    if (currentPlayer < 1 || currentPlayer > count)
        return outOfRange(QStringLiteral("its current player"), currentPlayer, count);
    if (rollNumber < 1 || rollNumber > RollsPerTurn)
        return outOfRange(QStringLiteral("its roll number"), rollNumber, RollsPerTurn);
    for (int i = 0; i < DiceCount; ++i) {
        if (dice[i] < 1 || dice[i] > 6)
            return QStringLiteral("die %1 shows %2, not 1 to 6").arg(i + 1).arg(dice[i]);
    }
    for (int p = 1; p <= count; ++p) {
        const UnfinishedPlayer &player = players[p - 1];
        if (player.computer && player.level.isEmpty())
            return QStringLiteral("player %1 is a computer without a level").arg(p);
        // An empty list of levels skips this test, so a caller that does not know the levels can
        // still have the rest of the game judged.
        if (player.computer && !levels.isEmpty() && !levels.contains(player.level))
            return QStringLiteral("player %1 plays at a level this version does not know").arg(p);
        if (!player.computer && !player.level.isEmpty())
            return QStringLiteral("player %1 has a level but is not a computer").arg(p);
        // Players take their turns in order, so those before the current one have scored this
        // round and those after have not. For the current one, -1 leaves both open.
        const int scoredThisRound = p < currentPlayer ? 1 : p > currentPlayer ? 0 : -1;
        if (auto problem = cardProblem(player, p, round, scoredThisRound))
            return problem;
    }
    if (!QDir::isAbsolutePath(highScoreFolder))
        return QStringLiteral("its high score folder is not a full path");
    // Runs after the cards have passed, since it compares each scored turn with them.
    if (auto problem = turnsProblem(*this))
        return problem;
    // HighestTotal comes to 375: 105 for the upper categories (five dice times 1 + 2 + 3 + 4 + 5 +
    // 6), 35 for the bonus and 235 for the lower ones.
    if (highScore && (highScore->score < 0 || highScore->score > HighestTotal || highScore->equalBefore < 0))
        return QStringLiteral("its high score is out of range");
    return std::nullopt;
}

QByteArray UnfinishedGame::toJson() const
{
    QJsonArray playerList;
    for (const UnfinishedPlayer &player : players) {
        QJsonObject scores;
        for (int i = 0; i < UpperCategoryCount; ++i) {
            // Only used categories are written, so a scored 0 appears as a key with 0 and an open
            // category does not appear. readScores tells them apart by the key alone.
            if (player.upperUsed[i])
                scores.insert(QString::fromLatin1(UpperKeys[i]), player.upperScore[i]);
        }
        for (int i = 0; i < LowerCategoryCount; ++i) {
            if (player.lowerUsed[i])
                scores.insert(QString::fromLatin1(LowerKeys[i]), player.lowerScore[i]);
        }
        QJsonObject entry { { QStringLiteral("name"), player.name }, { QStringLiteral("computer"), player.computer },
            { QStringLiteral("scores"), scores } };
        // Left out for a person, even if one has a level set in memory.
        if (player.computer)
            entry.insert(QStringLiteral("level"), player.level);
        playerList.append(entry);
    }
    QJsonArray diceList;
    QJsonArray heldList;
    for (int i = 0; i < DiceCount; ++i) {
        diceList.append(dice[i]);
        heldList.append(held[i]);
    }
    QJsonObject root {
        { QStringLiteral("format"), FormatName },
        { QStringLiteral("version"), UnfinishedGameVersion },
        { QStringLiteral("highScoreFolder"), highScoreFolder },
        { QStringLiteral("coach"), coach },
        { QStringLiteral("round"), round },
        { QStringLiteral("currentPlayer"), currentPlayer },
        { QStringLiteral("rollNumber"), rollNumber },
        { QStringLiteral("dice"), diceList },
        { QStringLiteral("held"), heldList },
        { QStringLiteral("players"), playerList },
    };
    QJsonArray turnList;
    for (const UnfinishedTurn &turn : turns) {
        QJsonArray rolls;
        for (const UnfinishedRoll &roll : turn.rolls) {
            QJsonArray held;
            QJsonArray dice;
            for (int i = 0; i < DiceCount; ++i) {
                held.append(roll.held[i]);
                dice.append(roll.dice[i]);
            }
            rolls.append(QJsonObject { { QStringLiteral("held"), held }, { QStringLiteral("dice"), dice } });
        }
        QJsonObject entry { { QStringLiteral("player"), turn.player }, { QStringLiteral("round"), turn.round },
            { QStringLiteral("rolls"), rolls } };
        // An unscored turn gets neither key. The test also keeps -1 away from categoryKey.
        if (turn.category >= 0) {
            entry.insert(QStringLiteral("category"), categoryKey(turn.category));
            entry.insert(QStringLiteral("score"), turn.score);
        }
        turnList.append(entry);
    }
    // Written even when there are no turns, because the reader requires the list in a version 2
    // file.
    root.insert(QStringLiteral("turns"), turnList);
    if (highScore) {
        root.insert(QStringLiteral("highScore"),
            QJsonObject { { QStringLiteral("score"), highScore->score }, { QStringLiteral("name"), highScore->name },
                { QStringLiteral("equalBefore"), highScore->equalBefore } });
    }
    // The marks are escaped only after the JSON is made. An escape put into a name beforehand
    // would have its backslash escaped in turn and be read back as plain characters.
    return escapeByteOrderMarks(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

UnfinishedGameReading readUnfinishedGame(const QByteArray &bytes, const QStringList &levels)
{
    const auto failure = [](const QString &problem) { return UnfinishedGameReading { std::nullopt, problem }; };

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Empty or cut-off bytes fail to parse, and a list at the top level parses but is no object.
    // All end in the same answer.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return failure(QStringLiteral("it is damaged"));
    Members members(document.object(), QStringLiteral("the file"));
    // A missing or non-text format gives no value, which also counts as unequal.
    if (members.text(QStringLiteral("format")) != FormatName)
        return failure(QStringLiteral("it is not a Kobrisk game"));
    // Taken as a plain value so that a version of any other kind, such as a text, is answered as
    // another version too. It is settled before the other members, so a file with keys added later
    // is not blamed for an unknown key.
    const QJsonValue version = members.take(QStringLiteral("version"));
    if (version != QJsonValue(UnfinishedGameVersion) && version != QJsonValue(1))
        return failure(QStringLiteral("it was kept by another version of Kobrisk"));

    UnfinishedGame game;
    // The fallback values from here on never reach the caller as a game, because members.problem()
    // below refuses the file if one of these reads failed.
    game.highScoreFolder = members.text(QStringLiteral("highScoreFolder")).value_or(QString());
    game.coach = members.flag(QStringLiteral("coach")).value_or(false);
    game.round = members.number(QStringLiteral("round")).value_or(0);
    game.currentPlayer = members.number(QStringLiteral("currentPlayer")).value_or(0);
    game.rollNumber = members.number(QStringLiteral("rollNumber")).value_or(0);
    const bool diceRead = readFive(members.list(QStringLiteral("dice")), game.dice, readFace);
    const bool heldRead = readFive(members.list(QStringLiteral("held")), game.held, readHeld);
    const std::optional<QJsonArray> playerList = members.list(QStringLiteral("players"));
    std::optional<QJsonArray> turnList;
    // For version 1 neither "turns" nor "highScore" is taken, so either key in such a file is
    // reported as unknown.
    if (version != QJsonValue(1))
        turnList = members.list(QStringLiteral("turns"));
    if (version != QJsonValue(1) && members.has(QStringLiteral("highScore"))) {
        if (const std::optional<QJsonObject> entry = members.object(QStringLiteral("highScore"))) {
            Members fields(*entry, QStringLiteral("the high score"));
            KeptHighScore kept;
            kept.score = fields.number(QStringLiteral("score")).value_or(0);
            kept.name = fields.text(QStringLiteral("name")).value_or(QString());
            kept.equalBefore = fields.number(QStringLiteral("equalBefore")).value_or(0);
            if (auto problem = fields.problem())
                return failure(*problem);
            game.highScore = kept;
        }
    }
    // Placed after the last read of the top object, and before playerList is dereferenced, which
    // has a value only if its read went well. It also comes before the two tests below, so a
    // missing "dice" is told as missing.
    if (auto problem = members.problem())
        return failure(*problem);
    if (!diceRead)
        return failure(QStringLiteral("\"dice\" of the file is not five whole numbers"));
    if (!heldRead)
        return failure(QStringLiteral("\"held\" of the file is not five times true or false"));
    // Stops an overlong list before its entries are read. An empty one passes here and is refused
    // by game.problem().
    if (playerList->size() > MaxPlayers)
        return failure(QStringLiteral("it has %1 players, not 1 to %2").arg(playerList->size()).arg(MaxPlayers));
    for (qsizetype p = 0; p < playerList->size(); ++p) {
        UnfinishedPlayer player;
        if (auto problem = readPlayer(playerList->at(p), player, int(p + 1)))
            return failure(*problem);
        game.players.append(player);
    }
    // Without a turn list, as for version 1, the loop does not run and the game keeps no turns.
    for (qsizetype t = 0; turnList && t < turnList->size(); ++t) {
        UnfinishedTurn turn;
        if (auto problem = readTurn(turnList->at(t), turn, int(t + 1)))
            return failure(*problem);
        game.turns.append(turn);
    }
    // Up to here each value has mostly been judged for its kind alone. This measures the values
    // against one another, once players and turns are all in place.
    if (auto problem = game.problem(levels))
        return failure(*problem);
    return { game, QString() };
}

QString unfinishedGameQuestion(const UnfinishedGame &game)
{
    QString names;
    const qsizetype count = game.players.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The last name is joined with "and", those before it with a comma: "Ann", "Ann and Bo",
        // "Ann, Bo and Computer 1".
        if (i > 0)
            names += i == count - 1 ? QStringLiteral(" and ") : QStringLiteral(", ");
        names += game.players[i].name;
    }
    // Names and round go in through one arg() call. With two calls in a row, a player named "%2"
    // would have the round number put into the name.
    return QStringLiteral("A game of %1 was interrupted in round %2. Continue it?")
        .arg(names, QString::number(game.round));
}
