/*
 * Checks how an interrupted game is kept: GameState to UnfinishedGame, to JSON on disk and back,
 * and the store's steps of finding, claiming, writing, setting aside and discarding. The helpers
 * build games whose cards fit their round, since reading refuses others, and then change a single
 * value to see it refused. Tests work in a temporary folder made anew by init, and the store's own
 * folder below it does not exist until a write or the test makes it. Process limits, kills and
 * special disks are confined to child processes, which report back as bytes.
 */
#include "core/keep/unfinishedgamestore.h"

#include "core/io/fileio.h"
#include "childprocess.h"
#include "faultydisk.h"
#include "core/rules/gamestate.h"
#include "core/rules/numbertext.h"
#include "core/rules/rollanalysis.h"
#include "core/rules/scoring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One seat of a game: who plays it.
struct Seat
{
    QString name;
    QString level; // empty for a person
};

using Seats = QList<Seat>;
using Held = std::array<bool, DiceCount>;

// The state play leaves: the players before the current one have had `round` turns, the
// others one fewer, and the current player one more when scored. Every turn scores random
// dice in a category chosen by the seat, as the score card does.
GameState played(const Seats &seats, int round, int current, bool scored, int rollNumber, const Held &held)
{
    GameState state;
    state.PlayerCount = int(seats.size());
    // Seeded from the arguments, so a row gets the same dice on every run: round 7 with current
    // player 2 gives seed 702.
    QRandomGenerator random(round * 100 + current);
    for (int p = 1; p <= state.PlayerCount; ++p) {
        PlayerRecord &record = state.Players[p];
        record.Name = seats[p - 1].name;
        record.Computer = !seats[p - 1].level.isEmpty();
        // In round 7 with player 2 current and not scored, player 1 has had 6 + 1 = 7 turns, and
        // players 2 and 3 have had 6. With scored set, player 2 has 7 as well.
        const int turns = round - 1 + (p < current || (p == current && scored) ? 1 : 0);
        for (int turn = 0; turn < turns; ++turn) {
            DiceFaces dice;
            // The upper bound is exclusive, so this gives 1 to 6.
            for (int &die : dice)
                die = random.bounded(1, 7);
            PotentialScores potential;
            analyzeDice(dice, potential);
            // Steps of 5 through 13 categories meet each one once in 13 turns, as 5 and 13 share
            // no factor, so no category is scored twice. Player 1 takes 1, 6, 11, 3, 8, 0 and so
            // on; adding p gives the players different cards in the same round.
            const int category = (turn * 5 + p) % RoundsPerGame;
            // Numbers from UpperCategoryCount on belong to the lower section and are shifted down:
            // with six upper categories, 8 becomes lower category 2, the full house.
            scoreCategory(record,
                category < UpperCategoryCount ? Category { Section::Upper, category }
                                              : Category { Section::Lower, category - UpperCategoryCount },
                potential);
            // The total is not part of the file, so roundTrip can compare this one with the total
            // that toGameState works out from the scores.
            record.Total = roundToInteger(cardTotals(record).grand);
        }
    }
    state.RoundNumber = round;
    state.CurrentPlayer = current;
    state.RollNumber = rollNumber;
    // GameState has one more entry in Held than there are dice; the last one keeps its initial
    // value.
    for (int i = 0; i < DiceCount; ++i)
        state.Held[i] = held[i] ? 1 : 0;
    return state;
}

// A GameState knows that a player is a computer but not its level, nor the high score folder, so
// both are added after the conversion. Without the level, a computer player would make the game
// invalid.
UnfinishedGame gameOf(const GameState &state, const Seats &seats, const DiceFaces &dice, const QString &folder)
{
    UnfinishedGame game = UnfinishedGame::fromGameState(state, dice);
    for (qsizetype i = 0; i < seats.size(); ++i)
        game.players[i].level = seats[i].level;
    game.highScoreFolder = folder;
    return game;
}

// Ann, Bo and Computer 1 in round 7, Bo rolling for the second time.
UnfinishedGame sampleGame(const QString &folder)
{
    // Many tests count on this position: Ann has seven scores, and Bo and Computer 1 have six
    // each. Bo holds the first and third dice, the two threes of 3 1 3 6 2.
    const Seats seats { { QStringLiteral("Ann"), {} }, { QStringLiteral("Bo"), {} },
        { QStringLiteral("Computer 1"), QStringLiteral("casual") } };
    return gameOf(played(seats, 7, 2, false, 2, { true, false, true, false, false }), seats, { 3, 1, 3, 6, 2 }, folder);
}

// Names as people type them, and some they might not.
QString oddName(int kind)
{
    switch (kind) {
    case 0:
        return QString();
    case 1:
        // Begins with U+FEFF, which a text reader may take for a byte order mark and drop.
        return QString(QChar(0xFEFF)) + QStringLiteral("Ann");
    case 2:
        // Quotes and backslashes need escaping in JSON, the Hebrew letters run from right to left,
        // and the last character lies outside the 16-bit range, so it takes two QChars and four
        // bytes of UTF-8.
        return QStringLiteral("Zoë \"Z\" \\ O'Neil\t/ \u05E9\u05DC\u05D5\u05DD \U0001F3B2");
    case 3:
        // Half a surrogate pair at each end. UTF-8 has no form for these, yet roundTrip expects
        // both valid UTF-8 in the file and the same name back.
        return QString(QChar(0xD800)) + QStringLiteral("lone") + QString(QChar(0xDC01));
    case 4:
        // The NUL in the middle would cut the name short in any step that handles it as a C
        // string.
        return QStringLiteral("line\nbreak") + QChar(0) + QStringLiteral("nul\u2028\u200F");
    case 5:
        // As long as a QLineEdit allows by default; in UTF-8 each of these characters takes two
        // bytes, 65534 in all.
        return QString(32767, QChar(u'\u00E9'));
    case 6:
        // Trimming would lose the outer spaces, and Unicode normalization would join the e with
        // its first accent; either would change the name.
        return QStringLiteral("  ") + QStringLiteral("e\u0301\u0301\u0301 ");
    default:
        return QStringLiteral("Player %1").arg(kind);
    }
}

// WriteOnly empties a file that is already there, so the bytes given are all it holds afterwards.
void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    // A text of its own for a file that cannot be opened, so that a missing file does not compare
    // equal to an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(unreadable)");
    return file.readAll();
}

// The permission bits with setuid, setgid and sticky, without the file type. A path that cannot be
// examined gives -1, which equals no mode.
int modeOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// The value at a path of keys and indices ("players/1/scores/twos") replaced, or removed
// when value is undefined.
QJsonValue edited(const QJsonValue &at, QStringList path, const QJsonValue &value)
{
    // The end of the path: the value takes the place of what was here. JSON values are copies, so
    // each level changes its own copy and returns it for the level above to store.
    if (path.isEmpty())
        return value;
    const QString step = path.takeFirst();
    if (at.isArray()) {
        QJsonArray array = at.toArray();
        const int index = step.toInt();
        // Removal has to happen in the container, one step before the path runs out. Taking
        // "dice/4" out leaves a list of four, not five with a hole.
        if (value.isUndefined() && path.isEmpty())
            array.removeAt(index);
        else
            array[index] = edited(array[index], path, value);
        return array;
    }
    QJsonObject object = at.toObject();
    // A key that is not there yet is added by the assignment below, which is how a row can put in
    // an unknown key or one more score.
    if (value.isUndefined() && path.isEmpty())
        object.remove(step);
    else
        object[step] = edited(object[step], path, value);
    return object;
}

