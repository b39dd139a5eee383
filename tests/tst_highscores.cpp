/*
 * Runs the high score store against real files and checks what each save leaves on the disk. A
 * test writes a file, points the game's store at the current folder, records a game with a Prompts
 * object that answers the store's questions and logs them, then compares the file, its backups,
 * the lock and the state folder. The working folder, the game and XDG_STATE_HOME are shared by the
 * helpers and set up afresh for each data row. Saves that are to be killed, starved of room or run
 * as another user happen in child processes, so their results come back as bytes or as files, not
 * through the parent's objects.
 */
#include "core/store/highscores.h"

#include "core/rules/gamestate.h"
#include "core/store/inplacewrite.h"
#include "core/rules/numbertext.h"

#include "childprocess.h"
#include "faultydisk.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opening for writing alone cuts an existing file to nothing first but leaves its permissions as
// they were, and empty bytes give an empty file. A failed check returns from this helper alone:
// the test is marked as failed, yet its caller runs on.
void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives a null array when the file cannot be opened. QCOMPARE holds null and empty equal, so a
// comparison with empty bytes cannot tell a missing file from an empty one; tests that care ask
// QFile::exists as well.
QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The store of the test's game, in the folder the test works in now: the tests move between
// folders as players of different folders would.
HighScoreStore &storeHere(GameState &game)
{
    game.HighScores.setFolder(QDir::currentPath());
    return game.HighScores;
}

// Players are numbered from 1, so names[0] goes to Players[1] and slot 0 is left alone. With Ann
// and Bob and the totals 150 and 187, slots 1 and 2 are filled and PlayerCount is 2. Both lists
// must be equally long, since totals is read at each index of names; slots past the count keep
// what they held.
void setPlayers(GameState &state, const QStringList &names, const QList<int> &totals)
{
    state.PlayerCount = int(names.size());
    for (int i = 0; i < names.size(); ++i) {
        state.Players[i + 1].Name = names[i];
        state.Players[i + 1].Total = totals[i];
    }
}

// The trailing star also finds the numbered backups, such as the one ending in .2, so an empty
// list means that no backup of either kind was made. The names come sorted, which lets tests
// compare the whole list.
QStringList backups()
{
    return QDir().entryList({ HighScoreBackupFileName + u'*' }, QDir::Files, QDir::Name);
}

// Worked out from the working folder at the moment of the call. Prompts compares the store's paths
// with it, so a test must still be in the folder it records in when the store asks.
QString fullPath()
{
    return QFileInfo(HighScoreFileName).absoluteFilePath();
}

// What the store asked while recording. It keeps waiting for a lock (letting the time
// pass) and gives up after a failure, unless the test says otherwise.
class Prompts : public HighScorePrompts
{
public:
    // Left empty, the wait goes on; returning false makes the store give up the lock and report a
    // failure.
    std::function<bool(bool tellPlayer)> onWait;
    // Left empty, a failure is final; returning true makes the store try the save again.
    std::function<bool(const HighScoreSaveError &error)> onFailure;
    int waits = 0;
    // Stays -1 until the store first asks for the player to be told. The time runs from the making
    // of this object, not from the start of the wait, so a test that checks it makes its Prompts
    // just before recording.
    int toldAfterMs = -1;
    int waitsOver = 0;
    QList<HighScoreSaveError> failures;
    // Repeated notices of the same work are stored once: a long read that is announced ten times
    // in a row adds one entry.
    QList<Work> busy;
    int busyOvers = 0;

    Prompts() { m_waited.start(); }

    bool keepWaiting(const QString &filePath, bool tellPlayer) override
    {
        // Counted before the path is looked at, so a test that expects no waiting also notices a
        // question about the wrong file. A wrong path ends the wait, and the save then fails
        // instead of passing unnoticed.
        ++waits;
        if (filePath != fullPath())
            return false;
        if (tellPlayer && toldAfterMs < 0)
            toldAfterMs = int(m_waited.elapsed());
        if (onWait && !onWait(tellPlayer))
            return false;
        QThread::msleep(LockPollMs);
        return true;
    }
    void waitOver() override { ++waitsOver; }
    void stillBusy(Work work, const QString &filePath) override
    {
        if (filePath == fullPath() && (busy.isEmpty() || busy.last() != work))
            busy.append(work);
    }
    void busyOver() override { ++busyOvers; }
    bool retry(const HighScoreSaveError &error) override
    {
        // The failure is added before onFailure is asked, so the callback finds the present one
        // already counted in failures.size(). retryAfterTheCauseIsMended relies on this to act at
        // the second failure.
        failures.append(error);
        return onFailure && onFailure(error);
    }

    // The reasons given, one per failure.
    QStringList reasons() const
    {
        // A failure that names another file is turned into a text of its own, so that comparisons
        // with the expected reasons fail on a wrong path too.
        QStringList texts;
        for (const HighScoreSaveError &error : failures)
            texts.append(error.filePath == fullPath() ? error.reason : QStringLiteral("wrong path: ") + error.filePath);
        return texts;
    }

private:
    QElapsedTimer m_waited;
};

// Plays a game of one player and gives the store's answer: true when the entry was saved. It does
// not load the table first; tests that want the order of a real game call LoadHighScores
// themselves. The counts in prompts add up when one object serves several games.
bool record(GameState &game, Prompts &prompts, const QString &name, int total)
{
    setPlayers(game, { name }, { total });
    return storeHere(game).RecordGameHighScore(game, prompts);
}

// Runs body in a child process and waits for it; the child's exit status is its result.
int inChild(const std::function<bool()> &body)
{
    // The child leaves through _exit, so no destructors of the test object or exit handlers run in
    // it; otherwise it could remove the temporary folders the parent still uses. The result is 0
    // when body returned true, 1 when it returned false, and -1 when a signal ended the child.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body() ? 0 : 1);
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The ordinary user the tests become when they run as root.
constexpr uid_t OrdinaryUser = 65534;

// Runs body in a child process that is the ordinary user when the tests run as root.
QByteArray asOrdinaryUser(const std::function<QByteArray()> &body)
{
    return inChildProcess(body, true);
}

// Records a game; what was said: whether it was saved, and the reasons given.
QByteArray recordAndSay(GameState &game, const QString &name, int total)
{
    // The parts are joined by a bar: a clean save gives "saved|", a failed one "not saved|The disk
    // is full." Since this Prompts has no onFailure, the first failure ends the save. The bytes
    // can be handed back from a child process, which a Prompts object could not.
    Prompts prompts;
    const bool saved = record(game, prompts, name, total);
    return QByteArray(saved ? "saved" : "not saved") + '|' + prompts.reasons().join(u'|').toUtf8();
}

// A child's account of recording one game: whether it was saved, and the reasons given.
QByteArray recordAsOrdinaryUser(GameState &game)
{
    // The table changes in the child's copy of the game alone, so callers must judge by the
    // returned text and by the file, not by the parent's m_game.
    return asOrdinaryUser([&game] {
        storeHere(game).LoadHighScores();
        return recordAndSay(game, QStringLiteral("Cy"), 187);
    });
}

// A file of count entries, scores count down to 1, with the line end given.
QByteArray fileOf(int count, const QByteArray &lineEnd = "\r\n")
{
    // For a count of 2 the lines are the count 2, then 2 and Player 2, then 1 and Player 1. The
    // scores fall from the top, so the entries are already in the table's order and a save changes
    // little but the end. With a lone CR as the line end, the same entries become a file that must
    // be backed up before it is replaced.
    QByteArray bytes = NumberText(count).toLatin1() + lineEnd;
    for (int k = count; k >= 1; --k)
        bytes += NumberText(k).toLatin1() + lineEnd + "Player " + QByteArray::number(k) + lineEnd;
    return bytes;
}

// Makes the folder "shared" that the ordinary user may not write to, holding a high score
// file it may write, the usual set-up for scores shared by a group; enters it.
void enterSharedFolder(const QByteArray &content)
{
    // The order matters: the file is made and opened to all before the folder is closed, as an
    // ordinary user could create nothing in it afterwards. The mode is set by chmod because the
    // umask would take bits from a mode given at creation. The folder must be made directly in the
    // test's temporary folder, where cleanup looks for "shared" to open it again.
    QVERIFY(QDir().mkdir(QStringLiteral("shared")));
    QVERIFY(QDir::setCurrent(QStringLiteral("shared")));
    writeBytes(HighScoreFileName, content);
    QCOMPARE(chmod(QFile::encodeName(HighScoreFileName).constData(), 0666), 0);
    QCOMPARE(chmod(".", 0555), 0);
}

// The files the player's state folder holds.
QStringList stateFiles()
{
    // Hidden files count too, so a copy left under a dotted name would be noticed. A state folder
    // that was never made gives an empty list, which is what a test without in-place saves
    // expects.
    return QDir(stateFolder()).entryList(QDir::Files | QDir::Hidden);
}

// What the table holds, as its file would.
QByteArray tableBytes(GameState &game)
{
    // Loading may put off the reading of the file until the table is used; sorting forces it, so
    // the bytes reflect the file as it is now.
    storeHere(game).SortHighScores();
    return game.HighScores.table().toFile();
}

void setAge(const QString &fileName, int ageMs)
{
    // Opened for reading and writing because opening for writing alone would empty the file, and
    // the lock tests need its content kept. A positive ageMs puts the modification time that far
    // into the past.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs), QFileDevice::FileModificationTime));
}

} // namespace

