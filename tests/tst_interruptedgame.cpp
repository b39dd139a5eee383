#include "core/rules/gamestate.h"
#include "core/store/highscores.h"
#include "gui/common/programend.h"
#include "core/bestplay/strategycache.h"
#include "core/keep/unfinishedgamestore.h"
#include "gui/coach/gamereviewwindow.h"
#include "gui/common/bestplay.h"
#include "gui/game/computerplayer.h"
#include "gui/game/gameevents.h"
#include "gui/game/gamekeeper.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/playerlog.h"
#include "gui/turn/rollwindow.h"

#include "childprocess.h"
#include "faultydisk.h"
#include "findwindows.h"
#include "modalpilot.h"
#include "testgame.h"
#include "testmainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

const QStringList categories
    = { "Up0", "Up1", "Up2", "Up3", "Up4", "Up5", "Low0", "Low1", "Low2", "Low3", "Low4", "Low5", "Low6" };

// Dice for a whole game of two, and some to spare.
QList<ScriptedDice::Roll> scriptedRolls()
{
    QRandomGenerator random(19);
    QList<ScriptedDice::Roll> rolls;
    for (int i = 0; i < 90; ++i) {
        ScriptedDice::Roll roll;
        for (int &face : roll)
            face = random.bounded(1, 7);
        rolls.append(roll);
    }
    return rolls;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail("cannot write the file", __FILE__, __LINE__);
}

bool personPlays(const GameState &state)
{
    return !state.Players[state.CurrentPlayer].Computer;
}

// The turn being played, counted from 0 over the whole game.
int turnIndex(const GameState &state)
{
    return (state.RoundNumber - 1) * state.PlayerCount + state.CurrentPlayer - 1;
}

// How the players play: turn t rolls 1 + t % 3 times, holding dice 1 and 3 before the
// second roll, and scores in the first category still open.
int plannedRolls(const GameState &state)
{
    return 1 + turnIndex(state) % 3;
}

// Plays the rest of the rolling from the roll the window shows; stops (returning false)
// right after the roll numbered stopAfter when it is not 0.
bool playRolling(const GameState &state, QWidget *window, int stopAfter = 0)
{
    while (state.RollNumber < plannedRolls(state)) {
        if (state.RollNumber == 1) {
            for (int i : { 0, 2 })
                QTest::mouseClick(die(window, i), Qt::LeftButton);
        }
        clickButton(window, QStringLiteral("Command1"));
        if (state.RollNumber == stopAfter)
            return false;
    }
    if (state.RollNumber == RollsPerTurn)
        clickButton(window, QStringLiteral("Command1"));
    else
        triggerAction(window, QStringLiteral("Scoreit"));
    return true;
}