// Expects json to hold an object. The result is written out anew, so only its values can be
// compared with the input, not its layout.
QByteArray editedJson(const QByteArray &json, const QString &path, const QJsonValue &value)
{
    const QJsonValue root = edited(QJsonDocument::fromJson(json).object(), path.split(u'/'), value);
    return QJsonDocument(root.toObject()).toJson();
}

} // namespace

class TestUnfinishedGame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void readsTheDocumentedFormat();
    void rollingOverIsKeptAsTheLastRoll();
    void badContent_data();
    void badContent();

    void defaultFolder_data();
    void defaultFolder();
    void writeMakesPrivateFolders();
    void writeFailuresAreSaid_data();
    void writeFailuresAreSaid();
    void writeThatFailsLeavesTheOldFile();

    void unusableFileIsSetAside_data();
    void unusableFileIsSetAside();
    void unreadableFileIsSetAside();
    void setAsideReplacesAnOlderOne();
    void setAsideThatCannotBeDoneIsSaid();

    void firstClaimOwnsTheGame();
    void killedCopysGameIsOffered();
    void claimFailsWhenTheGameChanged();
    void discardRemovesTheGame();
    void lockThatCannotBeMade_data();
    void lockThatCannotBeMade();
    void strayFileOfAStoppedWriteGoes();

    void turns_data();
    void turns();

    void question_data();
    void question();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The store's folder, two levels below the temporary one. Its parent is missing too, so a
    // first write has to make both; tests that place files there themselves call mkpath first.
    QString m_state;
};

void TestUnfinishedGame::init()
{
    // A new folder for every row, as init runs before each one. Data functions run before init, so
    // they cannot use m_dir or m_state.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_state = m_dir->filePath(QStringLiteral("state/kobrisk"));
}

void TestUnfinishedGame::cleanup()
{
    // Anything a test made unreadable must not stop the folder's removal.
    QCOMPARE(chmod(QFile::encodeName(m_dir->path()).constData(), 0700), 0);
    m_dir.reset();
}

// The rows cover both ends of a game, turns before and after scoring, one to ten players, and a
// person or a computer as the current player.
void TestUnfinishedGame::roundTrip_data()
{
    QTest::addColumn<Seats>("seats");
    QTest::addColumn<int>("round");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("scored");
    QTest::addColumn<int>("rollNumber");
    QTest::addColumn<DiceFaces>("dice");
    QTest::addColumn<Held>("held");
    QTest::addColumn<bool>("coach");

    const Seats three { { QStringLiteral("Ann"), {} }, { QStringLiteral("Bo"), {} },
        { QStringLiteral("Computer 1"), QStringLiteral("strong") } };
    // Ten is the most players a game can have: seats 1 to 7 get the odd names and seats 8 to 10
    // are computers.
    Seats ten;
    for (int i = 0; i < 7; ++i)
        ten.append({ oddName(i), {} });
    ten.append({ QStringLiteral("Computer 1"), QStringLiteral("beginner") });
    ten.append({ QStringLiteral("Computer 2"), QStringLiteral("best") });
    ten.append({ QStringLiteral("Computer 3"), QStringLiteral("casual") });

    QTest::newRow("first roll of round 1") << Seats { { QStringLiteral("Ann"), {} } } << 1 << 1 << false << 1
                                           << DiceFaces { 1, 2, 3, 4, 5 } << Held {} << false;
    QTest::newRow("held third roll") << three << 5 << 2 << false << 3 << DiceFaces { 6, 6, 2, 6, 1 }
                                     << Held { true, true, false, true, false } << true;
    // Player 3 is the last of the round and has scored, so all three cards hold eight scores
    // although the round number is still 8.
    QTest::newRow("after the last category of a round") << three << 8 << 3 << true << 2 << DiceFaces { 5, 5, 5, 5, 5 }
                                                        << Held { true, true, true, true, true } << false;
    // All 39 categories are filled. The game is over but for its ending, and is still valid to
    // keep.
    QTest::newRow("after the last category of the game")
        << three << 13 << 3 << true << 1 << DiceFaces { 2, 3, 4, 5, 6 } << Held {} << false;
    QTest::newRow("ten players with computers and long odd names")
        << ten << 10 << 9 << false << 2 << DiceFaces { 4, 4, 1, 1, 4 } << Held { false, true, false, true, false }
        << true;
    QTest::newRow("ten players, the last scored in round 12")
        << ten << 12 << 10 << true << 3 << DiceFaces { 1, 1, 1, 1, 2 } << Held {} << false;
}

// Follows one game all the way: played state, UnfinishedGame, file, find, and back into a
// GameState. The stores are temporaries that end with their statement, so the writing one no
// longer owns the game when the reading one looks.
void TestUnfinishedGame::roundTrip()
{
    QFETCH(Seats, seats);
    QFETCH(int, round);
    QFETCH(int, current);
    QFETCH(bool, scored);
    QFETCH(int, rollNumber);
    QFETCH(DiceFaces, dice);
    QFETCH(Held, held);
    QFETCH(bool, coach);

    const GameState state = played(seats, round, current, scored, rollNumber, held);
    UnfinishedGame game = gameOf(state, seats, dice, m_dir->path());
    game.coach = coach;
    // An absent problem becomes an empty text, so a failure prints the message itself. The same
    // idiom is used for the results of write and discard.
    QCOMPARE(game.problem().value_or(QString()), QString());
    // Whether the turn is scored has no key in the file; it follows from the number of scores on
    // the current player's card and the round.
    QCOMPARE(game.turnScored(), scored);

    // Through the file, as the next start reads it.
    // Written by a copy that then ended without a word.
    QCOMPARE(UnfinishedGameStore(m_state).write(game).value_or(QString()), QString());
    const QByteArray bytes = fileBytes(m_state + u'/' + UnfinishedGameFileName);
    QVERIFY(QJsonDocument::fromJson(bytes).isObject());
    // Decoding replaces bytes that are not UTF-8, so getting the same bytes back shows that the
    // file is valid UTF-8.
    QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
    const InterruptedGame found = UnfinishedGameStore(m_state).find();
    QCOMPARE(found.notice, QString());
    QVERIFY(found.game);
    QVERIFY(*found.game == game);
    // Already part of the comparison above, but a failure here prints the two names.
    for (qsizetype i = 0; i < seats.size(); ++i)
        QCOMPARE(found.game->players[i].name, seats[i].name);

    // Back into the game state: what play left, totals included.
    GameState back;
    // Leftovers of another game, set on purpose: toGameState has to clear what the file does not
    // hold, as the last two checks expect.
    back.Potential.UpperValue[0] = 3;
    back.AbandonGame = 1;
    found.game->toGameState(back);
    QCOMPARE(back.PlayerCount, state.PlayerCount);
    // Runs from 0 through MaxPlayers, so record 0 and the places behind the last player are
    // compared as well and must be as empty as in the played state.
    for (int p = 0; p <= MaxPlayers; ++p) {
        const PlayerRecord &was = state.Players[p];
        const PlayerRecord &is = back.Players[p];
        QCOMPARE(is.Name, was.Name);
        QCOMPARE(is.UpperScore, was.UpperScore);
        QCOMPARE(is.LowerScore, was.LowerScore);
        QCOMPARE(is.UpperUsed, was.UpperUsed);
        QCOMPARE(is.LowerUsed, was.LowerUsed);
        QCOMPARE(is.Total, was.Total);
        QCOMPARE(is.Computer, was.Computer);
    }
    QCOMPARE(back.CurrentPlayer, current);
    QCOMPARE(back.RoundNumber, round);
    QCOMPARE(back.RollNumber, rollNumber);
    QCOMPARE(back.Held, state.Held);
    QCOMPARE(back.Potential.UpperValue, PotentialScores {}.UpperValue);
    QCOMPARE(back.AbandonGame, 0);
}