// Qt Test runs the slots in the order declared here and takes the rows of a test from the slot of
// the same name ending in _data. init and cleanup run around each row, not just around each test
// function, so rows share no files and no loaded table.
class TestHighScores : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordGame_data();
    void recordGame();
    void recordKeepsEntriesRecordedMeanwhile();
    void gameAfterGame();
    void loadSeesTheFileAsItIsWhenUsed();

    void concurrentCopiesLoseNoEntry_data();
    void concurrentCopiesLoseNoEntry();
    void inPlaceSaveStoppedAnywhere();
    void liveLockOfAnotherComputerIsWaitedFor_data();
    void liveLockOfAnotherComputerIsWaitedFor();
    void waitsForAnotherCopyAsLongAsThePlayerLets();
    void givingUpTheWaitIsReported();
    void staleLockOfCrashedCopyIsTakenOver();
    void lockThatCannotBeJudged_data();
    void lockThatCannotBeJudged();
    void somethingInTheWayOfTheLock_data();
    void somethingInTheWayOfTheLock();

    void notARegularFile_data();
    void notARegularFile();
    void danglingLinkSavesThroughToItsTarget();
    void backupsNeverStopSaves_data();
    void backupsNeverStopSaves();
    void failedSaveLeavesOldFileWhole();
    void strayFilesOfAStoppedSaveGo();
    void entryRecordedOnceWhenStopped_data();
    void entryRecordedOnceWhenStopped();
    void writeFaults_data();
    void writeFaults();
    void realFullDisk_data();
    void realFullDisk();
    void linkMadeByAnotherUser_data();
    void linkMadeByAnotherUser();
    void retryAfterTheCauseIsMended();

    void folderThatCannotBeWritten_data();
    void folderThatCannotBeWritten();
    void fileThatCannotBeRead();

    void slowFileIsShown_data();
    void slowFileIsShown();
    void gameStartReadsNoUnchangedFile_data();
    void gameStartReadsNoUnchangedFile();

    void storeKeepsToItsFolder();
    void folderProblems_data();
    void folderProblems();

private:
    // The test's game; its high scores in the folder the test works in.
    std::optional<GameState> m_game;
    // Held by pointer so that cleanup decides when the folder is deleted, which must come after
    // the process has left it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_state;
    // The folder the process was in before init, to which cleanup returns; relative file names in
    // the tests depend on the change in between.
    QString m_previousFolder;
};

// Enters the new folder first, then makes a new game, so no table from the row before is carried
// over. All later relative names, and the folder that storeHere hands to the store, follow from
// this change of folder.
void TestHighScores::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_game.emplace();
    // QTemporaryDir makes a folder that its owner alone may enter. The ordinary user's child
    // processes must get through it to reach the score file.
    QCOMPARE(chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    // The player's state folder, the ordinary user's own when the tests run as root.
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(m_state->isValid());
    // As root the tests save in children running as the ordinary user, who must be able to put the
    // kept copies here. Without root those children run as the same user, and no change of owner
    // is needed.
    if (geteuid() == 0)
        QCOMPARE(chown(QFile::encodeName(m_state->path()).constData(), OrdinaryUser, OrdinaryUser), 0);
    // Child processes forked later inherit the variable, so parent and child agree on the state
    // folder and the player's real one is not touched.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
}

// Runs after failed rows as well. The results of chmod are ignored because most rows make neither
// folder; without it a user other than root could not delete what lies in a closed one.
void TestHighScores::cleanup()
{
    // Folders the tests made read-only are emptied with the rest.
    for (const QString &folder : { QStringLiteral("shared"), QStringLiteral("disk") })
        chmod(QFile::encodeName(m_dir->filePath(folder)).constData(), 0755);
    // The process has to leave the folder before it is deleted, or the next row would start from a
    // working folder that no longer exists.
    QDir::setCurrent(m_previousFolder);
    m_dir.reset();
    m_state.reset();
}

// A null "before" means that no file exists at the start, which recordGame tells apart by isNull;
// an empty but not null array would write an empty file. One entry is added per game, that of the
// best player.
void TestHighScores::recordGame_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("totals");
    QTest::addColumn<QByteArray>("after");
    // What is kept in the backup; none when null.
    QTest::addColumn<QByteArray>("kept");

    // Bob and Cy both reach 187. Bob comes first in the list of players, so the entry is his, and
    // Ann's 150 is not recorded.
    QTest::newRow("first game without a file, earlier player wins a tie")
        << QByteArray() << QStringList { "Ann", "Bob", "Cy" } << QList<int> { 150, 187, 187 }
        << QByteArray(" 1\r\n 187\r\nBob\r\n") << QByteArray();
    // No total rises above 0, so nobody wins: the entry has the score 0 and an empty name line,
    // and it is saved all the same.
    QTest::newRow("every total 0") << QByteArray() << QStringList { "Ann", "Bob" } << QList<int> { 0, 0 }
                                   << QByteArray(" 1\r\n 0\r\n\r\n") << QByteArray();
    QTest::newRow("ten players, the last best")
        << QByteArray() << QStringList { "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10" }
        << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } << QByteArray(" 1\r\n 10\r\nP10\r\n") << QByteArray();
    // 175 belongs between 250 and 100 but is written last. The order is put right when the file is
    // next read, as the following row shows from the other side.
    QTest::newRow("new entry at the end, not sorted in")
        << QByteArray(" 2\r\n 250\r\nAnn\r\n 100\r\nBob\r\n") << QStringList { "Cy" } << QList<int> { 175 }
        << QByteArray(" 3\r\n 250\r\nAnn\r\n 100\r\nBob\r\n 175\r\nCy\r\n") << QByteArray();
    // The old entries are sorted as they are read, so Ann's 250 moves before Bob's 100 in the new
    // file; the new 175 still goes to the end.
    QTest::newRow("file read again sorted")
        << QByteArray(" 2\r\n 100\r\nBob\r\n 250\r\nAnn\r\n") << QStringList { "Cy" } << QList<int> { 175 }
        << QByteArray(" 3\r\n 250\r\nAnn\r\n 100\r\nBob\r\n 175\r\nCy\r\n") << QByteArray();
    // A break written as it is would split the entry over several lines and shift all that follow.
    // CR and LF together become one blank, a lone CR or LF one each, and the last break leaves a
    // blank at the end of the name.
    QTest::newRow("line breaks in a name stored as blanks")
        << QByteArray(" 1\r\n 50\r\nAnn\r\n") << QStringList { "Bo\r\nLee\nMay\rDee\n" } << QList<int> { 90 }
        << QByteArray(" 2\r\n 50\r\nAnn\r\n 90\r\nBo Lee May Dee \r\n") << QByteArray();
    QTest::newRow("name in UTF-8") << QByteArray() << QStringList { QStringLiteral("Jörg Øst 李") }
                                   << QList<int> { 200 }
                                   << QByteArray(" 1\r\n 200\r\n") + QStringLiteral("Jörg Øst 李").toUtf8() + "\r\n"
                                   << QByteArray();
    // The count says 1, so A is read and B is not. Saving would drop B for good, which is why the
    // whole old file must be found in the backup.
    QTest::newRow("entries beyond the count kept aside")
        << QByteArray(" 1\r\n 10\r\nA\r\n 20\r\nB\r\n") << QStringList { "Cy" } << QList<int> { 175 }
        << QByteArray(" 2\r\n 10\r\nA\r\n 175\r\nCy\r\n") << QByteArray(" 1\r\n 10\r\nA\r\n 20\r\nB\r\n");

    // Files that earlier versions lost entries of without a word.
    const QByteArray crOnly(" 2\r 250\rAnn\r 100\rBob\r");
    // Both entries are read in spite of the line ends, but the new file is written with CR and LF.
    // As the old bytes would not come back, they are kept aside.
    QTest::newRow("CR line ends") << crOnly << QStringList { "Cy" } << QList<int> { 187 }
                                  << QByteArray(" 3\r\n 250\r\nAnn\r\n 100\r\nBob\r\n 187\r\nCy\r\n") << crOnly;
    // The count claims 300000000 entries and has a letter behind it, while one entry follows. The
    // save must go by the entries that are there: Ann and Cy make a count of 2.
    const QByteArray countText(" 300000000p\r\n 250\r\nAnn\r\n");
    QTest::newRow("text after the count") << countText << QStringList { "Cy" } << QList<int> { 187 }
                                          << QByteArray(" 2\r\n 250\r\nAnn\r\n 187\r\nCy\r\n") << countText;
    // The other lines end in CR and LF, so the lone CR is part of the score line. It is written
    // back byte for byte, nothing is lost, and no backup is made.
    QTest::newRow("CR inside a score line")
        << QByteArray(" 1\r\n  5\r9\r\nAnn\r\n") << QStringList { "Cy" } << QList<int> { 187 }
        << QByteArray(" 2\r\n  5\r9\r\nAnn\r\n 187\r\nCy\r\n") << QByteArray();
    // The literal is split after the mark because a hexadecimal escape takes in as many hex digits
    // as follow, and the A of Ann is one. The mark stays part of the name and is written back
    // unchanged.
    QTest::newRow("byte-order mark on a name line") << QByteArray(" 1\r\n 50\r\n\xEF\xBB\xBF"
                                                                  "Ann\r\n")
                                                    << QStringList { "Cy" } << QList<int> { 187 }
                                                    << QByteArray(" 2\r\n 50\r\n\xEF\xBB\xBF"
                                                                  "Ann\r\n 187\r\nCy\r\n")
                                                    << QByteArray();
    // The byte F6 followed by r is not valid UTF-8, so the file is taken as 8-bit. Zoë fits that
    // encoding, and her last letter is added as the single byte EB; the file keeps its encoding
    // and needs no backup.
    QTest::newRow("8-bit file, name that fits")
        << QByteArray(" 1\r\n 50\r\nJ\xF6rg\r\n") << QStringList { QStringLiteral("Zoë") } << QList<int> { 187 }
        << QByteArray(" 2\r\n 50\r\nJ\xF6rg\r\n 187\r\nZo\xEB\r\n") << QByteArray();
    const QByteArray eightBit(" 1\r\n 50\r\nJ\xF6rg\r\n");
    // The new name has no 8-bit form, so the whole file changes to UTF-8: the F6 of the old name
    // becomes C3 B6. Since old bytes change, the old file is kept aside first.
    QTest::newRow("8-bit file, name that does not fit")
        << eightBit << QStringList { QStringLiteral("李") } << QList<int> { 187 }
        << QByteArray(" 2\r\n 50\r\nJ\xC3\xB6rg\r\n 187\r\n\xE6\x9D\x8E\r\n") << eightBit;
}