void chooseCategory(QWidget *card)
{
    for (const QString &name : categories) {
        if (QAbstractButton *button = card->findChild<QAbstractButton *>(name); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
}

// A game of these people in its first turn, for the high scores of the current folder.
UnfinishedGame firstTurn(const QStringList &names)
{
    UnfinishedGame game;
    for (const QString &name : names) {
        UnfinishedPlayer player;
        player.name = name;
        game.players.append(player);
    }
    game.round = 1;
    game.currentPlayer = 1;
    game.rollNumber = 1;
    game.dice = { 6, 6, 6, 2, 1 };
    game.highScoreFolder = QDir::currentPath();
    return game;
}

// Ann's game with its last category scored: her card full, for a total of 195.
UnfinishedGame gameOver()
{
    UnfinishedGame game = firstTurn({ "Ann" });
    game.round = RoundsPerGame;
    game.rollNumber = RollsPerTurn;
    UnfinishedPlayer &ann = game.players[0];
    ann.upperScore = { 3, 6, 9, 12, 15, 18 };
    ann.lowerScore = { 20, 0, 25, 0, 22, 30, 0 };
    ann.upperUsed.fill(true);
    ann.lowerUsed.fill(true);
    return game;
}

// How many entries of the high score file in the current folder are Ann's 195.
int annsEntries()
{
    return HighScoreTable::fromFile(readFile(HighScoreFileName)).countOf(195, QStringLiteral("Ann"));
}

// What a roll window shows: the turn, the roll and the dice with which are held.
QString shownRoll(const GameState &state, RollWindow *window)
{
    QString held;
    for (int i = 0; i < DiceCount; ++i)
        held += state.Held[i] ? u'H' : u'-';
    const DiceFaces faces = window->shownFaces();
    return QStringLiteral("round %1 player %2 roll %3: %4%5%6%7%8 %9")
        .arg(state.RoundNumber)
        .arg(state.CurrentPlayer)
        .arg(state.RollNumber)
        .arg(faces[0])
        .arg(faces[1])
        .arg(faces[2])
        .arg(faces[3])
        .arg(faces[4])
        .arg(held);
}

// Every roll of a game, as the roll windows show them when it settles. The opening of a
// roll window on a kept roll is no roll: it is kept aside, to be compared on its own.
class RollLog : public QObject
{
public:
    RollLog(MainWindow &main, const GameState &game, bool continued)
        : m_game(game)
        , m_continued(continued)
    {
        connect(&gameEvents(main), &GameEvents::rolling, this, [this](RollWindow *window) {
            if (m_continued) {
                m_continued = false;
                keptRoll = shownRoll(m_game, window);
            } else {
                rolls.append(shownRoll(m_game, window));
            }
            connect(window, &RollWindow::rolled, this, [this, window] { rolls.append(shownRoll(m_game, window)); });
        });
    }

    QStringList rolls;
    QString keptRoll;

private:
    const GameState &m_game;
    bool m_continued;
};

// Where a game is stopped: in the roll window right after a roll, in the score card before
// a category is chosen (the rolling over), or after it, before "Continue"; or after a roll
// and a change of the dice held.
enum class Stop { AfterRoll, BeforeCategory, AfterCategory, AfterHolds };

// The dice whose hold changes after the roll, for a stop after holds.
const QList<int> changedHolds { 1, 2 };

// What a game played to its end left.
struct Outcome
{
    QStringList rolls;
    decltype(GameState::Players) players;
    QByteArray highScores;
    // The Game Review's text, when the coach was on.
    QString review;
};

} // namespace

class TestInterruptedGame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // First: they play in forked children, which must not inherit a lock held by a thread of
    // an earlier test (best play's).
    void highScoreRecordedOnce_data();
    void highScoreRecordedOnce();
    void stateFolderTakingNoNewFile_data();
    void stateFolderTakingNoNewFile();

    void goesOnAsIfNeverStopped_data();
    void goesOnAsIfNeverStopped();
    void deliberateEndsRemoveTheGame_data();
    void deliberateEndsRemoveTheGame();
    void closingTheMainWindow_data();
    void closingTheMainWindow();
    void answeringNoRemovesTheGame();
    void folderGoneBeforeYes();
    void nextGameFollowsTheCommandLine();
    void damagedGameIsSetAside();
    void gameOfAnotherCopy_data();
    void gameOfAnotherCopy();
    void failedWriteIsToldOncePerGame();
    void programStoppedFromOutsideKeepsTheGame();

private:
    void openGame(const PlayOptions &options = {});
    // Best play for the computers (unless given already), from the table kept for the whole
    // test run; their turns without pauses.
    void seatComputers(bool bestPlay = true);
    void registerPlayers(const QStringList &names);
    // Plays the registered game to its end, answering No to "Play Another Game?", or until
    // the program ends; before may take a window first (returning false) or look at it.
    void playToTheEnd(Outcome &outcome, const std::function<bool(QWidget *)> &before = {});
    // Starts the program as at the next start: closes the information window and hands
    // every message box to onBox. Returns the object names of the windows seen.
    QStringList startAgain(const std::function<void(QMessageBox *)> &onBox = {});
    QString gameFile() const { return m_game->stateFolder() + u'/' + UnfinishedGameFileName; }

    QTemporaryDir m_tableFolder;
    std::optional<TestGame> m_game;
    std::unique_ptr<MainWindow> m_main;
};

void TestInterruptedGame::init()
{
    m_game.emplace();
}

void TestInterruptedGame::cleanup()
{
    m_main.reset();
    m_game.reset();
}

void TestInterruptedGame::openGame(const PlayOptions &options)
{
    m_main = showTestMainWindow(*m_game, options);
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    seatComputers();
    if (options.coach)
        m_main->openCoach();
    m_game->state().HighScores.LoadHighScores();
    openPlayerLog(*m_main);
}

void TestInterruptedGame::seatComputers(bool bestPlay)
{
    if (bestPlay)
        m_main->setBestPlay(std::make_unique<BestPlay>(std::make_unique<StrategyStore>(m_tableFolder.path())));
    if (ComputerPlayer *computers = computerPlayerOf(*m_main))
        computers->setPace(ComputerPace::none());
}

void TestInterruptedGame::registerPlayers(const QStringList &names)
{
    QMdiSubWindow *window = subWindow(*m_main, QStringLiteral("PlayerLog"));
    QVERIFY(window);
    auto *text = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
    for (int i = 0; i < names.size(); ++i) {
        QTest::keyClicks(text, names[i]);
        clickButton(window, i + 1 < names.size() ? QStringLiteral("Command2") : QStringLiteral("Command1"));
    }
}