// The format as documented reads: files kept by this version stay readable.
void TestUnfinishedGame::readsTheDocumentedFormat()
{
    // The cards fit the position: in round 2 with player 2 current, Ann has had two turns and
    // Computer 1 one. %1 becomes the temporary folder because the high score folder must be a full
    // path.
    const QByteArray json = QStringLiteral(R"({
        "format": "Kobrisk unfinished game",
        "version": 1,
        "highScoreFolder": "%1",
        "coach": true,
        "round": 2,
        "currentPlayer": 2,
        "rollNumber": 2,
        "dice": [3, 3, 5, 1, 6],
        "held": [true, true, false, false, false],
        "players": [
            { "name": "Ann", "computer": false, "scores": { "ones": 3, "fullHouse": 25 } },
            { "name": "Computer 1", "computer": true, "level": "casual", "scores": { "chance": 22 } }
        ]
    })")
                                .arg(m_dir->path())
                                .toUtf8();
    const UnfinishedGameReading reading = readUnfinishedGame(json);
    QCOMPARE(reading.problem, QString());
    QVERIFY(reading.game);
    const UnfinishedGame &game = *reading.game;
    QCOMPARE(game.players.size(), 2);
    QCOMPARE(game.players[0].name, QStringLiteral("Ann"));
    QCOMPARE(game.players[0].computer, false);
    QCOMPARE(game.players[0].upperScore, (std::array<int, 6> { 3, 0, 0, 0, 0, 0 }));
    // A category counts as used because its key is present. Keys left out give a score of 0 and an
    // unused category, which differs from a category scored with 0.
    QCOMPARE(game.players[0].upperUsed, (std::array<bool, 6> { true, false, false, false, false, false }));
    QCOMPARE(game.players[0].lowerScore[FullHouse], 25);
    QCOMPARE(game.players[0].lowerUsed, (std::array<bool, 7> { false, false, true, false, false, false, false }));
    QCOMPARE(game.players[1].level, QStringLiteral("casual"));
    QCOMPARE(game.players[1].lowerScore[Chance], 22);
    QCOMPARE(game.round, 2);
    QCOMPARE(game.currentPlayer, 2);
    QCOMPARE(game.rollNumber, 2);
    QCOMPARE(game.dice, (DiceFaces { 3, 3, 5, 1, 6 }));
    QCOMPARE(game.held, (Held { true, true, false, false, false }));
    QCOMPARE(game.coach, true);
    QCOMPARE(game.highScoreFolder, m_dir->path());
    // Computer 1 has one score in round 2, so its second turn is still open.
    QCOMPARE(game.turnScored(), false);
    // What toJson writes must mean the same as the text above, even where the two are not the same
    // bytes.
    QVERIFY(readUnfinishedGame(game.toJson()).game == game);
}

// After the third roll the roll window raises the roll number past the last roll.
void TestUnfinishedGame::rollingOverIsKeptAsTheLastRoll()
{
    // One past the last roll is 4, a number that reading refuses, so fromGameState has to bring it
    // back to 3.
    GameState state = played({ { QStringLiteral("Ann"), {} } }, 3, 1, true, RollsPerTurn + 1, {});
    UnfinishedGame game = UnfinishedGame::fromGameState(state, { 2, 2, 2, 3, 3 });
    QCOMPARE(game.rollNumber, RollsPerTurn);
    QVERIFY(game.turnScored());
}