void TestHighScores::recordGame()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, totals);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, kept);

    if (!before.isNull()) {
        writeBytes(HighScoreFileName, before);
        // With the common umask 022 a new file gets 0644, so 0640 shows that the mode was really
        // taken over from the old file.
        QCOMPARE(chmod(QFile::encodeName(HighScoreFileName).constData(), 0640), 0);
    }
    storeHere(*m_game).LoadHighScores();
    setPlayers(*m_game, names, totals);
    Prompts prompts;
    QVERIFY(storeHere(*m_game).RecordGameHighScore(*m_game, prompts));

    QCOMPARE(fileBytes(HighScoreFileName), after);
    // The new file keeps the old one's permissions.
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(HighScoreFileName).constData(), &info), 0);
    if (!before.isNull())
        QCOMPARE(info.st_mode & 0777, mode_t(0640));
    QCOMPARE(prompts.reasons(), QStringList {});
    QVERIFY(!QFile::exists(HighScoreLockFileName));
    if (kept.isNull()) {
        QCOMPARE(backups(), QStringList {});
    } else {
        // The list is compared whole, so a second, numbered backup of the same save would fail the
        // test as well.
        QCOMPARE(backups(), QStringList { HighScoreBackupFileName });
        QCOMPARE(fileBytes(HighScoreBackupFileName), kept);
    }
    // The table holds what was saved.
    QCOMPARE(m_game->HighScores.table().toFile(), after);
}

void TestHighScores::recordKeepsEntriesRecordedMeanwhile()
{
    writeBytes(HighScoreFileName, " 1\r\n 100\r\nAnn\r\n");
    storeHere(*m_game).LoadHighScores();
    QCOMPARE(m_game->HighScores.table().count(), 1);
    // Another copy of the program finishes a game in the same folder.
    writeBytes(HighScoreFileName, " 2\r\n 100\r\nAnn\r\n 300\r\nBob\r\n");

    Prompts prompts;
    // The table in memory still holds Ann alone. The store has to read the file again before it
    // writes; otherwise Bob's 300 would vanish. The expected file shows that reading: Bob and Ann
    // in sorted order, then the new entry.
    QVERIFY(record(*m_game, prompts, QStringLiteral("Cy"), 200));

    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 3\r\n 300\r\nBob\r\n 100\r\nAnn\r\n 200\r\nCy\r\n"));
    QCOMPARE(m_game->HighScores.table().count(), 3);
    QCOMPARE(m_game->HighScores.table().name(0), QStringLiteral("Bob"));
}

void TestHighScores::gameAfterGame()
{
    // As the program goes: each game loads the table at its start and records at its end;
    // the file is the program's own from the second game on.
    writeBytes(HighScoreFileName, " 2\r\n 250\r\nAnn\r\n 100\r\nBob\r\n");
    const QList<std::pair<QString, int>> games { { "Cy", 175 }, { "Dee", 300 }, { "Eve", 100 } };
    Prompts prompts;
    for (const auto &[name, total] : games) {
        storeHere(*m_game).LoadHighScores();
        QVERIFY(record(*m_game, prompts, name, total));
    }
    // Step by step: Cy's 175 is added after 100, the next load sorts it between 250 and 100, Dee's
    // 300 is added last and sorted to the top by the third load, and Eve's 100 is added after
    // Bob's. The tie leaves the earlier entry first.
    const QByteArray expected(" 5\r\n 300\r\nDee\r\n 250\r\nAnn\r\n 175\r\nCy\r\n 100\r\nBob\r\n 100\r\nEve\r\n");
    QCOMPARE(fileBytes(HighScoreFileName), expected);
    QCOMPARE(m_game->HighScores.table().toFile(), expected);
    QCOMPARE(prompts.reasons(), QStringList {});
}

// Loading may merely note that the file is to be read, leaving the reading to the first use of the
// table. The checks fix what that must mean: the content at the time of use counts, not that at
// the time of LoadHighScores.
void TestHighScores::loadSeesTheFileAsItIsWhenUsed()
{
    writeBytes(HighScoreFileName, " 1\r\n 100\r\nAnn\r\n");
    storeHere(*m_game).LoadHighScores();
    // Another copy records a game before the table is first looked at.
    writeBytes(HighScoreFileName, " 2\r\n 100\r\nAnn\r\n 300\r\nBob\r\n");
    storeHere(*m_game).SortHighScores();
    QCOMPARE(m_game->HighScores.table().count(), 2);
    QCOMPARE(m_game->HighScores.table().name(0), QStringLiteral("Bob"));

    // A changed file is read again at the next load, an unchanged one is not needed again.
    writeBytes(HighScoreFileName, " 1\r\n 50\r\nCy\r\n");
    storeHere(*m_game).LoadHighScores();
    QCOMPARE(m_game->HighScores.table().count(), 1);
    QCOMPARE(m_game->HighScores.table().name(0), QStringLiteral("Cy"));
}

void TestHighScores::concurrentCopiesLoseNoEntry_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("games");
    // Where the copies run: "one folder", "shared folder" (the players may write the file but
    // not its folder: the file is written in place), "two links" (half of the copies in each
    // of two folders whose HiScores.dat is a link to one file elsewhere).
    QTest::addColumn<QString>("layout");
    // Many short saves make the copies meet at the lock often; the row with 300,000 entries makes
    // each save long, so that the others have to wait through it.
    QTest::newRow("small file, many games") << 1 << 25 << "one folder";
    QTest::newRow("300,000 entries") << 300000 << 5 << "one folder";
    QTest::newRow("folder the players cannot write") << 1 << 12 << "shared folder";
    QTest::newRow("two links to one file") << 1 << 12 << "two links";
}

// Forks four copies that play at the same time, then reads the file back from each folder. An
// entry is lost if two copies read the same old table and the later one writes over the earlier
// one's result, so reading and writing must happen under one lock.
void TestHighScores::concurrentCopiesLoseNoEntry()
{
    QFETCH(int, earlier);
    QFETCH(int, games);
    QFETCH(QString, layout);
    constexpr int copies = 4;
    QByteArray file = NumberText(earlier).toLatin1() + "\r\n";
    for (int k = 0; k < earlier; ++k)
        file += " 5\r\nEarlier\r\n";

    // The folder each copy plays in.
    QStringList folders { QDir::currentPath() };
    if (layout == u"shared folder") {
        enterSharedFolder(file);
        folders = { QDir::currentPath() };
    } else if (layout == u"two links") {
        for (const char *folder : { "shared", "a", "b" })
            QVERIFY(QDir().mkdir(QString::fromLatin1(folder)));
        writeBytes(QStringLiteral("shared/scores.dat"), file);
        // One link is relative to its own folder and the other absolute, so the two paths look
        // nothing alike before they are resolved. A lock file beside each link would be two
        // different files and would keep nobody out; the copies have to agree on one lock for the
        // target.
        QVERIFY(QFile::link(QStringLiteral("../shared/scores.dat"), QStringLiteral("a/") + HighScoreFileName));
        QVERIFY(QFile::link(
            QDir().absoluteFilePath(QStringLiteral("shared/scores.dat")), QStringLiteral("b/") + HighScoreFileName));
        folders = { QDir().absoluteFilePath(QStringLiteral("a")), QDir().absoluteFilePath(QStringLiteral("b")) };
    } else {
        writeBytes(HighScoreFileName, file);
    }

    std::vector<pid_t> children;
    for (int c = 0; c < copies; ++c) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The switch is made by hand because all copies must run at once, while asOrdinaryUser
            // waits for its child. The group is changed first: after setuid the process would no
            // longer be allowed to change it.
            if (layout == u"shared folder" && geteuid() == 0
                && (setgid(OrdinaryUser) != 0 || setuid(OrdinaryUser) != 0))
                _exit(2);
            // With two folders, copies 0 and 2 play in the first and copies 1 and 3 in the second;
            // with one folder the remainder is 0 for all.
            if (!QDir::setCurrent(folders[c % folders.size()]))
                _exit(3);
            Prompts prompts;
            bool saved = true;
            for (int g = 0; g < games; ++g) {
                storeHere(*m_game).LoadHighScores();
                // record stands on the left of the && so that the game is played even after an
                // earlier one failed; saved then stays false to the end.
                saved = record(*m_game, prompts, QStringLiteral("copy %1 game %2").arg(c).arg(g), 10 + g) && saved;
            }
            _exit(saved && prompts.failures.isEmpty() ? 0 : 1);
        }
        QVERIFY(pid > 0);
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = -1;
        waitpid(pid, &status, 0);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    for (const QString &folder : folders) {
        QVERIFY(QDir::setCurrent(folder));
        // A new game has no table in memory, so what is compared below comes from the file through
        // this folder's path.
        m_game.emplace();
        storeHere(*m_game).LoadHighScores();
        const HighScoreTable &table = m_game->HighScores.table();
        // For 25 games that is 1 + 4 * 25 = 101. The count finds entries written twice, which the
        // set of names below would hide; the set finds which name is missing, and treats all
        // earlier entries as one.
        QCOMPARE(table.count(), earlier + copies * games);
        QSet<QString> expected { "Earlier" };
        for (int c = 0; c < copies; ++c) {
            for (int g = 0; g < games; ++g)
                expected.insert(QStringLiteral("copy %1 game %2").arg(c).arg(g));
        }
        QSet<QString> names;
        for (int k = 0; k < table.count(); ++k)
            names.insert(table.name(k));
        QCOMPARE(names, expected);
        QVERIFY(!QFile::exists(HighScoreLockFileName));
    }
    // Saves in place put a copy of the old file in the state folder; after a save that went
    // through, none may be left.
    QCOMPARE(stateFiles(), QStringList {});
}