void TestInterruptedGame::playToTheEnd(Outcome &outcome, const std::function<bool(QWidget *)> &before)
{
    ProgramEndRecorder programEnd;
    bool answered = false;
    ModalPilot pilot([&](QWidget *window) {
        if (before && !before(window))
            return;
        const QString name = window->objectName();
        if (name == QLatin1String("roll")) {
            if (personPlays(m_game->state()))
                playRolling(m_game->state(), window);
        } else if (name == QLatin1String("ScoreCard")) {
            if (!personPlays(m_game->state()))
                return;
            chooseCategory(window);
            clickButton(window, QStringLiteral("Command1"));
        } else if (name == QLatin1String("summary")) {
            if (auto *review = window->findChild<GameReviewWindow *>()) {
                // Filled once best play is at hand.
                QVERIFY(QTest::qWaitFor([review] { return !review->text().isEmpty(); }, 20000));
                outcome.review = review->text();
            }
            clickButton(window, QStringLiteral("Command1"));
        } else if (qobject_cast<GameReviewWindow *>(window)) {
            // A review not saved stays open after the summary until it is closed.
            clickButton(window, QStringLiteral("close"));
        } else if (name == QLatin1String("playAgain")) {
            answered = true;
            outcome.players = m_game->state().Players;
            qobject_cast<QMessageBox *>(window)->button(QMessageBox::No)->click();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(programEnd.calls() > 0 || pilot.timedOut(), 40000);
    QVERIFY(!pilot.timedOut());
    QCOMPARE(programEnd.calls(), 1);
    outcome.highScores = readFile(m_game->state().HighScores.filePath());
}

QStringList TestInterruptedGame::startAgain(const std::function<void(QMessageBox *)> &onBox)
{
    ModalPilot pilot([&](QWidget *window) {
        if (window->objectName() == QLatin1String("intro"))
            clickButton(window, QStringLiteral("Command1"));
        else if (auto *box = qobject_cast<QMessageBox *>(window); box && onBox)
            onBox(box);
    });
    m_main->start();
    return pilot.seen();
}

void TestInterruptedGame::goesOnAsIfNeverStopped_data()
{
    QTest::addColumn<int>("computers");
    QTest::addColumn<int>("turn");
    QTest::addColumn<Stop>("stop");

    // Turn 11 is the second player's in round 6, rolled three times; turn 12 Ann's in
    // round 7, once.
    QTest::newRow("two people, after a second roll with held dice") << 0 << 11 << Stop::AfterRoll;
    QTest::newRow("two people, after a second roll and a change of holds") << 0 << 11 << Stop::AfterHolds;
    QTest::newRow("two people, after Score It! on the first roll") << 0 << 12 << Stop::BeforeCategory;
    QTest::newRow("two people, after the category, before Continue") << 0 << 7 << Stop::AfterCategory;
    QTest::newRow("two people, after the last category of the game") << 0 << 25 << Stop::AfterCategory;
    QTest::newRow("a person and a computer, after Score It! on the first roll") << 1 << 12 << Stop::BeforeCategory;
}

// The same game played twice with the same dice, once straight through and once stopped
// as a kill would stop it and continued at the next start: every roll, every card, the
// high score file and the coach's review of the game come out the same.
void TestInterruptedGame::goesOnAsIfNeverStopped()
{
    QFETCH(int, computers);
    QFETCH(int, turn);
    QFETCH(Stop, stop);
    const QStringList players = computers ? QStringList { "Ann" } : QStringList { "Ann", "Bob" };
    // A level whose choices follow from the dice alone, not from when best play's spread
    // table is ready; the coach on, for the review of the game.
    const PlayOptions options { true, computers, { ComputerLevel::Strong }, {} };
    const QList<ScriptedDice::Roll> script = scriptedRolls();

    Outcome straight;
    {
        m_game->script(script);
        openGame(options);
        RollLog log(*m_main, m_game->state(), false);
        registerPlayers(players);
        playToTheEnd(straight);
        straight.rolls = log.rolls;
        QVERIFY(!QFile::exists(m_game->stateFolder() + u'/' + UnfinishedGameFileName));
    }
    m_main.reset();
    m_game.emplace();

    // Played up to the moment, then every window dropped at once.
    const QString gameFolder = QDir::currentPath();
    ScriptedDice &dice = m_game->script(script);
    openGame(options);
    QStringList rolls;
    QByteArray kept;
    QString shownWhenStopped;
    {
        ProgramEndRecorder programEnd;
        RollLog log(*m_main, m_game->state(), false);
        const auto stopHere = [&](QWidget *window) {
            kept = readFile(gameFile());
            if (auto *roll = qobject_cast<RollWindow *>(window))
                shownWhenStopped = shownRoll(m_game->state(), roll);
            EndProgram();
        };
        ModalPilot pilot([&](QWidget *window) {
            const QString name = window->objectName();
            const bool here = turnIndex(m_game->state()) == turn;
            if (!personPlays(m_game->state()))
                return;
            if (name == QLatin1String("roll")) {
                const bool stopAfterRoll = here && (stop == Stop::AfterRoll || stop == Stop::AfterHolds);
                if (!playRolling(m_game->state(), window, stopAfterRoll ? 2 : 0)) {
                    if (stop == Stop::AfterHolds) {
                        for (int i : changedHolds)
                            QTest::mouseClick(die(window, i), Qt::LeftButton);
                    }
                    stopHere(window);
                }
            } else if (name == QLatin1String("ScoreCard")) {
                if (here && stop == Stop::BeforeCategory)
                    return stopHere(window);
                chooseCategory(window);
                if (here && stop == Stop::AfterCategory)
                    return stopHere(window);
                clickButton(window, QStringLiteral("Command1"));
            }
        });
        registerPlayers(players);
        QTRY_VERIFY_WITH_TIMEOUT(programEnd.calls() == 1 || pilot.timedOut(), 40000);
        QVERIFY(!pilot.timedOut());
        rolls = log.rolls;
    }
    const int rollsMade = dice.rollsStarted();
    m_main.reset();
    QVERIFY(kept.startsWith('{'));
    writeFile(gameFile(), kept);

    // The next start, from another folder, with fresh state and the dice still to come.
    resetProgramEnd();
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    m_game->state() = GameState();
    m_game->script(script.mid(rollsMade));
    m_main = showTestMainWindow(*m_game);
    // The coach comes back with the game, and takes best play from the test's table.
    m_main->setBestPlay(std::make_unique<BestPlay>(std::make_unique<StrategyStore>(m_tableFolder.path())));
    RollLog log(*m_main, m_game->state(), stop != Stop::AfterCategory);
    QString question;
    startAgain([&](QMessageBox *box) {
        question = box->windowTitle() + u'|' + box->text();
        box->button(QMessageBox::Yes)->click();
    });
    // The computers come back at their levels, whatever this start was asked for.
    QCOMPARE(bool(computerPlayerOf(*m_main)), computers > 0);
    seatComputers(false);
    QCOMPARE(question,
        QStringLiteral("Unfinished Game|A game of Ann and %1 was interrupted in round %2. Continue it?")
            .arg(computers ? QStringLiteral("Computer 1") : QStringLiteral("Bob"))
            .arg(turn / 2 + 1));
    Outcome continued;
    bool holdsPutBack = stop != Stop::AfterHolds;
    playToTheEnd(continued, [&](QWidget *window) {
        // The holds as they were before the change, so the game goes on as the straight one.
        if (!holdsPutBack && window->objectName() == QLatin1String("roll")) {
            holdsPutBack = true;
            for (int i : changedHolds)
                QTest::mouseClick(die(window, i), Qt::LeftButton);
        }
        return true;
    });
    continued.rolls = rolls + log.rolls;

    if (stop == Stop::AfterRoll || stop == Stop::AfterHolds)
        QCOMPARE(log.keptRoll, shownWhenStopped);
    if (stop == Stop::AfterHolds)
        QVERIFY(log.keptRoll != rolls.last());
    // Scored on the first roll, the turn comes back with no roll left, on the same dice.
    if (stop == Stop::BeforeCategory)
        QCOMPARE(log.keptRoll, QString(rolls.last()).replace(QStringLiteral(" roll 1:"), QStringLiteral(" roll 3:")));
    QCOMPARE(continued.rolls, straight.rolls);
    // The review covers every turn of every player, as if the game had never stopped.
    QVERIFY(!straight.review.isEmpty());
    QCOMPARE(continued.review, straight.review);
    for (int p = 1; p <= 2; ++p) {
        QCOMPARE(continued.players[p].UpperScore, straight.players[p].UpperScore);
        QCOMPARE(continued.players[p].LowerScore, straight.players[p].LowerScore);
        QCOMPARE(continued.players[p].UpperUsed, straight.players[p].UpperUsed);
        QCOMPARE(continued.players[p].LowerUsed, straight.players[p].LowerUsed);
        QCOMPARE(continued.players[p].Total, straight.players[p].Total);
    }
    // The high score went to the game's own folder, byte for byte as without the stop.
    QCOMPARE(m_game->state().HighScores.folder(), gameFolder);
    QCOMPARE(continued.highScores, straight.highScores);
    QVERIFY(!QFile::exists(elsewhere.filePath(HighScoreFileName)));
    QVERIFY(!QFile::exists(gameFile()));
}

void TestInterruptedGame::deliberateEndsRemoveTheGame_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("Exit") << "exit";
    QTest::newRow("New Game") << "NewGame";
    QTest::newRow("the game played to its end") << "";
}

void TestInterruptedGame::deliberateEndsRemoveTheGame()
{
    QFETCH(QString, end);
    m_game->script(scriptedRolls());
    openGame();
    registerPlayers({ "Ann" });

    bool keptWhilePlaying = true;
    bool goneAtOnce = false;
    Outcome outcome;
    playToTheEnd(outcome, [&](QWidget *window) {
        if (window->objectName() == QLatin1String("roll"))
            keptWhilePlaying = keptWhilePlaying && QFile::exists(gameFile());
        if (window->objectName() == QLatin1String("roll") && !end.isEmpty() && m_game->state().RoundNumber == 3) {
            triggerAction(window, end);
            // Exit removes it at once; New Game once its high score is recorded, before the
            // summary.
            goneAtOnce = !QFile::exists(gameFile());
            return false;
        }
        if (window->objectName() == QLatin1String("summary"))
            goneAtOnce = !QFile::exists(gameFile());
        return true;
    });
    QVERIFY(keptWhilePlaying);
    QVERIFY(goneAtOnce);
    QVERIFY(!QFile::exists(gameFile()));
}

void TestInterruptedGame::closingTheMainWindow_data()
{
    QTest::addColumn<bool>("fromTheFrame");
    QTest::addColumn<bool>("removed");
    QTest::newRow("from its frame: a deliberate end") << true << true;
    // As the application closes its windows when it is asked to quit.
    QTest::newRow("by the program: the game is kept") << false << false;
}

void TestInterruptedGame::closingTheMainWindow()
{
    QFETCH(bool, fromTheFrame);
    QFETCH(bool, removed);
    QVERIFY(!UnfinishedGameStore(m_game->stateFolder()).write(firstTurn({ "Zed" })));

    m_main = showTestMainWindow(*m_game);
    // Delivered as Qt's tests deliver input: straight to notify(), which keeps the event's
    // origin (sendEvent() would mark it as the program's own).
    QCloseEvent close;
    if (fromTheFrame)
        QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(m_main.get(), &close);
    QVERIFY(close.isAccepted());
    QCOMPARE(!QFile::exists(gameFile()), removed);
}

void TestInterruptedGame::answeringNoRemovesTheGame()
{
    QVERIFY(!UnfinishedGameStore(m_game->stateFolder()).write(firstTurn({ "<b>Ann</b>", "Bo" })));
    QVERIFY(QFile::exists(gameFile()));

    m_main = showTestMainWindow(*m_game);
    bool stayedOpen = false;
    bool plainText = false;
    QString question;
    const QStringList seen = startAgain([&](QMessageBox *box) {
        question = box->windowTitle() + u'|' + box->text();
        plainText = box->textFormat() == Qt::PlainText;
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        stayedOpen = box->isVisible();
        box->button(QMessageBox::No)->click();
    });
    QCOMPARE(seen, QStringList({ "intro", "unfinishedGame" }));
    QCOMPARE(question,
        QStringLiteral("Unfinished Game|A game of <b>Ann</b> and Bo was interrupted in round 1. Continue it?"));
    QVERIFY(stayedOpen);
    QVERIFY(plainText);
    QVERIFY(!QFile::exists(gameFile()));
    QVERIFY(subWindow(*m_main, QStringLiteral("PlayerLog")));
    QCOMPARE(m_game->state().PlayerCount, 1);
}

// The game's high score folder goes while the question is open: Yes cannot take the game on
// where its high score belongs, and says so; a new game starts, and no high score file is
// made anywhere.
void TestInterruptedGame::folderGoneBeforeYes()
{
    const QString startFolder = QDir::currentPath();
    auto gameFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(gameFolder->path()));
    const UnfinishedGame kept = firstTurn({ "Ann", "Bo" });
    QVERIFY(QDir::setCurrent(startFolder));
    QVERIFY(!UnfinishedGameStore(m_game->stateFolder()).write(kept));

    m_main = showTestMainWindow(*m_game);
    QString notice;
    const QStringList seen = startAgain([&](QMessageBox *box) {
        if (box->objectName() == u"unfinishedGame") {
            gameFolder.reset();
            box->button(QMessageBox::Yes)->click();
        } else {
            notice = box->windowTitle() + u'|' + box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    QCOMPARE(seen, QStringList({ "intro", "unfinishedGame", "unfinishedGameNotice" }));
    QCOMPARE(notice,
        QStringLiteral("Unfinished Game|The unfinished game cannot go on, as its high score folder cannot be used: "
                       "the folder %1 no longer exists.")
            .arg(kept.highScoreFolder));
    QVERIFY(subWindow(*m_main, QStringLiteral("PlayerLog")));
    QCOMPARE(m_game->state().HighScores.folder(), startFolder);
    QVERIFY(!QFile::exists(HighScoreFileName));
    QVERIFY(!QFileInfo::exists(kept.highScoreFolder));
}

// A kept game plays by its own folder and computers; once it is over, a new game is the
// command line's again.
void TestInterruptedGame::nextGameFollowsTheCommandLine()
{
    const QString startFolder = QDir::currentPath();
    QTemporaryDir gameFolder;
    QVERIFY(QDir::setCurrent(gameFolder.path()));
    UnfinishedGame kept = firstTurn({ "Ann", "Computer 1" });
    QVERIFY(QDir::setCurrent(startFolder));
    kept.players[1].computer = true;
    kept.players[1].level = QStringLiteral("strong");
    QVERIFY(!UnfinishedGameStore(m_game->stateFolder()).write(kept));

    m_main = showTestMainWindow(*m_game);
    startAgain([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    QVERIFY(computerPlayerOf(*m_main));
    seatComputers();
    QCOMPARE(m_game->state().HighScores.folder(), kept.highScoreFolder);

    // Ann starts a new game at once; its summary, then Yes to another game.
    bool askedAgain = false;
    ModalPilot pilot([&](QWidget *window) {
        const QString name = window->objectName();
        if (name == QLatin1String("roll")) {
            triggerAction(window, QStringLiteral("NewGame"));
        } else if (name == QLatin1String("summary")) {
            clickButton(window, QStringLiteral("Command1"));
        } else if (name == QLatin1String("playAgain")) {
            askedAgain = true;
            qobject_cast<QMessageBox *>(window)->button(QMessageBox::Yes)->click();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(subWindow(*m_main, QStringLiteral("PlayerLog")) || pilot.timedOut(), 20000);
    QVERIFY(!pilot.timedOut());
    QVERIFY(askedAgain);
    QCOMPARE(m_game->state().HighScores.folder(), startFolder);
    QVERIFY(!computerPlayerOf(*m_main));
}

void TestInterruptedGame::damagedGameIsSetAside()
{
    const QByteArray damaged = "{ \"format\": \"Kobrisk unfinished game\", \"version\": 1, \"round\": ";
    writeFile(gameFile(), damaged);

    m_main = showTestMainWindow(*m_game);
    QString notice;
    const QStringList seen = startAgain([&](QMessageBox *box) {
        notice = box->windowTitle() + u'|' + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(seen, QStringList({ "intro", "unfinishedGameNotice" }));
    QCOMPARE(notice,
        QStringLiteral(
            "Unfinished Game|The unfinished game could not be used, as it is damaged; it was set aside as %1.")
            .arg(m_game->stateFolder() + u'/' + UnfinishedGameSetAsideName));
    QVERIFY(!QFile::exists(gameFile()));
    QCOMPARE(readFile(m_game->stateFolder() + u'/' + UnfinishedGameSetAsideName), damaged);
    QVERIFY(subWindow(*m_main, QStringLiteral("PlayerLog")));
}

// A game another running copy plays is its own: it is neither offered nor removed here.
void TestInterruptedGame::gameOfAnotherCopy_data()
{
    QTest::addColumn<bool>("claimedWhileAsking");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("playing it already: not offered") << false << QStringList { "intro" };
    QTest::newRow("answering Yes first: this copy starts anew") << true << QStringList { "intro", "unfinishedGame" };
}

// Two copies never play the same game: the one that holds it keeps it, and this one starts
// as usual, removing nothing.
void TestInterruptedGame::gameOfAnotherCopy()
{
    QFETCH(bool, claimedWhileAsking);
    QFETCH(QStringList, seen);
    const UnfinishedGame kept = firstTurn({ "Zed" });
    UnfinishedGameStore otherCopy(m_game->stateFolder());
    if (claimedWhileAsking)
        QVERIFY(!UnfinishedGameStore(m_game->stateFolder()).write(kept));
    else
        QVERIFY(!otherCopy.write(kept));

    m_main = showTestMainWindow(*m_game);
    const QStringList shown = startAgain([&](QMessageBox *box) {
        QCOMPARE(otherCopy.claim(kept), UnfinishedGameStore::Claim::Owned);
        box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(shown, seen);
    QVERIFY(otherCopy.owns());
    QVERIFY(subWindow(*m_main, QStringLiteral("PlayerLog")));
    QCOMPARE(m_game->state().PlayerCount, 1);
    keeperOf(*m_main).discard();
    QCOMPARE(readFile(otherCopy.filePath()), kept.toJson());
}

void TestInterruptedGame::failedWriteIsToldOncePerGame()
{
    // A file where the state folder should be: nothing can be kept there.
    writeFile(m_game->stateFolder(), "not a folder");
    m_game->script(scriptedRolls());
    openGame();
    registerPlayers({ "Ann" });

    QStringList notices;
    Outcome outcome;
    playToTheEnd(outcome, [&](QWidget *window) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && window->objectName() == "unfinishedGameNotice") {
            notices.append(box->windowTitle() + u'|' + box->text());
            box->button(QMessageBox::Ok)->click();
            return false;
        }
        return true;
    });
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].startsWith(QStringLiteral("Unfinished Game|The game in progress could not be kept in %1")
                                       .arg(m_game->stateFolder() + u'/' + UnfinishedGameFileName)),
        qPrintable(notices[0]));
    QVERIFY(
        notices[0].endsWith(QStringLiteral(" The game goes on, but it cannot come back if the program is stopped.")));
    // The whole game was played all the same.
    QCOMPARE(outcome.players[1].LowerUsed[Chance], 1);
}

// The program's event loops ended from outside with the game's windows open (as a session
// manager may end them): the game is stopped, not ended, and stays as it was kept.
// The application told to quit in the middle of a turn (as at the end of the desktop
// session) stops the game where it is: it is kept as it was, and nothing runs on, records
// a high score or opens.
void TestInterruptedGame::programStoppedFromOutsideKeepsTheGame()
{
    m_game->script(scriptedRolls());
    openGame();

    QByteArray kept;
    bool stopped = false;
    QStringList openedAfter;
    ModalPilot pilot([&](QWidget *window) {
        const QString name = window->objectName();
        if (stopped) {
            openedAfter.append(name);
        } else if (name == QLatin1String("roll") && turnIndex(m_game->state()) == 3) {
            clickButton(window, QStringLiteral("Command1"));
            kept = readFile(gameFile());
            stopped = true;
            QCoreApplication::exit(0);
        } else if (name == QLatin1String("roll")) {
            playRolling(m_game->state(), window);
        } else if (name == QLatin1String("ScoreCard")) {
            chooseCategory(window);
            clickButton(window, QStringLiteral("Command1"));
        }
    });
    registerPlayers({ "Ann", "Bob" });
    QTRY_VERIFY_WITH_TIMEOUT(programEnding() || pilot.timedOut(), 40000);
    QVERIFY(!pilot.timedOut());
    // The application's own loop ends the exit, as it would in the program.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    QVERIFY(programStopped());
    QCOMPARE(openedAfter, QStringList());
    QVERIFY(kept.contains("\"rollNumber\": 2"));
    QCOMPARE(readFile(gameFile()), kept);
    QVERIFY(!QFile::exists(HighScoreFileName));
}

void TestInterruptedGame::highScoreRecordedOnce_data()
{
    QTest::addColumn<FaultyDisk::Fault>("fault");
    QTest::addColumn<int>("file");
    QTest::addColumn<bool>("offeredAgain");

    // File 0 is the kept game with its entry noted, file 1 the new high score file; folder 0
    // the state folder, synced after the game's rename, folder 1 the high score folder.
    using Fault = FaultyDisk::Fault;
    QTest::newRow("writing the note") << Fault::Kill << 0 << true;
    QTest::newRow("syncing the note") << Fault::KillAtSync << 0 << true;
    QTest::newRow("after the note got its name") << Fault::KillAtFolderSync << 0 << false;
    QTest::newRow("writing the high score file") << Fault::Kill << 1 << false;
    QTest::newRow("syncing the high score file") << Fault::KillAtSync << 1 << false;
    QTest::newRow("after its rename, before the game is removed") << Fault::KillAtFolderSync << 1 << false;
    QTest::newRow("not stopped") << Fault::None << 0 << false;
}

// A game continued at its end records its high score; the program is stopped at each write,
// sync and rename of that (a kill): the next start records the entry once, offers the game
// again only when it had not been marked as being recorded, and nothing else stays.
void TestInterruptedGame::highScoreRecordedOnce()
{
    QFETCH(FaultyDisk::Fault, fault);
    QFETCH(int, file);
    QFETCH(bool, offeredAgain);
    const QByteArray before = " 1\r\n 300\r\nZed\r\n";
    writeFile(HighScoreFileName, before);
    QVERIFY(!UnfinishedGameStore(m_game->stateFolder()).write(gameOver()));

    const QByteArray said = inChildProcess([&] {
        FaultyDisk disk(fault, file);
        m_main = showTestMainWindow(*m_game);
        startAgain([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        Outcome outcome;
        playToTheEnd(outcome);
        return QByteArray("played");
    });
    QCOMPARE(said, fault == FaultyDisk::Fault::None ? QByteArray("played") : QByteArray("child failed"));

    m_main = showTestMainWindow(*m_game);
    const QStringList seen = startAgain([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    if (offeredAgain) {
        QCOMPARE(seen, QStringList({ "intro", "unfinishedGame" }));
        Outcome outcome;
        playToTheEnd(outcome);
    } else {
        QCOMPARE(seen, QStringList({ "intro" }));
        QVERIFY(subWindow(*m_main, QStringLiteral("PlayerLog")));
    }
    QCOMPARE(annsEntries(), 1);
    QCOMPARE(HighScoreTable::fromFile(readFile(HighScoreFileName)).count(), 2);
    QVERIFY(!QFile::exists(gameFile()));
    // No copy of the file, lock or temporary file stays.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList({ HighScoreFileName }));
    QCOMPARE(QDir(m_game->stateFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestInterruptedGame::stateFolderTakingNoNewFile_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("a full disk: the game goes on, not kept") << false;
    QTest::newRow("a read-only disk: the game stays for later") << true;
}

// Yes to a game in a state folder on a disk that takes no new file: never a silent new game.
void TestInterruptedGame::stateFolderTakingNoNewFile()
{
    QFETCH(bool, readOnly);
    QVERIFY(QDir().mkpath(m_game->stateFolder()));
    const QString file = gameFile();
    const QByteArray said = inChildProcess([&]() -> QByteArray {
        if (!mountSmallDisk(m_game->stateFolder()))
            return "no mount";
        UnfinishedGame kept = gameOver();
        kept.players[0].lowerUsed[Chance] = false;
        kept.players[0].lowerScore[Chance] = 0;
        kept.currentPlayer = 1;
        if (UnfinishedGameStore(m_game->stateFolder()).write(kept))
            return "not written";
        if (!(readOnly ? makeReadOnly(m_game->stateFolder()) : fillDisk(m_game->stateFolder())))
            return "disk not made";
        m_game->script(scriptedRolls());
        m_main = showTestMainWindow(*m_game);
        // The notice may come while the start still runs, or once the game has begun.
        QStringList notices;
        const auto notice = [&](QWidget *window) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || box->objectName() != QLatin1String("unfinishedGameNotice"))
                return false;
            notices.append(box->text());
            box->button(QMessageBox::Ok)->click();
            return true;
        };
        const QStringList seen = startAgain([&](QMessageBox *box) {
            if (!notice(box))
                box->button(QMessageBox::Yes)->click();
        });
        QByteArray result = seen.mid(0, 2).join(u' ').toUtf8() + '|';
        int chance = 0;
        if (!readOnly) {
            Outcome outcome;
            playToTheEnd(outcome, [&](QWidget *window) { return !notice(window); });
            chance = outcome.players[1].LowerScore[Chance];
        } else if (!subWindow(*m_main, QStringLiteral("PlayerLog"))) {
            return "no registration";
        }
        return result + notices.join(u'/').toUtf8() + '|' + QByteArray::number(chance) + '|'
            + (QFile::exists(file) ? "kept" : "gone");
    });
    if (said == "no mount")
        QSKIP("A small disk of its own is mounted only when the tests run as root.");
    const QList<QByteArray> parts = said.split('|');
    QVERIFY2(parts.size() == 4, said.constData());
    QCOMPARE(parts[0], QByteArray("intro unfinishedGame"));
    if (readOnly) {
        QVERIFY2(parts[1].startsWith("The unfinished game cannot go on now, as the folder "), parts[1].constData());
        QVERIFY2(parts[1].endsWith("recorded a second time. It stays kept for a later start."), parts[1].constData());
        QCOMPARE(parts[3], QByteArray("kept"));
    } else {
        // Told once; the game played to its end and removed.
        QCOMPARE(QString::fromUtf8(parts[1]),
            QStringLiteral("The game in progress could not be kept in %1: the disk is full. The game goes on, but it "
                           "cannot come back if the program is stopped again.")
                .arg(file));
        QVERIFY(parts[2].toInt() > 0);
        QCOMPARE(parts[3], QByteArray("gone"));
    }
}

QTEST_MAIN(TestInterruptedGame)
#include "tst_interruptedgame.moc"