// Each row gives the JSON, the levels the reader is told of, and the exact message expected; an
// empty message means that the game is read. Positions in a path count from 0 while messages count
// from 1, so "dice/2" is reported as die 3.
void TestUnfinishedGame::badContent_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QString>("problem");

    // The root folder is a full path on any system this runs on, and the temporary folder does not
    // exist yet when the rows are made.
    const QByteArray good = sampleGame(QStringLiteral("/")).toJson();
    // The unchanged game must be readable, or the rows below would be refused for something other
    // than their own change.
    QVERIFY(readUnfinishedGame(good).game);
    const auto row = [&](const char *name, const QString &path, const QJsonValue &value, const QString &problem) {
        QTest::newRow(name) << editedJson(good, path, value) << QStringList() << problem;
    };
    // An undefined value tells editedJson to remove the key instead of replacing its value.
    const QJsonValue removed(QJsonValue::Undefined);

    QTest::newRow("truncated") << good.left(good.size() / 2) << QStringList() << QStringLiteral("it is damaged");
    QTest::newRow("empty") << QByteArray() << QStringList() << QStringLiteral("it is damaged");
    QTest::newRow("a list") << QByteArray("[1, 2]") << QStringList() << QStringLiteral("it is damaged");
    // The byte 0xFF does not occur in UTF-8, so the text cannot be decoded, though its JSON
    // structure is whole.
    QTest::newRow("not UTF-8") << QByteArray(good).replace("Ann", "A\xffn") << QStringList()
                               << QStringLiteral("it is damaged");
    QTest::newRow("trailing bytes") << good + "}" << QStringList() << QStringLiteral("it is damaged");
    row("other format", QStringLiteral("format"), QStringLiteral("Other game"),
        QStringLiteral("it is not a Kobrisk game"));
    row("no format", QStringLiteral("format"), removed, QStringLiteral("it is not a Kobrisk game"));
    row("version 3", QStringLiteral("version"), 3, QStringLiteral("it was kept by another version of Kobrisk"));
    row("version 0", QStringLiteral("version"), 0, QStringLiteral("it was kept by another version of Kobrisk"));
    row("version as text", QStringLiteral("version"), QStringLiteral("1"),
        QStringLiteral("it was kept by another version of Kobrisk"));
    row("no version", QStringLiteral("version"), removed, QStringLiteral("it was kept by another version of Kobrisk"));
    const QJsonObject entry { { QStringLiteral("score"), 195 }, { QStringLiteral("name"), QStringLiteral("Ann") },
        { QStringLiteral("equalBefore"), 0 } };
    // The high score came after version 1, so the key that the present version reads is an unknown
    // key in a file that says 1.
    QTest::newRow("a high score in version 1")
        << editedJson(editedJson(good, QStringLiteral("version"), 1), QStringLiteral("highScore"), entry)
        << QStringList() << QStringLiteral("\"highScore\" of the file is not known to this version");
    const QByteArray recording = editedJson(good, QStringLiteral("highScore"), entry);
    // Shows that the added high score is accepted and read as given, so the following rows fail
    // for what they change in it.
    QVERIFY(readUnfinishedGame(recording).game->highScore == (KeptHighScore { 195, QStringLiteral("Ann"), 0 }));
    QTest::newRow("a high score without its name")
        << editedJson(recording, QStringLiteral("highScore/name"), removed) << QStringList()
        << QStringLiteral("\"name\" of the high score is missing or not a text");
    QTest::newRow("a high score below 0") << editedJson(recording, QStringLiteral("highScore/score"), -1)
                                          << QStringList() << QStringLiteral("its high score is out of range");
    QTest::newRow("a high score counted below 0")
        << editedJson(recording, QStringLiteral("highScore/equalBefore"), -1) << QStringList()
        << QStringLiteral("its high score is out of range");
    row("round 0", QStringLiteral("round"), 0, QStringLiteral("its round is 0, not 1 to 13"));
    row("round 14", QStringLiteral("round"), 14, QStringLiteral("its round is 14, not 1 to 13"));
    row("round 7.5", QStringLiteral("round"), 7.5,
        QStringLiteral("\"round\" of the file is missing or not a whole number"));
    // Far beyond what an int can hold: it must be refused as a number before any conversion could
    // turn it into some round.
    row("round huge", QStringLiteral("round"), 1e300,
        QStringLiteral("\"round\" of the file is missing or not a whole number"));
    row("round as text", QStringLiteral("round"), QStringLiteral("7"),
        QStringLiteral("\"round\" of the file is missing or not a whole number"));
    row("no round", QStringLiteral("round"), removed,
        QStringLiteral("\"round\" of the file is missing or not a whole number"));
    row("current player 0", QStringLiteral("currentPlayer"), 0, QStringLiteral("its current player is 0, not 1 to 3"));
    // The limit is the number of players in this game, three, not the ten a game may have.
    row("current player past the last", QStringLiteral("currentPlayer"), 4,
        QStringLiteral("its current player is 4, not 1 to 3"));
    row("roll 0", QStringLiteral("rollNumber"), 0, QStringLiteral("its roll number is 0, not 1 to 3"));
    row("roll 4", QStringLiteral("rollNumber"), 4, QStringLiteral("its roll number is 4, not 1 to 3"));
    row("die 0", QStringLiteral("dice/2"), 0, QStringLiteral("die 3 shows 0, not 1 to 6"));
    row("die 7", QStringLiteral("dice/4"), 7, QStringLiteral("die 5 shows 7, not 1 to 6"));
    row("die 2.5", QStringLiteral("dice/0"), 2.5, QStringLiteral("\"dice\" of the file is not five whole numbers"));
    row("four dice", QStringLiteral("dice/4"), removed,
        QStringLiteral("\"dice\" of the file is not five whole numbers"));
    row("held as a number", QStringLiteral("held/1"), 1,
        QStringLiteral("\"held\" of the file is not five times true or false"));
    row("coach as text", QStringLiteral("coach"), QStringLiteral("no"),
        QStringLiteral("\"coach\" of the file is missing or not true or false"));
    row("no players", QStringLiteral("players"), QJsonArray(), QStringLiteral("it has 0 players, not 1 to 10"));
    // Each of the eleven is a complete person with an empty card, so their number is the first
    // thing to be refused.
    QJsonArray eleven;
    for (int i = 0; i < 11; ++i)
        eleven.append(QJsonObject { { "name", "P" }, { "computer", false }, { "scores", QJsonObject() } });
    row("eleven players", QStringLiteral("players"), eleven, QStringLiteral("it has 11 players, not 1 to 10"));
    row("player not an object", QStringLiteral("players/1"), 5,
        QStringLiteral("player 2 is not a set of named values"));
    row("name a number", QStringLiteral("players/0/name"), 5,
        QStringLiteral("\"name\" of player 1 is missing or not a text"));
    // Level and computer flag go together: this row has the flag without a level, the next a level
    // without the flag.
    row("computer without level", QStringLiteral("players/2/level"), removed,
        QStringLiteral("player 3 is a computer without a level"));
    row("person with a level", QStringLiteral("players/0/level"), QStringLiteral("best"),
        QStringLiteral("player 1 has a level but is not a computer"));
    row("unknown key", QStringLiteral("speed"), 3,
        QStringLiteral("\"speed\" of the file is not known to this version"));
    row("unknown category", QStringLiteral("players/1/scores/tripleStraight"), 50,
        QStringLiteral("\"tripleStraight\" of player 2's scores is not known to this version"));
    // Puts one score into the card of a player counted from 1, whether or not the category was
    // used there. The message is about the score, so scores are checked before the number of
    // turns.
    const auto impossible = [&](const char *name, int player, const char *category, int score) {
        row(name, QStringLiteral("players/%1/scores/%2").arg(player - 1).arg(QLatin1String(category)), score,
            QStringLiteral("player %1's card holds %2 in a category no roll gives it in").arg(player).arg(score));
    };
    // A score in twos is a multiple of 2 from 0 to 10. Ones likewise end at 5, and a sum of five
    // dice lies between 5 and 30, which rules out a chance of 0 and a four of a kind of 31.
    impossible("twos not even", 1, "twos", 3);
    impossible("ones past five dice", 1, "ones", 6);
    impossible("full house 24", 1, "fullHouse", 24);
    impossible("chance 0", 1, "chance", 0);
    impossible("four of a kind 31", 2, "fourOfAKind", 31);
    impossible("pendaro 49", 2, "pendaro", 49);
    impossible("negative score", 3, "sixes", -6);
    row("score as text", QStringLiteral("players/2/scores/sixes"), QStringLiteral("6"),
        QStringLiteral("\"sixes\" of player 3's scores is missing or not a whole number"));
    // Computer 1 has not yet played round 7 and has six scores. The 40 is possible in its
    // category, but makes a seventh score.
    row("a turn too many", QStringLiteral("players/2/scores/largeStraight"), 40,
        QStringLiteral("player 3's card does not fit round 7"));
    row("relative folder", QStringLiteral("highScoreFolder"), QStringLiteral("games"),
        QStringLiteral("its high score folder is not a full path"));

    // The sample's computer plays at "casual", which is missing from this list and present in the
    // next, where the same JSON is read without a problem.
    QTest::newRow("level this version does not know")
        << good << QStringList { QStringLiteral("best"), QStringLiteral("strong") }
        << QStringLiteral("player 3 plays at a level this version does not know");
    QTest::newRow("level known") << good << QStringList { QStringLiteral("casual") } << QString();
}

void TestUnfinishedGame::badContent()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, levels);
    QFETCH(QString, problem);

    const UnfinishedGameReading reading = readUnfinishedGame(json, levels);
    QCOMPARE(reading.problem, problem);
    // There is either a problem or a game, not both and not neither.
    QCOMPARE(bool(reading.game), problem.isEmpty());
}