// Measures one whole save in place, then repeats it with the process killed at many points. After
// each stop the next load must yield the old table or the new one in full and must put the file
// itself right, because writing over a file, unlike replacing it, can leave a mixture of both.
void TestHighScores::inPlaceSaveStoppedAnywhere()
{
    // Entries out of order, so the new content differs from the old all through.
    QByteArray old = " 300\r\n";
    // The scores run 0, 37, 74, 10 and so on, as 3 * 37 = 111 leaves 10. The save writes them
    // sorted, so a write cut off partway leaves a file that equals neither version.
    for (int k = 0; k < 300; ++k)
        old += NumberText((k * 37) % 101).toLatin1() + "\r\nPlayer " + QByteArray::number(k) + "\r\n";
    enterSharedFolder(old);

    // A whole save: what it writes (the kept copy, file 0, then the file itself, file 1)
    // and what the file holds after it.
    const QByteArray sizes = asOrdinaryUser([this] {
        // Made without a fault, it just counts the bytes written to each file. The sizes become
        // the last part of the answer, after the bars of recordAndSay: "saved||" and the two
        // numbers with a blank between.
        FaultyDisk counting;
        storeHere(*m_game).LoadHighScores();
        const QByteArray said = recordAndSay(*m_game, QStringLiteral("New"), 60);
        const QList<qint64> written = counting.written();
        return said + '|'
            + (written.size() == 2 ? QByteArray::number(written[0]) + ' ' + QByteArray::number(written[1]) : "?");
    });
    const QList<QByteArray> parts = sizes.split('|').last().split(' ');
    QVERIFY2(sizes.startsWith("saved|") && parts.size() == 2, sizes.constData());
    const QByteArray after = fileBytes(HighScoreFileName);
    QCOMPARE(HighScoreTable::fromFile(after).count(), 301);
    // Both are read into a table and written out again, the form tableBytes returns. The raw files
    // cannot be compared with it because their entries stand in another order.
    const QList<QByteArray> tables { HighScoreTable::fromFile(old).toFile(), HighScoreTable::fromFile(after).toFile() };

    // Stopped at bytes of the kept copy and of the file, and as each is synced.
    struct Stop
    {
        FaultyDisk::Fault fault;
        // 0 is the copy kept in the state folder and 1 the score file itself, in the order the
        // save writes them. The offset in at matters for Kill; the stops at a sync leave it 0.
        int file;
        qint64 at;
    };
    // The edges are named outright, since random offsets would seldom hit them: each of the two
    // syncs, and the first and the last byte of the score file.
    QList<Stop> stops { { FaultyDisk::Fault::KillAtSync, 0, 0 }, { FaultyDisk::Fault::KillAtSync, 1, 0 },
        { FaultyDisk::Fault::Kill, 1, 0 }, { FaultyDisk::Fault::Kill, 1, parts[1].toLongLong() - 1 } };
    // The fixed seed gives the same offsets in each run, so a stop that fails can be repeated.
    QRandomGenerator random(20);
    for (int k = 0; k < 8; ++k)
        stops.append({ FaultyDisk::Fault::Kill, 0, random.bounded(parts[0].toLongLong()) });
    for (int k = 0; k < 20; ++k)
        stops.append({ FaultyDisk::Fault::Kill, 1, random.bounded(parts[1].toLongLong()) });

    int restored = 0;
    for (const Stop &stop : stops) {
        const QByteArray where = QByteArray::number(int(stop.fault)) + " file " + QByteArray::number(stop.file) + " at "
            + QByteArray::number(stop.at);
        QCOMPARE(chmod(".", 0755), 0);
        writeBytes(HighScoreFileName, old);
        QCOMPARE(chmod(".", 0555), 0);
        const QByteArray stopped = asOrdinaryUser([this, &stop] {
            FaultyDisk disk(stop.fault, stop.file, stop.at);
            storeHere(*m_game).LoadHighScores();
            return recordAndSay(*m_game, QStringLiteral("New"), 60);
        });
        // inChildProcess answers "child failed" when the child was killed. Another answer means
        // the save ran to its end and this stop tested nothing.
        QVERIFY2(stopped == "child failed", (where + ": " + stopped).constData());
        // Looked at before the next start, because that start repairs the file and the traces of
        // the mixture would be gone.
        const bool mixed = fileBytes(HighScoreFileName) != old && fileBytes(HighScoreFileName) != after;

        // The next start of the game reads the old table or the new one, whole.
        const QByteArray read = asOrdinaryUser([this] {
            m_game.emplace();
            storeHere(*m_game).LoadHighScores();
            return tableBytes(*m_game);
        });
        QVERIFY2(tables.contains(read), where.constData());
        QVERIFY2(fileBytes(HighScoreFileName) == old || fileBytes(HighScoreFileName) == after, where.constData());
        // Adds 1 for a mixed file and 0 otherwise. The state folder is not emptied between the
        // stops, so the files named found- pile up, one for each repair, and their number must
        // equal this sum at the end.
        restored += mixed;
        // What was found is kept; nothing else stays behind.
        QStringList kept = stateFiles();
        kept.removeIf([](const QString &name) { return name.startsWith(QLatin1String("found-")); });
        QVERIFY2(kept.isEmpty(), (where + ": " + kept.join(u' ').toUtf8()).constData());
    }
    // The stops inside the file's write left it half written, and it was put back.
    QVERIFY(restored > 0);
    QCOMPARE(stateFiles().size(), restored);
}

void TestHighScores::liveLockOfAnotherComputerIsWaitedFor_data()
{
    QTest::addColumn<bool>("giveUp");
    QTest::newRow("until the other copy is done") << false;
    QTest::newRow("until the player gives up") << true;
}

void TestHighScores::liveLockOfAnotherComputerIsWaitedFor()
{
    QFETCH(bool, giveUp);

    // A copy on another computer holds the lock, and has for longer than a lock that cannot
    // be judged is waited for: it still holds its flock on the lock file.
    writeBytes(HighScoreLockFileName, "12345\nkobrisk\nelsewhere-host\n");
    setAge(HighScoreLockFileName, UnjudgedLockStaleMs + 1000);
    // An flock belongs to the open file, not to the process. The store opens the lock file itself,
    // so it meets this lock as it would one of another program, although both are in the same
    // process here.
    int held = open(QFile::encodeName(HighScoreLockFileName).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    QCOMPARE(flock(held, LOCK_EX), 0);

    Prompts prompts;
    prompts.onWait = [&](bool tellPlayer) {
        if (tellPlayer && giveUp)
            return false;
        // held is set to -1 once the lock is let go, so this happens a single time and the close
        // after the recording is left for the case of giving up. The lock file is removed while
        // the flock is still held, so no unlocked old file is left to be judged.
        if (tellPlayer && held >= 0) {
            // The other copy is done.
            QFile::remove(HighScoreLockFileName);
            close(held);
            held = -1;
        }
        return true;
    };
    QCOMPARE(record(*m_game, prompts, QStringLiteral("Ann"), 120), !giveUp);
    if (held >= 0)
        close(held);

    // The player must not be bothered early: the first question that asks to tell him may come no
    // sooner than LockNoticeMs.
    QVERIFY2(prompts.toldAfterMs >= LockNoticeMs, QByteArray::number(prompts.toldAfterMs));
    if (giveUp) {
        QCOMPARE(prompts.reasons(),
            QStringList { "Another copy of the game was still saving its high scores to the file." });
        QVERIFY(!QFile::exists(HighScoreFileName));
    } else {
        QCOMPARE(prompts.reasons(), QStringList {});
        QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 120\r\nAnn\r\n"));
    }
}

void TestHighScores::waitsForAnotherCopyAsLongAsThePlayerLets()
{
    // A copy that is slow to save holds the lock longer than the player is left waiting
    // without a word; the save goes on waiting until it is done.
    auto other = std::make_unique<QLockFile>(HighScoreLockFileName);
    QVERIFY(other->tryLock(0));
    Prompts prompts;
    // Destroying the QLockFile unlocks it and removes its file. Doing so at the first question
    // that tells the player proves that the store was still trying after the quiet part of the
    // wait.
    prompts.onWait = [&](bool tellPlayer) {
        if (tellPlayer)
            other.reset();
        return true;
    };
    QVERIFY(record(*m_game, prompts, QStringLiteral("Ann"), 120));

    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 120\r\nAnn\r\n"));
    QVERIFY2(prompts.toldAfterMs >= LockNoticeMs, QByteArray::number(prompts.toldAfterMs));
    // There was at least one silent question before the one that told the player. The end of the
    // wait is announced once, however often the store asked.
    QVERIFY(prompts.waits > 1);
    QCOMPARE(prompts.waitsOver, 1);
    QCOMPARE(prompts.reasons(), QStringList {});
}

void TestHighScores::givingUpTheWaitIsReported()
{
    writeBytes(HighScoreFileName, " 1\r\n 100\r\nAnn\r\n");
    QLockFile other(HighScoreLockFileName);
    QVERIFY(other.tryLock(0));
    Prompts prompts;
    prompts.onWait = [](bool) { return false; };
    QVERIFY(!record(*m_game, prompts, QStringLiteral("Bob"), 120));

    QCOMPARE(prompts.reasons().size(), 1);
    QVERIFY2(prompts.reasons()[0].contains(QLatin1String("Another copy")), qPrintable(prompts.reasons()[0]));
    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 100\r\nAnn\r\n"));
    // The list still shows the entry until the table is loaded again.
    QCOMPARE(m_game->HighScores.table().count(), 1);
    // No load came before, so the table has Bob alone, although the file still holds Ann. An entry
    // that could not be saved is shown, not dropped.
    QCOMPARE(m_game->HighScores.table().name(0), QStringLiteral("Bob"));
}

void TestHighScores::staleLockOfCrashedCopyIsTakenOver()
{
    // A copy that ends without unlocking leaves its lock file behind.
    QCOMPARE(inChild([this] {
        QLockFile lock(HighScoreLockFileName);
        if (!lock.tryLock(0))
            return false;
        // Leaves from inside the body so that the QLockFile is not destroyed, which would remove
        // the lock file. What remains names a process that has ended, and such a lock is to be
        // taken over at once, as the 0 waits below confirm.
        _exit(0);
    }),
        0);
    QVERIFY(QFile::exists(HighScoreLockFileName));

    Prompts prompts;
    QVERIFY(record(*m_game, prompts, QStringLiteral("Ann"), 120));
    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 120\r\nAnn\r\n"));
    QCOMPARE(prompts.waits, 0);
}

void TestHighScores::lockThatCannotBeJudged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageMs");

    const int old = UnjudgedLockStaleMs + 1000;
    QTest::newRow("empty") << QByteArray() << old;
    QTest::newRow("garbage") << QByteArray("not a lock\n") << old;
    QTest::newRow("from another computer") << QByteArray("12345\nkobrisk\nelsewhere-host\n") << old;
    // This lock is still 500 ms too young, so the store has to wait a little until it passes the
    // limit. In the other rows it is already 1000 ms past it.
    QTest::newRow("garbage, nearly old enough") << QByteArray("junk") << UnjudgedLockStaleMs - 500;
}

// Nobody holds an flock on these files, unlike in liveLockOfAnotherComputerIsWaitedFor, so age
// alone decides. The row of the young lock must show at least one wait, the old ones none, and all
// must end before the player would be told.
void TestHighScores::lockThatCannotBeJudged()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageMs);

    writeBytes(HighScoreLockFileName, content);
    setAge(HighScoreLockFileName, ageMs);
    Prompts prompts;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(record(*m_game, prompts, QStringLiteral("Ann"), 120));

    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 120\r\nAnn\r\n"));
    QVERIFY(!QFile::exists(HighScoreLockFileName));
    // Taken over once old enough, without telling the player.
    QCOMPARE(prompts.toldAfterMs, -1);
    QCOMPARE(prompts.waits > 0, ageMs < UnjudgedLockStaleMs);
    QVERIFY(timer.elapsed() < LockNoticeMs);
}

void TestHighScores::somethingInTheWayOfTheLock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to nothing") << "link";
}

// Waiting would not remove a folder or a link from the lock's name. The save must therefore fail
// without one wait and name the path in the way, so that the player can clear it, and no score
// file may be written without the lock.
void TestHighScores::somethingInTheWayOfTheLock()
{
    QFETCH(QString, kind);

    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(HighScoreLockFileName));
    else
        QVERIFY(QFile::link(QStringLiteral("nowhere/lock"), HighScoreLockFileName));
    Prompts prompts;
    QVERIFY(!record(*m_game, prompts, QStringLiteral("Ann"), 120));

    QCOMPARE(prompts.waits, 0);
    QCOMPARE(prompts.reasons().size(), 1);
    QVERIFY2(prompts.reasons()[0].contains(QFileInfo(HighScoreLockFileName).absoluteFilePath()),
        qPrintable(prompts.reasons()[0]));
    QVERIFY(!QFile::exists(HighScoreFileName));
}

void TestHighScores::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "folder";
    QTest::newRow("named pipe") << "pipe"
                                << "not an ordinary file";
    QTest::newRow("link to a device") << "device"
                                      << "not an ordinary file";
}

// The table loads as empty and the save is refused, because replacing such a thing would destroy a
// folder's place, a pipe or a link to a device. The checks at the end make sure that it still
// stands there.
void TestHighScores::notARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(HighScoreFileName));
        writeBytes(HighScoreFileName + "/inside", "kept");
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(HighScoreFileName).constData(), 0600), 0);
    } else {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), HighScoreFileName));
    }

    // Opening a pipe would wait for a writer for ever: the alarm ends a broken test.
    alarm(60);
    storeHere(*m_game).LoadHighScores();
    QCOMPARE(m_game->HighScores.table().count(), 0);
    Prompts prompts;
    QVERIFY(!record(*m_game, prompts, QStringLiteral("Ann"), 80));
    // Cancels the alarm; left running, it would kill the test program during a later test.
    alarm(0);

    QCOMPARE(prompts.reasons().size(), 1);
    QVERIFY2(prompts.reasons()[0].contains(reason), qPrintable(prompts.reasons()[0]));
    // Nothing was changed, and the entry shows in the list all the same.
    QCOMPARE(m_game->HighScores.table().count(), 1);
    QCOMPARE(m_game->HighScores.table().name(0), QStringLiteral("Ann"));
    QCOMPARE(backups(), QStringList {});
    QVERIFY(!QFile::exists(HighScoreLockFileName));
    if (kind == QLatin1String("folder"))
        QCOMPARE(fileBytes(HighScoreFileName + "/inside"), QByteArray("kept"));
    else if (kind == QLatin1String("pipe"))
        QVERIFY(!QFileInfo(HighScoreFileName).isFile() && QFileInfo::exists(HighScoreFileName));
}

// The folder of the target exists but the target does not, so the file counts as missing and the
// table is empty. The first save must create the target and the second must read and extend it;
// putting a new file at the link's own name would cut the link.
void TestHighScores::danglingLinkSavesThroughToItsTarget()
{
    QVERIFY(QDir().mkdir(QStringLiteral("kept")));
    QVERIFY(QFile::link(QStringLiteral("kept/scores.dat"), HighScoreFileName));
    storeHere(*m_game).LoadHighScores();
    QCOMPARE(m_game->HighScores.table().count(), 0);

    Prompts prompts;
    QVERIFY(record(*m_game, prompts, QStringLiteral("Ann"), 80));
    storeHere(*m_game).LoadHighScores();
    QVERIFY(record(*m_game, prompts, QStringLiteral("Bob"), 90));

    QVERIFY(QFileInfo(HighScoreFileName).isSymLink());
    QCOMPARE(fileBytes(QStringLiteral("kept/scores.dat")), QByteArray(" 2\r\n 80\r\nAnn\r\n 90\r\nBob\r\n"));
    QCOMPARE(prompts.reasons(), QStringList {});
}

// The new number is one above the highest in use, not the first free one: with 7 alone taken, the
// next is 8, although 2 to 6 are free. Number 1 stands for the name without a number.
void TestHighScores::backupsNeverStopSaves_data()
{
    QTest::addColumn<QList<int>>("earlier");
    QTest::addColumn<QString>("next");

    QTest::newRow("two earlier") << QList<int> { 1, 2 } << HighScoreBackupFileName + ".3";
    QTest::newRow("numbers with a gap") << QList<int> { 7 } << HighScoreBackupFileName + ".8";
    QList<int> thousand;
    for (int n = 1; n <= 1000; ++n)
        thousand.append(n);
    QTest::newRow("a thousand earlier") << thousand << HighScoreBackupFileName + ".1001";
}

void TestHighScores::backupsNeverStopSaves()
{
    QFETCH(QList<int>, earlier);
    QFETCH(QString, next);

    const auto nameOf
        = [](int n) { return n == 1 ? HighScoreBackupFileName : HighScoreBackupFileName + u'.' + QString::number(n); };
    for (const int n : earlier)
        writeBytes(nameOf(n), "damaged file " + QByteArray::number(n));
    // Holds no readable entry, so the new table has Ann alone, and the old bytes must go to a
    // backup before the file is replaced.
    writeBytes(HighScoreFileName, "new damaged file");

    Prompts prompts;
    QVERIFY(record(*m_game, prompts, QStringLiteral("Ann"), 80));

    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 80\r\nAnn\r\n"));
    QCOMPARE(fileBytes(next), QByteArray("new damaged file"));
    for (const int n : earlier)
        QCOMPARE(fileBytes(nameOf(n)), "damaged file " + QByteArray::number(n));
}

void TestHighScores::failedSaveLeavesOldFileWhole()
{
    QByteArray old = " 1000\r\n";
    for (int k = 1000; k >= 1; --k)
        old += NumberText(k).toLatin1() + "\r\nPlayer " + QByteArray::number(k) + "\r\n";
    writeBytes(HighScoreFileName, old);

    // A full disk in a child process: files may grow to 4 KB, the table needs about 20 KB.
    QCOMPARE(inChild([this] {
        // A write past the size limit raises this signal, which would end the child. Ignored, it
        // lets the write fail with an error that the store can report. Signal setting and limit go
        // with the child, so later tests can write large files.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
        Prompts prompts;
        return !record(*m_game, prompts, QStringLiteral("Bob"), 90) && prompts.failures.size() == 1
            && prompts.reasons()[0].contains(QLatin1String("could not be written; the old one is unchanged"));
    }),
        0);
    QCOMPARE(fileBytes(HighScoreFileName), old);
    // Hidden files are listed too, so neither a half-written new file nor the lock may stay
    // behind.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList { HighScoreFileName });
}