void TestUnfinishedGame::defaultFolder_data()
{
    QTest::addColumn<QByteArray>("stateHome");
    QTest::addColumn<QString>("folder");

    // The trailing slash must not lead to a double one in the path.
    QTest::newRow("state home") << QByteArray("/srv/state/") << QStringLiteral("/srv/state/kobrisk");
    QTest::newRow("none") << QByteArray() << QStringLiteral("/home/ann/.local/state/kobrisk");
    // The XDG rules ask for an absolute path, so a relative one is treated as if the variable were
    // not set.
    QTest::newRow("relative: not used") << QByteArray("state") << QStringLiteral("/home/ann/.local/state/kobrisk");
}

void TestUnfinishedGame::defaultFolder()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, folder);

    const QByteArray home = qgetenv("HOME");
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    // Set but empty and not set at all look alike through qgetenv, so this is remembered
    // separately to restore the environment exactly.
    const bool hadState = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    qputenv("HOME", "/home/ann");
    if (stateHome.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateHome);
    const QString found = UnfinishedGameStore::defaultFolder();
    // Restored before the comparison: a failing QCOMPARE returns at once and would leave the
    // changed environment to the tests after it.
    qputenv("HOME", home);
    if (hadState)
        qputenv("XDG_STATE_HOME", state);
    else
        qunsetenv("XDG_STATE_HOME");
    QCOMPARE(found, folder);
}

void TestUnfinishedGame::writeMakesPrivateFolders()
{
    UnfinishedGameStore store(m_state);
    QCOMPARE(store.write(sampleGame(m_dir->path())).value_or(QString()), QString());
    // Both folders are made by the store, and both must be open to their owner alone, not just the
    // inner one.
    QCOMPARE(modeOf(m_state), 0700);
    QCOMPARE(modeOf(m_dir->filePath(QStringLiteral("state"))), 0700);
    // A successful write also makes the store the owner of the game, which is why the lock file is
    // expected in the list below.
    QVERIFY(store.owns());
    QVERIFY(QFileInfo(store.filePath()).isFile());
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_state).entryList(QDir::Files | QDir::Hidden),
        (QStringList { UnfinishedGameFileName, UnfinishedGameLockName }));
}

// inTheWay names what is put there before the write: a folder when it ends in a slash, otherwise a
// file, and nothing when empty. An invalid game is refused with the same words a reader would use.
void TestUnfinishedGame::writeFailuresAreSaid_data()
{
    QTest::addColumn<QString>("inTheWay");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder where the file goes")
        << QStringLiteral("state/kobrisk/unfinished-game/") << true << QStringLiteral("could not be kept in");
    QTest::newRow("a file where the folder goes")
        << QStringLiteral("state") << true << QStringLiteral("/state is not a folder");
    QTest::newRow("not a game") << QString() << false << QStringLiteral("its roll number is 0, not 1 to 3");
}

void TestUnfinishedGame::writeFailuresAreSaid()
{
    QFETCH(QString, inTheWay);
    QFETCH(bool, valid);
    QFETCH(QString, reason);

    if (inTheWay.endsWith(u'/'))
        QVERIFY(QDir(m_dir->path()).mkpath(inTheWay));
    else if (!inTheWay.isEmpty())
        writeBytes(m_dir->filePath(inTheWay), "x");
    UnfinishedGame game = sampleGame(m_dir->path());
    if (!valid)
        game.rollNumber = 0;

    const std::optional<QString> said = UnfinishedGameStore(m_state).write(game);
    QVERIFY(said);
    QVERIFY2(said->startsWith(QStringLiteral("The game in progress could not be kept in ")), qPrintable(*said));
    QVERIFY2(said->contains(reason), qPrintable(*said));
    // Holds for the row with a folder in the file's place too, as that is no file.
    QVERIFY(!QFileInfo(m_state + QStringLiteral("/unfinished-game")).isFile());
}

// The disk fills up in the middle of a write: the game kept before is still there, whole.
void TestUnfinishedGame::writeThatFailsLeavesTheOldFile()
{
    const UnfinishedGame before = sampleGame(m_dir->path());
    QCOMPARE(UnfinishedGameStore(m_state).write(before).value_or(QString()), QString());
    const QByteArray kept = fileBytes(m_state + u'/' + UnfinishedGameFileName);

    UnfinishedGame after = before;
    // Makes the JSON longer than the 512 bytes allowed below, so the write must fail partway.
    after.players[0].name = QString(2000, u'x');
    const QByteArray said = inChildProcess([&] {
        // Sets the hard limit along with the soft one, and an ordinary process cannot raise that
        // again, so this is done in a child.
        const rlimit limit { 512, 512 };
        // Going over the limit raises SIGXFSZ, which ends a process by default. When it is
        // ignored, the write fails with EFBIG instead, and the message must name that cause.
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return QByteArray("no limit");
        return UnfinishedGameStore(m_state).write(after).value_or(QStringLiteral("written")).toUtf8();
    });
    QVERIFY2(said.startsWith("The game in progress could not be kept in "), said.constData());
    QVERIFY2(said.contains(qt_error_string(EFBIG).toUtf8()), said.constData());
    // The old bytes can only survive if the new content goes to another file first and takes the
    // name once it is complete.
    QCOMPARE(fileBytes(m_state + u'/' + UnfinishedGameFileName), kept);
    // Neither the part written so far nor the lock may stay behind.
    QCOMPARE(QDir(m_state).entryList(QDir::Files | QDir::Hidden), QStringList { UnfinishedGameFileName });
}

void TestUnfinishedGame::unusableFileIsSetAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");

    const UnfinishedGame game = sampleGame(QStringLiteral("/"));
    const QByteArray good = game.toJson();
    // Their content is well formed; what is wrong is the folder they name, once missing and once
    // existing but not a folder.
    UnfinishedGame gone = game;
    gone.highScoreFolder = QStringLiteral("/no/such/folder");
    UnfinishedGame notFolder = game;
    notFolder.highScoreFolder = QStringLiteral("/dev/null");

    QTest::newRow("truncated") << "file" << good.chopped(30) << QStringLiteral("it is damaged");
    QTest::newRow("other version") << "file" << editedJson(good, QStringLiteral("version"), 3)
                                   << QStringLiteral("it was kept by another version of Kobrisk");
    QTest::newRow("bad number") << "file" << editedJson(good, QStringLiteral("dice/1"), 9)
                                << QStringLiteral("die 2 shows 9, not 1 to 6");
    QTest::newRow("level not known") << "file" << editedJson(good, QStringLiteral("players/2/level"), "expert")
                                     << QStringLiteral("player 3 plays at a level this version does not know");
    QTest::newRow("high score folder gone")
        << "file" << gone.toJson() << QStringLiteral("its high score folder /no/such/folder no longer exists");
    QTest::newRow("high score folder a file")
        << "file" << notFolder.toJson() << QStringLiteral("its high score folder /dev/null is not a folder");
    // One byte over the limit. The size is reported, not the damaged content, so it has to be
    // checked before parsing.
    QTest::newRow("too large") << "file" << QByteArray(LargestUnfinishedGameFile + 1, ' ')
                               << QStringLiteral("it is too large to be a game");
    QTest::newRow("a folder in its place")
        << "folder" << QByteArray() << QStringLiteral("there is a folder in its place");
    // Opening a pipe for reading waits until someone writes to it, so the store must look at the
    // kind of file before opening it, or the test would hang.
    QTest::newRow("a pipe in its place") << "pipe" << QByteArray() << QStringLiteral("it is not an ordinary file");
}

void TestUnfinishedGame::unusableFileIsSetAside()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);

    UnfinishedGameStore store(m_state);
    QVERIFY(QDir().mkpath(m_state));
    if (kind == u"folder") {
        QVERIFY(QDir().mkdir(store.filePath()));
        // Something inside the folder, to show that it is moved as a whole and not emptied.
        writeBytes(store.filePath() + QStringLiteral("/inside"), "kept");
    } else if (kind == u"pipe") {
        QCOMPARE(mkfifo(QFile::encodeName(store.filePath()).constData(), 0600), 0);
    } else {
        writeBytes(store.filePath(), bytes);
    }

    // The sample's "casual" is in the list, so the other rows are not refused for their level,
    // while "expert" is.
    const InterruptedGame found = store.find({ QStringLiteral("casual"), QStringLiteral("best") });
    QVERIFY(!found.game);
    QCOMPARE(found.notice,
        QStringLiteral("The unfinished game could not be used, as %1; it was set aside as %2.")
            .arg(problem, store.setAsidePath()));
    QVERIFY(!QFileInfo::exists(store.filePath()));
    // The pipe is left out here, as reading it would block.
    if (kind == u"folder")
        QCOMPARE(fileBytes(store.setAsidePath() + QStringLiteral("/inside")), QByteArray("kept"));
    else if (kind == u"file")
        QCOMPARE(fileBytes(store.setAsidePath()), bytes);
    // find may need the lock for the move but must not keep it, or the next copy would find the
    // game taken.
    QVERIFY(!QFileInfo::exists(store.lockPath()));

    // Nothing is offered or told again.
    const InterruptedGame again = store.find();
    QVERIFY(!again.game);
    QCOMPARE(again.notice, QString());
}

// A file the user cannot read is set aside, not trusted and not deleted.
void TestUnfinishedGame::unreadableFileIsSetAside()
{
    UnfinishedGameStore store(m_state);
    const QByteArray bytes = sampleGame(m_dir->path()).toJson();
    QVERIFY(QDir().mkpath(m_state));
    writeBytes(store.filePath(), bytes);
    // With mode 0 the file cannot be opened, but renaming it asks for rights on the folder alone.
    // The folders are opened to everyone so that the child can do this whatever user it runs as.
    QCOMPARE(chmod(QFile::encodeName(store.filePath()).constData(), 0), 0);
    for (const QString &folder : { m_dir->path(), m_dir->filePath(QStringLiteral("state")), m_state })
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);

    const QByteArray said = inChildProcess(
        [&] {
            const InterruptedGame found = store.find();
            return QByteArray(found.game ? "offered|" : "not offered|") + found.notice.toUtf8();
        },
        true);
    QVERIFY2(
        said.startsWith("not offered|The unfinished game could not be used, as it cannot be read: "), said.constData());
    QVERIFY(!QFileInfo::exists(store.filePath()));
    // Made readable again, so that the bytes can be compared.
    QCOMPARE(chmod(QFile::encodeName(store.setAsidePath()).constData(), 0600), 0);
    QCOMPARE(fileBytes(store.setAsidePath()), bytes);
}

void TestUnfinishedGame::setAsideReplacesAnOlderOne()
{
    UnfinishedGameStore store(m_state);
    QVERIFY(QDir().mkpath(m_state));
    writeBytes(store.setAsidePath(), "older");
    writeBytes(store.filePath(), "{ newer");
    QVERIFY(!store.find().notice.isEmpty());
    QCOMPARE(fileBytes(store.setAsidePath()), QByteArray("{ newer"));

    // A folder set aside before is replaced by a file, when empty.
    QVERIFY(QFile::remove(store.setAsidePath()));
    // A file cannot be renamed over a folder, so the empty one has to be removed first.
    QVERIFY(QDir().mkdir(store.setAsidePath()));
    writeBytes(store.filePath(), "{ newest");
    QVERIFY(!store.find().notice.isEmpty());
    QCOMPARE(fileBytes(store.setAsidePath()), QByteArray("{ newest"));
}

void TestUnfinishedGame::setAsideThatCannotBeDoneIsSaid()
{
    UnfinishedGameStore store(m_state);
    // mkpath makes the set-aside name itself a folder, and the file put inside stops it from being
    // replaced.
    QVERIFY(QDir().mkpath(store.setAsidePath()));
    writeBytes(store.setAsidePath() + QStringLiteral("/older"), "older");
    writeBytes(store.filePath(), "{ damaged");

    const InterruptedGame found = store.find();
    QVERIFY(!found.game);
    QVERIFY2(found.notice.startsWith(
                 QStringLiteral("The unfinished game in %1 could not be used, as it is damaged, nor set aside as "
                                "unfinished-game.bad: ")
                     .arg(store.filePath())),
        qPrintable(found.notice));
    // When the move fails, both must survive: the damaged game under its own name and what was set
    // aside before.
    QCOMPARE(fileBytes(store.filePath()), QByteArray("{ damaged"));
    QCOMPARE(fileBytes(store.setAsidePath() + QStringLiteral("/older")), QByteArray("older"));
}

// Two copies started after a crash both offer the game; the first to claim it owns it, and
// the other leaves it alone.
void TestUnfinishedGame::firstClaimOwnsTheGame()
{
    const UnfinishedGame game = sampleGame(m_dir->path());
    {
        // The inner block ends this store, which gives up its lock and leaves the file, so the
        // game has no owner when the others look.
        UnfinishedGameStore crashed(m_state);
        QCOMPARE(crashed.write(game).value_or(QString()), QString());
    }
    UnfinishedGameStore first(m_state);
    UnfinishedGameStore second(m_state);
    // Finding takes no ownership, so both stores can offer the same game; the claim decides
    // between them.
    const InterruptedGame offeredFirst = first.find();
    const InterruptedGame offeredSecond = second.find();
    QVERIFY(offeredFirst.game && offeredSecond.game);
    QVERIFY(!first.owns() && !second.owns());

    QCOMPARE(first.claim(*offeredFirst.game), UnfinishedGameStore::Claim::Owned);
    QVERIFY(first.owns());
    QCOMPARE(second.claim(*offeredSecond.game), UnfinishedGameStore::Claim::Lost);
    QVERIFY(!second.owns());

    // While the first plays it, the game is not offered, discarded or overwritten elsewhere.
    QVERIFY(!UnfinishedGameStore(m_state).find().game);
    // Discarding a game that another copy owns is no failure to report, but it must leave the file
    // alone.
    QCOMPARE(second.discard().value_or(QString()), QString());
    QVERIFY(QFileInfo::exists(second.filePath()));
    UnfinishedGame next = game;
    next.rollNumber = 3;
    const std::optional<QString> refused = second.write(next);
    QVERIFY(refused && refused->contains(QStringLiteral("another copy of Kobrisk is keeping its own game there")));
    QCOMPARE(first.write(next).value_or(QString()), QString());
    // The owner still finds its own game, unlike the fresh store above.
    QVERIFY(first.find().game == next);

    // Once the first ends its game, the second keeps its own.
    QCOMPARE(first.discard().value_or(QString()), QString());
    // Discarding also gives up the ownership, which lets the second store's write below take it.
    QVERIFY(!first.owns());
    QCOMPARE(second.write(game).value_or(QString()), QString());
    QVERIFY(second.owns());
}