// A save killed before its new files got their names leaves them behind; the next save
// removes them, and nothing of the same look that it did not make.
void TestHighScores::strayFilesOfAStoppedSaveGo()
{
    // A carriage return alone: a save keeps a backup first (file 0), then the new file (1).
    writeBytes(HighScoreFileName, fileOf(3, "\r"));
    const QString backupLeft = HighScoreBackupFileName + QStringLiteral(".new-*");
    const QString fileLeft = HighScoreFileName + QStringLiteral(".new-*");
    // The first round is killed at the sync of the backup and leaves its unnamed file. The second
    // round removes that, finishes the backup and is killed at the new score file. So each round
    // leaves exactly one stray file, of the other kind.
    for (int file : { 0, 1 }) {
        const QByteArray said = inChildProcess([this, file] {
            FaultyDisk disk(FaultyDisk::Fault::KillAtSync, file);
            return recordAndSay(*m_game, QStringLiteral("Stopped"), 60);
        });
        QCOMPARE(said, QByteArray("child failed"));
        // Killed at the backup, then at the new file after a backup made in full.
        QCOMPARE(QDir().entryList({ backupLeft }, QDir::Files).size(), file == 0 ? 1 : 0);
        QCOMPARE(QDir().entryList({ fileLeft }, QDir::Files).size(), file == 0 ? 0 : 1);
    }
    // Other1 and Link01 have six letters and digits at the end and are told apart below by owner
    // and by being a link. The name after them has a dot and a dash in its ending, and the last
    // has seven characters there.
    const QStringList others { QStringLiteral("HiScores.dat.backup"), QStringLiteral("HiScores.dat.new-Other1"),
        QStringLiteral("HiScores.dat.new-Link01"), QStringLiteral("HiScores.dat.new-a.b-cd"),
        QStringLiteral("HiScores.dat.new-seven77") };
    for (const QString &name : others)
        writeBytes(name, "not the game's");
    // Another player's, and a link.
    QCOMPARE(chown(QFile::encodeName(others[1]).constData(), OrdinaryUser, OrdinaryUser), 0);
    QVERIFY(QFile::remove(others[2]) && QFile::link(HighScoreFileName, others[2]));

    QCOMPARE(recordAndSay(*m_game, QStringLiteral("Saved"), 70), QByteArray("saved|"));
    // Two backups are right: the second stopped round completed the first one, and the score file
    // still had its CR line ends at the last save, which therefore made another. The lock files of
    // the killed saves must be gone.
    QStringList expected = others
        + QStringList { HighScoreFileName, HighScoreBackupFileName, HighScoreBackupFileName + QStringLiteral(".2") };
    // Both lists are sorted in the same way because the order of entryList need not be that of
    // QStringList::sort.
    expected.sort();
    QStringList found = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    found.sort();
    QCOMPARE(found, expected);
    // Stops before the link, which would show the content of the score file.
    for (const QString &name : others.mid(0, 2))
        QCOMPARE(fileBytes(name), QByteArray("not the game's"));
}

void TestHighScores::entryRecordedOnceWhenStopped_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<FaultyDisk::Fault>("fault");
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("at");

    // Replacing, file 0 is the new file; in place, file 0 is the copy kept in the state
    // folder and file 1 the file itself.
    using Fault = FaultyDisk::Fault;
    QTest::newRow("replacing, writing") << false << Fault::Kill << 0 << 40;
    QTest::newRow("replacing, syncing") << false << Fault::KillAtSync << 0 << 0;
    // The new file already has its name here, so the entry is in it although the save never
    // reported success. Finishing must notice that and not add it a second time; the rows that are
    // not stopped ask the same.
    QTest::newRow("replacing, after the rename") << false << Fault::KillAtFolderSync << 0 << 0;
    QTest::newRow("replacing, not stopped") << false << Fault::None << 0 << 0;
    QTest::newRow("in place, keeping the copy") << true << Fault::Kill << 0 << 40;
    QTest::newRow("in place, syncing the copy") << true << Fault::KillAtSync << 0 << 0;
    QTest::newRow("in place, writing the file") << true << Fault::Kill << 1 << 20;
    QTest::newRow("in place, syncing the file") << true << Fault::KillAtSync << 1 << 0;
    QTest::newRow("in place, not stopped") << true << Fault::None << 0 << 0;
}

// A save stopped anywhere, the caller having noted what it was about to write: the next
// start finishes it from the note (or, with no note, plays the game's end and records it
// anew), and the file holds the entry once, with the entries it held before.
void TestHighScores::entryRecordedOnceWhenStopped()
{
    QFETCH(bool, inPlace);
    QFETCH(FaultyDisk::Fault, fault);
    QFETCH(int, file);
    QFETCH(int, at);
    // Zed already holds an entry equal to the new one.
    const QByteArray before = " 3\r\n 300\r\nZed\r\n 195\r\nAnn\r\n 100\r\nYu\r\n";
    if (inPlace)
        enterSharedFolder(before);
    else
        writeBytes(HighScoreFileName, before);
    // Lies in a folder the ordinary user can write to, as the shared one takes no new files.
    const QString note = m_state->filePath(QStringLiteral("note"));

    // In place as the ordinary user, whom the folder takes no new file from.
    const QByteArray stopped = inChildProcess([&] {
        FaultyDisk disk(fault, file, at);
        setPlayers(*m_game, { QStringLiteral("Ann") }, { 195 });
        Prompts prompts;
        // The callback runs before the store writes, so the note exists even if the save is killed
        // at its first file. For this game it reads "195|Ann|1": score, name, and how many equal
        // entries the file held before.
        const bool saved = storeHere(*m_game).RecordGameHighScore(*m_game, prompts, [&](const HighScoreRecording &entry) {
            QFile noted(note);
            if (noted.open(QIODevice::WriteOnly))
                noted.write(QByteArray::number(entry.score) + '|' + entry.name.toUtf8() + '|'
                    + QByteArray::number(entry.equalBefore));
        });
        return QByteArray(saved ? "saved" : "not saved");
    }, inPlace);
    QCOMPARE(stopped, fault == FaultyDisk::Fault::None ? QByteArray("saved") : QByteArray("child failed"));

    const QByteArray next = inChildProcess([&] {
        m_game.emplace();
        Prompts prompts;
        // A missing note gives empty bytes, which split into one part instead of three, and so
        // ends in "no note".
        const QList<QByteArray> noted = fileBytes(note).split('|');
        if (noted.size() != 3)
            return QByteArray("no note");
        const HighScoreRecording entry { noted[0].toInt(), QString::fromUtf8(noted[1]), noted[2].toInt() };
        if (entry != HighScoreRecording { 195, QStringLiteral("Ann"), 1 })
            return QByteArray("wrong note");
        // The number of equal entries settles the matter. The file held one 195 of Ann's before:
        // if it still holds one, the entry is missing and has to be added; if it holds two, the
        // save had got through and nothing may be added.
        return QByteArray(storeHere(*m_game).CompleteHighScore(entry, prompts) ? "complete" : "not complete");
    }, inPlace);
    QCOMPARE(next, QByteArray("complete"));
    const HighScoreTable table = HighScoreTable::fromFile(fileBytes(HighScoreFileName));
    QCOMPARE(table.count(), 4);
    // Two is the one before and the new one. Three would mean that the entry was recorded twice,
    // one that it was lost.
    QCOMPARE(table.countOf(195, QStringLiteral("Ann")), 2);
    QCOMPARE(table.countOf(300, QStringLiteral("Zed")), 1);
    QStringList kept = stateFiles();
    kept.removeIf([](const QString &name) { return name.startsWith(QLatin1String("found-")); });
    QCOMPARE(kept, QStringList());
}

void TestHighScores::writeFaults_data()
{
    // "new file": the file is replaced by a new one; "backup": it is copied first (its CR
    // line ends would not be written back); "in place": its folder takes no new file, so it
    // is written over. Files are counted in the order the save writes them.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<FaultyDisk::Fault>("fault");
    QTest::addColumn<int>("file");
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<QString>("told");

    using Fault = FaultyDisk::Fault;
    const QString full = QStringLiteral("The disk is full.");
    const QString failing = QStringLiteral("input/output error");
    QTest::newRow("new file: no room at all") << "new file" << Fault::NoSpace << 0 << qint64(0) << qint64(0) << full;
    // The new file needs some 17 KB, so 9000 bytes run out about halfway.
    QTest::newRow("new file: room for half") << "new file" << Fault::NoSpace << 0 << qint64(0) << qint64(9000) << full;
    QTest::newRow("new file: I/O error halfway")
        << "new file" << Fault::IoError << 0 << qint64(9000) << qint64(0) << failing;
    QTest::newRow("new file: sync fails") << "new file" << Fault::SyncError << 0 << qint64(0) << qint64(0) << failing;
    QTest::newRow("backup: no room for the copy")
        << "backup" << Fault::NoSpace << 0 << qint64(0) << qint64(100) << full;
    // The copy takes about 15 KB and the new file a little more. 30000 bytes hold the first but
    // not both, so the save fails after its backup is complete and must take that backup away
    // again.
    QTest::newRow("backup: room for the copy only")
        << "backup" << Fault::NoSpace << 0 << qint64(0) << qint64(30000) << full;
    QTest::newRow("backup: sync of the new file fails")
        << "backup" << Fault::SyncError << 1 << qint64(0) << qint64(0) << failing;
    // The new entry, " 90" and "Bob" with their line ends, adds 10 bytes, which 5 bytes of room
    // cannot hold. In the next row 100 bytes are enough for that growth but not for the copy of
    // the old file.
    QTest::newRow("in place: no room for the new content")
        << "in place" << Fault::NoSpace << 0 << qint64(0) << qint64(5) << full;
    QTest::newRow("in place: no room for the kept copy")
        << "in place" << Fault::NoSpace << 0 << qint64(0) << qint64(100) << full;
    QTest::newRow("in place: sync of the kept copy fails")
        << "in place" << Fault::SyncError << 0 << qint64(0) << qint64(0) << failing;
    // File 1 is the score file, here already written over for 9000 bytes when the error comes. The
    // old content has to be restored from the kept copy, and the player is told so.
    QTest::newRow("in place: I/O error halfway, put back")
        << "in place" << Fault::IoError << 1 << qint64(9000) << qint64(0) << "put back as it was";
    QTest::newRow("in place: sync fails, put back")
        << "in place" << Fault::SyncError << 1 << qint64(0) << qint64(0) << "put back as it was";
}