// A copy killed in the middle of a game leaves its lock behind; the next start offers the
// game and can claim it.
void TestUnfinishedGame::killedCopysGameIsOffered()
{
    const UnfinishedGame game = sampleGame(m_dir->path());
    const QByteArray said = inChildProcess([&] {
        UnfinishedGameStore store(m_state);
        const std::optional<QString> problem = store.write(game);
        // Ends without unlocking, as a kill would.
        _exit(problem ? 1 : 0);
        // Not reached; it gives the lambda the return type that inChildProcess needs.
        return QByteArray();
    });
    QCOMPARE(said, QByteArray());
    QVERIFY(QFileInfo::exists(m_state + u'/' + UnfinishedGameLockName));

    UnfinishedGameStore store(m_state);
    const InterruptedGame found = store.find();
    QVERIFY(found.game == game);
    // The lock file is still there but its process is gone, so it must not count as held.
    QCOMPARE(store.claim(*found.game), UnfinishedGameStore::Claim::Owned);
}

void TestUnfinishedGame::claimFailsWhenTheGameChanged()
{
    const UnfinishedGame game = sampleGame(m_dir->path());
    UnfinishedGameStore store(m_state);
    QCOMPARE(UnfinishedGameStore(m_state).write(game).value_or(QString()), QString());
    const InterruptedGame found = store.find();
    QVERIFY(found.game);

    // Meanwhile another copy answered No and played a game of its own, which was killed.
    UnfinishedGame other = game;
    // Another valid face: 3 becomes 4, and 6 would become 1. The file is then a proper game, just
    // not the one that was offered.
    other.dice[0] = game.dice[0] % 6 + 1;
    QCOMPARE(UnfinishedGameStore(m_state).write(other).value_or(QString()), QString());
    // claim has to compare the game on disk with the one offered. Otherwise the player would
    // continue a game other than the one agreed to.
    QCOMPARE(store.claim(*found.game), UnfinishedGameStore::Claim::Lost);
    QVERIFY(!store.owns());

    // Or discarded it.
    QCOMPARE(UnfinishedGameStore(m_state).discard().value_or(QString()), QString());
    // With no file left there is nothing to claim, neither the game first offered nor the one that
    // replaced it.
    QCOMPARE(store.claim(*found.game), UnfinishedGameStore::Claim::Lost);
    QCOMPARE(store.claim(other), UnfinishedGameStore::Claim::Lost);
}

void TestUnfinishedGame::discardRemovesTheGame()
{
    UnfinishedGameStore store(m_state);
    // Nothing has been kept yet and even the folder is missing; discarding then succeeds without
    // doing anything.
    QCOMPARE(store.discard().value_or(QString()), QString());
    QCOMPARE(store.write(sampleGame(m_dir->path())).value_or(QString()), QString());
    QCOMPARE(store.discard().value_or(QString()), QString());
    QVERIFY(!store.owns());
    // The lock file has to go along with the game, leaving the folder empty.
    QCOMPARE(QDir(m_state).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!store.find().game);
}

// The claim is stored as an int, the type of its column. %1 stands for a path that is not known
// until init has run, so the test fills it in.
void TestUnfinishedGame::lockThatCannotBeMade_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("claim");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("removed");

    // On a full disk files can still be removed, so the game may be played to its end. On a
    // read-only one it would come back afterwards, so the claim is refused.
    QTest::newRow("a full disk: played, not kept")
        << false << int(UnfinishedGameStore::Claim::Unkept) << QStringLiteral("the disk is full")
        << QStringLiteral("could not be kept in %1: the disk is full.") << true;
    QTest::newRow("a read-only disk: left for later")
        << true << int(UnfinishedGameStore::Claim::Unsafe)
        << QStringLiteral("the folder %1 cannot be written (the disk can only be read, not written), so the game "
                          "could not be removed once it is over, and would be offered again with its high score "
                          "recorded a second time")
        << QStringLiteral("could not be kept in %1: the lock file %1.lock cannot be made there.") << false;
}

// A state folder that takes no new file: no copy can hold the lock, so none is another
// copy's; the game is played where it can be removed at its end, and each failure names
// its cause.
void TestUnfinishedGame::lockThatCannotBeMade()
{
    QFETCH(bool, readOnly);
    QFETCH(int, claim);
    QFETCH(QString, problem);
    QFETCH(QString, written);
    QFETCH(bool, removed);
    QVERIFY(QDir().mkpath(m_state));
    const UnfinishedGame game = sampleGame(m_dir->path());
    // The return type is spelled out because the returns mix text literals and byte arrays. The
    // early ones contain no "|", so they fail the count of parts below and are shown as the
    // reason.
    const QByteArray said = inChildProcess([&]() -> QByteArray {
        if (!mountSmallDisk(m_state))
            return "no mount";
        // The game must be on the disk before it is filled or made read-only. The temporary store
        // has ended by then, so its lock is free.
        if (UnfinishedGameStore(m_state).write(game))
            return "not written";
        if (!(readOnly ? makeReadOnly(m_state) : fillDisk(m_state)))
            return "disk not made";
        UnfinishedGameStore store(m_state);
        const InterruptedGame found = store.find();
        if (found.game != game)
            return "not offered: " + found.notice.toUtf8();
        // The order of a real game: claim it, keep it, and discard it at the end. Whether the file
        // is still there afterwards shows if the removal worked.
        const UnfinishedGameStore::Claim claimed = store.claim(*found.game);
        const QString write = store.write(game).value_or(QStringLiteral("written"));
        const QString discarded = store.discard().value_or(QStringLiteral("removed"));
        return QByteArray::number(int(claimed)) + '|' + store.problem().toUtf8() + '|' + write.toUtf8() + '|'
            + (QFileInfo::exists(store.filePath()) ? "kept" : "gone");
    });
    if (said == "no mount")
        QSKIP("A small disk of its own is mounted only when the tests run as root.");
    const QList<QByteArray> parts = said.split('|');
    QVERIFY2(parts.size() == 4, said.constData());
    QCOMPARE(parts[0].toInt(), claim);
    // replace is used because the full-disk text has no %1, and arg would warn about a missing
    // place.
    QCOMPARE(QString::fromUtf8(parts[1]), problem.replace(QStringLiteral("%1"), m_state));
    QVERIFY2(QString::fromUtf8(parts[2]).endsWith(written.arg(m_state + u'/' + UnfinishedGameFileName)),
        parts[2].constData());
    QCOMPARE(parts[3], removed ? QByteArray("gone") : QByteArray("kept"));
}

// A copy killed as it synced the new file, before the file got its name: the next write
// removes what it left, and nothing else.
void TestUnfinishedGame::strayFileOfAStoppedWriteGoes()
{
    const UnfinishedGame game = sampleGame(m_dir->path());
    QCOMPARE(UnfinishedGameStore(m_state).write(game).value_or(QString()), QString());
    const QByteArray said = inChildProcess([&] {
        // Must stay alive during the write below, as it brings about the kill at the first sync.
        FaultyDisk disk(FaultyDisk::Fault::KillAtSync, 0);
        UnfinishedGameStore(m_state).write(game);
        return QByteArray("not stopped");
    });
    QCOMPARE(said, QByteArray("child failed"));
    // The stopped write left exactly one temporary file, so the check further down has something
    // to see removed.
    QCOMPARE(QDir(m_state).entryList({ NewFile::temporaryPattern(UnfinishedGameFileName) }, QDir::Files).size(), 1);
    // Of the same look, but not one it made: a link, a name not of its making.
    QVERIFY(QFile::link(UnfinishedGameFileName, m_state + QStringLiteral("/unfinished-game.new-Link01")));
    writeBytes(m_state + QStringLiteral("/unfinished-game.new-mine"), "a player's own file");

    UnfinishedGameStore store(m_state);
    QCOMPARE(store.write(game).value_or(QString()), QString());
    // The temporary file is gone, while the link and the player's own file remain even though
    // their names begin alike.
    QCOMPARE(QDir(m_state).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ UnfinishedGameFileName, UnfinishedGameLockName, QStringLiteral("unfinished-game.new-Link01"),
            QStringLiteral("unfinished-game.new-mine") }));
    QCOMPARE(fileBytes(store.filePath()), game.toJson());
}

void TestUnfinishedGame::turns_data()
{
    QTest::addColumn<QList<UnfinishedTurn>>("turns");
    QTest::addColumn<QString>("problem");

    // A roll is the dice held for it and the faces after it. The first adds up to 6 + 2 + 5 + 4 +
    // 5 = 22; the second holds the 6 and both fives, which stay in their places.
    const UnfinishedRoll first { {}, { 6, 2, 5, 4, 5 } };
    const UnfinishedRoll second { { true, false, true, false, true }, { 6, 6, 5, 1, 5 } };
    const UnfinishedTurn chance { 1, 1, { first }, UpperCategoryCount + Chance, 22 };
    // Category -1 marks a turn not scored yet, which is allowed only for the last turn in the
    // list.
    const UnfinishedTurn playing { 1, 2, { first, second }, -1, 0 };
    // Takes the turn by value, so a row changes its own copy and the turns above stay as they are
    // for the other rows.
    const auto changed = [](UnfinishedTurn turn, const std::function<void(UnfinishedTurn &)> &change) {
        change(turn);
        return turn;
    };
    QTest::newRow("scored, then the turn being played") << QList { chance, playing } << QString();
    // A game without any record of its turns is valid, even when its card already holds scores.
    QTest::newRow("none kept") << QList<UnfinishedTurn> {} << QString();
    QTest::newRow("a score the card does not hold")
        << QList { changed(chance, [](UnfinishedTurn &t) { t.score = 21; }) }
        << QStringLiteral("turn 1 is not scored as player 1's card is");
    // The card holds one chance score, which the first turn accounts for; a second turn cannot
    // claim it again.
    QTest::newRow("a category scored twice") << QList { chance, changed(chance, [](UnfinishedTurn &t) { t.round = 2; }) }
                                             << QStringLiteral("turn 2 is not scored as player 1's card is");
    QTest::newRow("an unscored turn before the last")
        << QList { playing, chance } << QStringLiteral("turn 1 is not scored, and is not the last");
    QTest::newRow("dice held for the first roll")
        << QList { changed(chance, [&](UnfinishedTurn &t) { t.rolls[0].held = second.held; }) }
        << QStringLiteral("turn 1 holds dice for its first roll");
    // Two rolls plus two more make four, one above the limit.
    QTest::newRow("four rolls") << QList { chance, changed(playing, [&](UnfinishedTurn &t) { t.rolls << second << second; }) }
                                << QStringLiteral("turn 2's number of rolls is 4, not 1 to 3");
    QTest::newRow("a die showing 7")
        << QList { chance, changed(playing, [](UnfinishedTurn &t) { t.rolls[1].dice[4] = 7; }) }
        << QStringLiteral("a die of turn 2 is not 1 to 6");
    // The game built in the test is in round 2, so a turn of round 3 cannot have been played.
    QTest::newRow("a round still to come") << QList { chance, changed(playing, [](UnfinishedTurn &t) { t.round = 3; }) }
                                           << QStringLiteral("turn 2's round is 3, not 1 to 2");
}

// The record of the turns is kept with the game and comes back whole; a record that does not
// fit the cards is not a game's.
void TestUnfinishedGame::turns()
{
    QFETCH(QList<UnfinishedTurn>, turns);
    QFETCH(QString, problem);
    UnfinishedGame game;
    game.players.append(UnfinishedPlayer());
    game.players[0].name = QStringLiteral("Ann");
    // Matches the scored turn of the rows: chance with 22 in round 1. Round 2 is then open, as the
    // unscored turn needs.
    game.players[0].lowerUsed[Chance] = true;
    game.players[0].lowerScore[Chance] = 22;
    game.round = 2;
    game.currentPlayer = 1;
    game.rollNumber = 2;
    // The same faces as the last roll of the turn being played.
    game.dice = { 6, 6, 5, 1, 5 };
    game.highScoreFolder = m_dir->path();
    game.turns = turns;

    QCOMPARE(game.problem().value_or(QString()), problem);
    // toJson also writes a game that has a problem, so the reader can be shown to refuse it with
    // the same words.
    const UnfinishedGameReading reading = readUnfinishedGame(game.toJson());
    QCOMPARE(reading.problem, problem);
    if (problem.isEmpty())
        QVERIFY(reading.game == game);
}

void TestUnfinishedGame::question_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("round");
    QTest::addColumn<QString>("question");

    QTest::newRow("one") << QStringList { QStringLiteral("Ann") } << 1
                         << QStringLiteral("A game of Ann was interrupted in round 1. Continue it?");
    QTest::newRow("two") << QStringList { QStringLiteral("Ann"), QStringLiteral("Bo") } << 13
                         << QStringLiteral("A game of Ann and Bo was interrupted in round 13. Continue it?");
    QTest::newRow("three") << QStringList {
        QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Computer 1")
    } << 7 << QStringLiteral("A game of Ann, Bo and Computer 1 was interrupted in round 7. Continue it?");
    // Names must appear exactly as typed. Filling them in by repeated calls of arg would replace
    // the %1 and %2 inside the third name, and the last name puts "and" next to the joining word.
    QTest::newRow("names as typed")
        << QStringList { QStringLiteral(" <b>Ann</b> "), QStringLiteral("Bo, Cy"), QStringLiteral("%1 & %2"),
               QStringLiteral("and") }
        << 2
        << QStringLiteral("A game of  <b>Ann</b> , Bo, Cy, %1 & %2 and and was interrupted in round 2. Continue it?");
}

void TestUnfinishedGame::question()
{
    QFETCH(QStringList, names);
    QFETCH(int, round);
    QFETCH(QString, question);

    UnfinishedGame game;
    // The names and the round are all that this question shows, so the cards stay empty and the
    // game need not be valid.
    for (const QString &name : names)
        game.players.append({ name, false, {}, {}, {}, {}, {} });
    game.round = round;
    QCOMPARE(unfinishedGameQuestion(game), question);
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestUnfinishedGame)
#include "tst_unfinishedgame.moc"