void TestHighScores::writeFaults()
{
    QFETCH(QString, setup);
    QFETCH(FaultyDisk::Fault, fault);
    QFETCH(int, file);
    QFETCH(qint64, at);
    QFETCH(qint64, room);
    QFETCH(QString, told);

    const QByteArray old = fileOf(1000, setup == u"backup" ? "\r" : "\r\n");
    const bool inPlace = setup == u"in place";
    if (inPlace)
        enterSharedFolder(old);
    else
        writeBytes(HighScoreFileName, old);
    // The faulty disk lives inside the function, so the fault ends with the save and does not
    // disturb the checks. For a save in place the whole function runs in the child, since a fault
    // set up in the parent would be of no use there.
    const auto save = [&] {
        FaultyDisk disk(fault, file, at);
        disk.setRoom(room);
        storeHere(*m_game).LoadHighScores();
        return recordAndSay(*m_game, QStringLiteral("Bob"), 90);
    };
    const QByteArray said = inPlace ? asOrdinaryUser(save) : save();

    // Exactly one bar means a single reason: a second failure would add another bar.
    QVERIFY2(said.startsWith("not saved|") && said.contains(told.toUtf8()) && said.count('|') == 1, said.constData());
    QCOMPARE(fileBytes(HighScoreFileName), old);
    // No temporary file, copy or lock stays behind.
    QCOMPARE(
        QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { HighScoreFileName });
    QCOMPARE(stateFiles(), QStringList {});
}

void TestHighScores::realFullDisk_data()
{
    QTest::addColumn<QString>("setup");
    // Pages of the disk left free: beyond the lock file's page and, with a backup, the
    // copy's pages.
    QTest::addColumn<int>("freePages");
    QTest::newRow("no room for the lock file") << "new file" << -1;
    QTest::newRow("no room for the new file") << "new file" << 1;
    QTest::newRow("backup made, no room for the new file") << "backup" << 0;
    QTest::newRow("in place") << "in place" << 0;
}

void TestHighScores::realFullDisk()
{
    QFETCH(QString, setup);
    QFETCH(int, freePages);
    if (geteuid() != 0)
        QSKIP("A small disk of its own is mounted only when the tests run as root.");

    const QString disk = m_dir->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkdir(disk));
    // Runs in a child because the mount, the working folder and the environment variable would
    // otherwise stay changed for the tests that follow.
    const QByteArray said = inChildProcess([&]() -> QByteArray {
        // A mount of this process's own, gone with it.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "no mount";
        if (mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=256k,mode=0755") != 0)
            return "no mount";
        if (!QDir::setCurrent(disk))
            return "cannot enter";
        const QByteArray old = fileOf(1000, setup == u"backup" ? "\r" : "\r\n");
        const bool inPlace = setup == u"in place";
        // The state folder is put on the small disk too, so that the copy a save in place keeps
        // there meets the same lack of room.
        const QString state = disk + QStringLiteral("/state");
        QDir().mkdir(state);
        if (chown(QFile::encodeName(state).constData(), OrdinaryUser, OrdinaryUser) != 0)
            return QByteArray("state folder not given to the ordinary user");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        if (inPlace)
            enterSharedFolder(old);
        else
            writeBytes(HighScoreFileName, old);

        // Fills the disk, then frees the pages asked for.
        constexpr qint64 Page = 4096;
        // Unbuffered, so each write reaches the disk and a short one ends the loop at once. With a
        // buffer, writes would seem to succeed after the disk was full.
        QFile filler(disk + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return "no filler";
        const QByteArray page(Page, 'x');
        while (filler.write(page) == Page) { }
        // Rounded up to whole pages: the backup of the CR file, a little under 16 KB, takes 4.
        // That row then frees 1 + 4 + 0 = 5 pages, for the lock and the backup. The row with
        // freePages 1 frees 2, the lock's and one more, while the new file needs 5. With -1
        // nothing is freed, and even the lock finds no room.
        const qint64 copyPages = setup == u"backup" ? (old.size() + Page - 1) / Page : 0;
        const qint64 freed = freePages < 0 ? 0 : (1 + copyPages + freePages) * Page;
        // The size is first rounded down to a full page, as the last write may have been cut
        // short.
        if (!filler.resize(filler.size() / Page * Page - freed))
            return "no room made";
        filler.close();

        const auto save = [this] {
            storeHere(*m_game).LoadHighScores();
            return recordAndSay(*m_game, QStringLiteral("Bob"), 90);
        };
        const QByteArray result = inPlace ? asOrdinaryUser(save) : save();
        QStringList left = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("filler"));
        left.removeAll(QStringLiteral("state"));
        const QByteArray same = fileBytes(HighScoreFileName) == old ? "same" : "changed";
        // Split at the bars this gives five parts: saved or not, the reason, same or changed, the
        // files left, and the files in the state folder. A second reason would make six and fail
        // the check on the number.
        return result + " | " + same + " | " + left.join(u' ').toUtf8() + " |"
            + QDir(stateFolder()).entryList(QDir::Files).join(u' ').toUtf8();
    });
    // Even root may lack the right to mount, as in many containers; the row is then skipped, not
    // failed.
    if (said == "no mount")
        QSKIP("This system lets no small disk be mounted here.");
    const QList<QByteArray> parts = said.split('|');
    QVERIFY2(parts.size() == 5, said.constData());
    QCOMPARE(parts[0], QByteArray("not saved"));
    QVERIFY2(parts[1].startsWith("The disk is full."), said.constData());
    QCOMPARE(parts[2].trimmed(), QByteArray("same"));
    QCOMPARE(parts[3].trimmed(), QByteArray("HiScores.dat"));
    QCOMPARE(parts[4], QByteArray());
}

void TestHighScores::linkMadeByAnotherUser_data()
{
    QTest::addColumn<bool>("folderOfTheLinkMaker");
    QTest::newRow("in a folder everyone may write: refused") << false;
    QTest::newRow("by the owner of its folder: followed") << true;
}

void TestHighScores::linkMadeByAnotherUser()
{
    QFETCH(bool, folderOfTheLinkMaker);
    if (geteuid() != 0)
        QSKIP("Another user's link is made only when the tests run as root.");

    // A file of the player's elsewhere, and a folder another user may make links in.
    const QByteArray mine(" 1\r\n 50\r\nAnn\r\n");
    writeBytes(QStringLiteral("mine"), mine);
    // Everyone may write the player's file, so permissions do not stop the save: if the link is
    // refused, it is because of who made it.
    QCOMPARE(chmod("mine", 0666), 0);
    QVERIFY(QDir().mkdir(QStringLiteral("shared")));
    // Given to the ordinary user, the folder has the same owner as the link. Otherwise it stays
    // the test user's and is opened to everyone with the sticky bit, like /tmp, where a link may
    // come from anybody.
    if (folderOfTheLinkMaker)
        QCOMPARE(chown("shared", OrdinaryUser, OrdinaryUser), 0);
    else
        QCOMPARE(chmod("shared", 01777), 0);
    const QString target = QDir().absoluteFilePath(QStringLiteral("mine"));
    // Made in a child running as the ordinary user, because a link belongs to the user who creates
    // it.
    QCOMPARE(asOrdinaryUser([&target] {
        return QFile::link(target, QStringLiteral("shared/") + HighScoreFileName) ? QByteArray("made") : "not made";
    }),
        QByteArray("made"));
    QVERIFY(QDir::setCurrent(QStringLiteral("shared")));

    storeHere(*m_game).LoadHighScores();
    // The rule holds for reading as well: a refused link gives an empty table, not the entry of
    // the file it leads to.
    QCOMPARE(m_game->HighScores.table().count(), folderOfTheLinkMaker ? 1 : 0);
    Prompts prompts;
    QCOMPARE(record(*m_game, prompts, QStringLiteral("Cy"), 187), folderOfTheLinkMaker);

    QVERIFY(QFileInfo(HighScoreFileName).isSymLink());
    if (folderOfTheLinkMaker) {
        QCOMPARE(prompts.reasons(), QStringList {});
        QCOMPARE(fileBytes(target), QByteArray(" 2\r\n 50\r\nAnn\r\n 187\r\nCy\r\n"));
    } else {
        QCOMPARE(prompts.reasons().size(), 1);
        QVERIFY2(
            prompts.reasons()[0].contains(QLatin1String("made by the user")) && prompts.reasons()[0].contains(target),
            qPrintable(prompts.reasons()[0]));
        QCOMPARE(fileBytes(target), mine);
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { HighScoreFileName });
        // The folder of the target is looked at too: no lock, backup or new file may have been
        // made beside the player's own file.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList { "mine" });
    }
}

void TestHighScores::retryAfterTheCauseIsMended()
{
    QVERIFY(QDir().mkdir(HighScoreFileName));
    Prompts prompts;
    // At the first failure nothing is changed, and the second try fails in the same way. At the
    // second failure the folder is renamed, and the third try saves. That makes two failures and
    // shows that the store really tries again after each true.
    prompts.onFailure = [&](const HighScoreSaveError &) {
        // The player moves the folder away, then asks to try again.
        if (prompts.failures.size() == 2)
            QDir().rename(HighScoreFileName, QStringLiteral("moved"));
        return true;
    };
    QVERIFY(record(*m_game, prompts, QStringLiteral("Ann"), 80));

    QCOMPARE(prompts.failures.size(), 2);
    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 80\r\nAnn\r\n"));
    // One entry, however many tries it took.
    QCOMPARE(m_game->HighScores.table().count(), 1);
}

void TestHighScores::folderThatCannotBeWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("oldLock");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("after");

    const QByteArray entry(" 1\r\n 50\r\nAnn\r\n");
    QTest::newRow("file writable: written in place")
        << entry << 0666 << false << QByteArray("saved|") << QByteArray(" 2\r\n 50\r\nAnn\r\n 187\r\nCy\r\n");
    // The CR line ends call for a backup, and the folder takes no new file. Writing in place would
    // lose the old bytes, so the save is refused although the file itself may be written.
    QTest::newRow("file to be kept first: said")
        << QByteArray(" 1\r 50\rAnn\r") << 0666 << false << QByteArray("not saved|The file holds")
        << QByteArray(" 1\r 50\rAnn\r");
    QTest::newRow("file not writable either: said")
        << entry << 0444 << false << QByteArray("not saved|You are not allowed to write there.") << entry;
    // The lock is old enough to be taken over, but removing it needs the right to write to its
    // folder. The save must say so and not wait on.
    QTest::newRow("old lock that cannot be removed: said")
        << entry << 0666 << true << QByteArray("not saved|The lock file") << entry;
}

void TestHighScores::folderThatCannotBeWritten()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(bool, oldLock);
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, after);

    QVERIFY(QDir().mkdir(QStringLiteral("shared")));
    QVERIFY(QDir::setCurrent(QStringLiteral("shared")));
    writeBytes(HighScoreFileName, content);
    QCOMPARE(chmod(QFile::encodeName(HighScoreFileName).constData(), mode_t(mode)), 0);
    // Has to come before the folder is closed, since the lock file could not be created in it
    // later without root.
    if (oldLock) {
        writeBytes(HighScoreLockFileName, "junk");
        setAge(HighScoreLockFileName, UnjudgedLockStaleMs + 1000);
    }
    QCOMPARE(chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    QCOMPARE(chmod(".", 0555), 0);

    const QByteArray said = recordAsOrdinaryUser(*m_game);
    QCOMPARE(chmod(".", 0755), 0);

    // Just the beginning is compared, as some of the reasons go on with more text than the row
    // gives.
    QVERIFY2(said.startsWith(result), said.constData());
    QCOMPARE(fileBytes(HighScoreFileName), after);
    QCOMPARE(QFile::exists(HighScoreLockFileName), oldLock);
    QCOMPARE(backups(), QStringList {});
    QCOMPARE(stateFiles(), QStringList {});
}

void TestHighScores::fileThatCannotBeRead()
{
    writeBytes(HighScoreFileName, " 1\r\n 50\r\nAnn\r\n");
    QCOMPARE(chmod(QFile::encodeName(HighScoreFileName).constData(), 0), 0);
    // Lets the ordinary user create and rename files here, so the folder would allow the score
    // file to be replaced. The refusal must come from the file that cannot be read, not from the
    // folder.
    QCOMPARE(chmod(QFile::encodeName(m_dir->path()).constData(), 0777), 0);

    const QByteArray said = recordAsOrdinaryUser(*m_game);
    // Made readable again so that the comparison below can open it when the tests do not run as
    // root.
    QCOMPARE(chmod(QFile::encodeName(HighScoreFileName).constData(), 0644), 0);

    // The entries it holds cannot be kept elsewhere first, so it is not replaced.
    QVERIFY2(said.startsWith("not saved|The file holds"), said.constData());
    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 50\r\nAnn\r\n"));
}

void TestHighScores::slowFileIsShown_data()
{
    QTest::addColumn<bool>("whenListOpens");
    QTest::addColumn<int>("readMs");
    QTest::newRow("list opens, quick file") << true << 0;
    QTest::newRow("list opens, slow file") << true << BusyNoticeMs + 300;
    QTest::newRow("game recorded, quick file") << false << 0;
    QTest::newRow("game recorded, slow file") << false << BusyNoticeMs + 300;
}

void TestHighScores::slowFileIsShown()
{
    QFETCH(bool, whenListOpens);
    QFETCH(int, readMs);

    writeBytes(HighScoreFileName, fileOf(3));
    storeHere(*m_game).LoadHighScores();
    // Set up after LoadHighScores, so the delay falls on the reading that the opened list or the
    // recorded game causes.
    FaultyDisk disk(FaultyDisk::Fault::SlowRead);
    disk.setReadDelay(readMs);
    Prompts prompts;
    if (whenListOpens)
        storeHere(*m_game).SortHighScores(&prompts);
    else
        QVERIFY(record(*m_game, prompts, QStringLiteral("Cy"), 187));

    // The list shows the 3 entries of the file; recording adds Cy's and makes 4.
    QCOMPARE(m_game->HighScores.table().count(), whenListOpens ? 3 : 4);
    // A quick read must pass without a notice. A slow one is announced as reading, and the end of
    // the notice comes once, so that a display that was opened is also closed.
    QCOMPARE(prompts.busy.contains(HighScoreBusyNotice::Work::Reading), readMs > 0);
    QCOMPARE(prompts.busyOvers, readMs > 0 ? 1 : 0);
}

void TestHighScores::gameStartReadsNoUnchangedFile_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("file replaced by each save") << false;
    QTest::newRow("file written in place") << true;
}

void TestHighScores::gameStartReadsNoUnchangedFile()
{
    QFETCH(bool, inPlace);

    const auto games = [this] {
        storeHere(*m_game).LoadHighScores();
        const QByteArray said = recordAndSay(*m_game, QStringLiteral("Ann"), 100);
        // The next game starts, and ends.
        FaultyDisk counting;
        storeHere(*m_game).LoadHighScores();
        // A deferred table counts as read again, because the reading would merely come later. This
        // has to be asked before the second game is recorded, as that may read the file itself.
        const bool read = m_game->HighScores.table().isDeferred() || counting.reads() > 0;
        const QByteArray second = recordAndSay(*m_game, QStringLiteral("Bob"), 90);
        return said + ' ' + second + (read ? " read again" : " not read");
    };
    QByteArray said;
    if (inPlace) {
        enterSharedFolder(fileOf(1000));
        said = asOrdinaryUser(games);
    } else {
        writeBytes(HighScoreFileName, fileOf(1000));
        said = games();
    }
    // Each recordAndSay ends in a bar when there is no reason, hence "saved|" twice with a blank
    // between, then the verdict.
    QCOMPARE(said, QByteArray("saved| saved| not read"));
    QCOMPARE(HighScoreTable::fromFile(fileBytes(HighScoreFileName)).count(), 1002);
}

// The store reads and writes the file in the folder it was given, wherever the process is.
void TestHighScores::storeKeepsToItsFolder()
{
    QVERIFY(QDir().mkdir(QStringLiteral("elsewhere")));
    const QString folder = QDir().absoluteFilePath(QStringLiteral("elsewhere"));
    const QString startedIn = QDir::currentPath();
    // A game of its own, since storeHere would set the store to the working folder, the very place
    // that must not be used here.
    GameState game;
    game.HighScores.setFolder(folder);
    setPlayers(game, { QStringLiteral("Ann") }, { 120 });
    Prompts prompts;
    QVERIFY(game.HighScores.RecordGameHighScore(game, prompts));

    QCOMPARE(game.HighScores.filePath(), QDir(folder).filePath(HighScoreFileName));
    QCOMPARE(fileBytes(game.HighScores.filePath()), QByteArray(" 1\r\n 120\r\nAnn\r\n"));
    QVERIFY(!QFile::exists(HighScoreFileName));
    QCOMPARE(QDir::currentPath(), startedIn);

    // A second store that is given the folder when it is made, with no game around it, has to find
    // the same file.
    HighScoreStore again(folder);
    again.LoadHighScores();
    again.SortHighScores();
    QCOMPARE(again.table().count(), 1);
    QCOMPARE(again.table().name(0), QStringLiteral("Ann"));
}

void TestHighScores::folderProblems_data()
{
    QTest::addColumn<QString>("folder"); // what stands at the folder's name
    QTest::addColumn<QString>("problem"); // what is said, empty when the folder can be used

    // An empty problem means that highScoreFolderProblem finds nothing wrong, which the test sees
    // as "none".
    QTest::newRow("a folder") << "folder" << QString();
    QTest::newRow("gone") << "nothing" << "no longer exists";
    QTest::newRow("a file") << "file" << "is not a folder";
    QTest::newRow("cannot be entered") << "closed folder" << "cannot enter the folder";
}

// A folder given to the store is checked, and what is wrong with it is said in words; as
// the ordinary user when the tests run as root, whom permissions do not stop.
void TestHighScores::folderProblems()
{
    QFETCH(QString, folder);
    QFETCH(QString, problem);

    const QString path = QDir().absoluteFilePath(QStringLiteral("scores"));
    if (folder == u"folder" || folder == u"closed folder")
        QVERIFY(QDir().mkdir(path));
    // Without the execute bit a folder cannot be entered, not even by its owner, though the owner
    // may still list its names.
    if (folder == u"closed folder")
        QCOMPARE(chmod(QFile::encodeName(path).constData(), 0600), 0);
    if (folder == u"file")
        writeBytes(path, "not a folder");

    // Root enters any folder whatever its mode, so as root the closed folder would seem to be in
    // order.
    const QByteArray said = asOrdinaryUser([&path] {
        const std::optional<QString> found = highScoreFolderProblem(path);
        return found ? found->toUtf8() : QByteArray("none");
    });
    if (problem.isEmpty()) {
        QCOMPARE(said, QByteArray("none"));
    } else {
        QVERIFY2(said.contains(problem.toUtf8()) && said.contains(path.toUtf8()), said.constData());
    }
    // cleanup does not know this folder, so it is opened again here. In the row where nothing
    // stands at the path the call fails, which does no harm.
    chmod(QFile::encodeName(path).constData(), 0755);
}

// The main function it makes sets up a QCoreApplication and no windows, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TestHighScores)
#include "tst_highscores.moc"
