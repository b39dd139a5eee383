#include "core/highscores.h"

#include "core/gamestate.h"
#include "core/numbertext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void setPlayers(const QStringList &names, const QList<int> &totals)
{
    GameState &state = game();
    state.PlayerCount = int(names.size());
    for (int i = 0; i < names.size(); ++i) {
        state.Players[i + 1].Name = names[i];
        state.Players[i + 1].Total = totals[i];
    }
}

QStringList backups()
{
    return QDir().entryList({ HighScoreBackupFileName + u'*' }, QDir::Files, QDir::Name);
}

// Runs body in a child process and waits for it; the child's exit status is its result.
int inChild(const std::function<bool()> &body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body() ? 0 : 1);
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The sort the table order is defined by: adjacent exchanges, largest first.
void adjacentExchangeSort(QStringList &scores, QStringList &names, int count)
{
    int n = count;
    bool swapped = false;
    do {
        swapped = false;
        for (int j = 1; j <= n - 1; ++j) {
            if (TextValue(scores[j + 1]) > TextValue(scores[j])) {
                scores.swapItemsAt(j, j + 1);
                names.swapItemsAt(j, j + 1);
                swapped = true;
            }
        }
        n -= 1;
    } while (swapped && n > 0);
}

} // namespace

class TestHighScores : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordGame_data();
    void recordGame();
    void recordKeepsEntriesRecordedMeanwhile();
    void concurrentCopiesLoseNoEntry();
    void staleLockOfCrashedCopyIsTakenOver();

    void loadAndSave_data();
    void loadAndSave();
    void folderInPlaceOfFile();
    void earlierBackupsAreKept();
    void failedSaveLeavesOldFileWhole();

    void sortMatchesAdjacentExchanges_data();
    void sortMatchesAdjacentExchanges();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousFolder;
};

void TestHighScores::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    resetGame();
}

void TestHighScores::cleanup()
{
    QDir::setCurrent(m_previousFolder);
    m_dir.reset();
}

void TestHighScores::recordGame_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("totals");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("first game without a file, earlier player wins a tie")
        << QByteArray() << QStringList { "Ann", "Bob", "Cy" } << QList<int> { 150, 187, 187 }
        << QByteArray(" 1\r\n 187\r\nBob\r\n");
    QTest::newRow("every total 0") << QByteArray() << QStringList { "Ann", "Bob" } << QList<int> { 0, 0 }
                                   << QByteArray(" 1\r\n 0\r\n\r\n");
    QTest::newRow("ten players, the last best")
        << QByteArray() << QStringList { "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10" }
        << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } << QByteArray(" 1\r\n 10\r\nP10\r\n");
    QTest::newRow("new entry at the end, not sorted in")
        << QByteArray(" 2\r\n 250\r\nAnn\r\n 100\r\nBob\r\n") << QStringList { "Cy" } << QList<int> { 175 }
        << QByteArray(" 3\r\n 250\r\nAnn\r\n 100\r\nBob\r\n 175\r\nCy\r\n");
    QTest::newRow("file read again sorted")
        << QByteArray(" 2\r\n 100\r\nBob\r\n 250\r\nAnn\r\n") << QStringList { "Cy" } << QList<int> { 175 }
        << QByteArray(" 3\r\n 250\r\nAnn\r\n 100\r\nBob\r\n 175\r\nCy\r\n");
    QTest::newRow("line breaks in a name stored as blanks")
        << QByteArray(" 1\r\n 50\r\nAnn\r\n") << QStringList { "Bo\r\nLee\nMay\rDee\n" } << QList<int> { 90 }
        << QByteArray(" 2\r\n 50\r\nAnn\r\n 90\r\nBo Lee May Dee \r\n");
    QTest::newRow("name in UTF-8") << QByteArray() << QStringList { QStringLiteral("Jörg Øst 李") }
                                   << QList<int> { 200 }
                                   << QByteArray(" 1\r\n 200\r\n") + QStringLiteral("Jörg Øst 李").toUtf8() + "\r\n";
}

void TestHighScores::recordGame()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, totals);
    QFETCH(QByteArray, after);

    if (!before.isNull())
        writeBytes(HighScoreFileName, before);
    LoadHighScores();
    setPlayers(names, totals);
    RecordGameHighScore();

    QCOMPARE(fileBytes(HighScoreFileName), after);
    QVERIFY(!QFile::exists(HighScoreLockFileName));
    QVERIFY(backups().isEmpty());

    // The table holds what was saved.
    const GameState &state = game();
    QCOMPARE(state.HiScore.size(), state.HiCount + 1);
    QCOMPARE(state.HiName.size(), state.HiCount + 1);
    QCOMPARE(NumberText(state.HiCount).toUtf8() + "\r\n", after.left(after.indexOf('\n') + 1));
}

void TestHighScores::recordKeepsEntriesRecordedMeanwhile()
{
    writeBytes(HighScoreFileName, " 1\r\n 100\r\nAnn\r\n");
    LoadHighScores();
    // Another copy of the program finishes a game in the same folder.
    writeBytes(HighScoreFileName, " 2\r\n 100\r\nAnn\r\n 300\r\nBob\r\n");

    setPlayers({ "Cy" }, { 200 });
    RecordGameHighScore();

    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 3\r\n 300\r\nBob\r\n 100\r\nAnn\r\n 200\r\nCy\r\n"));
    QCOMPARE(game().HiCount, 3);
    QCOMPARE(game().HiName, QStringList({ "", "Bob", "Ann", "Cy" }));
}

void TestHighScores::concurrentCopiesLoseNoEntry()
{
    constexpr int copies = 4;
    constexpr int games = 25;
    writeBytes(HighScoreFileName, " 1\r\n 5\r\nEarlier\r\n");

    std::vector<pid_t> children;
    for (int c = 0; c < copies; ++c) {
        const pid_t pid = fork();
        if (pid == 0) {
            LoadHighScores();
            for (int g = 0; g < games; ++g) {
                setPlayers({ QStringLiteral("copy %1 game %2").arg(c).arg(g) }, { 10 + g });
                RecordGameHighScore();
            }
            _exit(0);
        }
        QVERIFY(pid > 0);
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = -1;
        waitpid(pid, &status, 0);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    LoadHighScores();
    QCOMPARE(game().HiCount, 1 + copies * games);
    QSet<QString> expected { "Earlier" };
    for (int c = 0; c < copies; ++c) {
        for (int g = 0; g < games; ++g)
            expected.insert(QStringLiteral("copy %1 game %2").arg(c).arg(g));
    }
    const QStringList names = game().HiName.mid(1);
    QCOMPARE(QSet<QString>(names.begin(), names.end()), expected);
    QVERIFY(!QFile::exists(HighScoreLockFileName));
}

void TestHighScores::staleLockOfCrashedCopyIsTakenOver()
{
    // A copy that ends without unlocking leaves its lock file behind.
    QCOMPARE(inChild([] {
        QLockFile lock(HighScoreLockFileName);
        if (!lock.tryLock(0))
            return false;
        _exit(0);
    }),
        0);
    QVERIFY(QFile::exists(HighScoreLockFileName));

    setPlayers({ "Ann" }, { 120 });
    RecordGameHighScore();
    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 120\r\nAnn\r\n"));
}

void TestHighScores::loadAndSave_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("scores");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<bool>("kept");

    const QByteArray none(" 0\r\n");
    const QString replacement(QChar::ReplacementCharacter);

    QTest::newRow("well-formed") << QByteArray(" 2\r\n 250\r\nAnn\r\n 100\r\n\r\n") << QStringList { " 250", " 100" }
                                 << QStringList { "Ann", "" } << QByteArray(" 2\r\n 250\r\nAnn\r\n 100\r\n\r\n")
                                 << false;
    QTest::newRow("sorted highest first")
        << QByteArray(" 3\r\n 100\r\nA\r\n 250\r\nB\r\n 175\r\nC\r\n") << QStringList { " 250", " 175", " 100" }
        << QStringList { "B", "C", "A" } << QByteArray(" 3\r\n 250\r\nB\r\n 175\r\nC\r\n 100\r\nA\r\n") << false;
    QTest::newRow("equal scores keep file order")
        << QByteArray(" 3\r\n 50\r\nA\r\n 90\r\nB\r\n 50\r\nC\r\n") << QStringList { " 90", " 50", " 50" }
        << QStringList { "B", "A", "C" } << QByteArray(" 3\r\n 90\r\nB\r\n 50\r\nA\r\n 50\r\nC\r\n") << false;
    QTest::newRow("missing") << QByteArray() << QStringList {} << QStringList {} << none << false;
    QTest::newRow("empty") << QByteArray("") << QStringList {} << QStringList {} << none << false;
    QTest::newRow("blank lines only") << QByteArray(" \r\n\r\n") << QStringList {} << QStringList {} << none << false;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF 1\r\n 50\r\nAnn\r\n") << QStringList { " 50" }
                                     << QStringList { "Ann" } << QByteArray(" 1\r\n 50\r\nAnn\r\n") << false;
    QTest::newRow("LF line ends") << QByteArray(" 2\n 10\nA\n 20\nB\n") << QStringList { " 20", " 10" }
                                  << QStringList { "B", "A" } << QByteArray(" 2\r\n 20\r\nB\r\n 10\r\nA\r\n") << false;
    QTest::newRow("no line end at the end") << QByteArray(" 1\r\n 50\r\nAnn") << QStringList { " 50" }
                                            << QStringList { "Ann" } << QByteArray(" 1\r\n 50\r\nAnn\r\n") << false;
    QTest::newRow("blank line after the entries")
        << QByteArray(" 1\r\n 50\r\nAnn\r\n\r\n") << QStringList { " 50" } << QStringList { "Ann" }
        << QByteArray(" 1\r\n 50\r\nAnn\r\n") << false;
    QTest::newRow("count larger than the entries, not sorted")
        << QByteArray(" 3\r\n 10\r\nA\r\n 20\r\nB\r\n") << QStringList { " 10", " 20", "" }
        << QStringList { "A", "B", "" } << QByteArray(" 3\r\n 10\r\nA\r\n 20\r\nB\r\n\r\n\r\n") << false;
    QTest::newRow("file ends before a name")
        << QByteArray(" 2\r\n 10\r\nA\r\n 20") << QStringList { " 10", " 20" } << QStringList { "A", "" }
        << QByteArray(" 2\r\n 10\r\nA\r\n 20\r\n\r\n") << false;
    QTest::newRow("count smaller than the entries")
        << QByteArray(" 1\r\n 10\r\nA\r\n 20\r\nB\r\n") << QStringList { " 10" } << QStringList { "A" }
        << QByteArray(" 1\r\n 10\r\nA\r\n") << true;
    QTest::newRow("negative count") << QByteArray("-2\r\n 10\r\nA\r\n 20\r\nB\r\n") << QStringList {} << QStringList {}
                                    << none << true;
    QTest::newRow("huge count on three lines") << QByteArray(" 2000000000\r\n 10\r\nA\r\n") << QStringList { " 10" }
                                               << QStringList { "A" } << QByteArray(" 1\r\n 10\r\nA\r\n") << false;
    QTest::newRow("count beyond 16 bits on a short file")
        << QByteArray(" 32768\r\n 10\r\nA\r\n 30\r\nB") << QStringList { " 10", " 30" } << QStringList { "A", "B" }
        << QByteArray(" 2\r\n 10\r\nA\r\n 30\r\nB\r\n") << false;
    QStringList padded(32767);
    padded[0] = QStringLiteral(" 10");
    QStringList paddedNames(32767);
    paddedNames[0] = QStringLiteral("A");
    QTest::newRow("largest 16-bit count on a short file")
        << QByteArray(" 32767\r\n 10\r\nA\r\n") << padded << paddedNames
        << QByteArray(" 32767\r\n 10\r\nA\r\n") + QByteArray("\r\n").repeated(2 * 32766) << false;
    QTest::newRow("not a number") << QByteArray("Scores\r\n 10\r\nA\r\n") << QStringList {} << QStringList {} << none
                                  << true;
    QTest::newRow("binary bytes") << QByteArrayLiteral("\x00\xFF\xFE\x01\x80\r\n\x10\x81\r\n") << QStringList {}
                                  << QStringList {} << none << true;
    QTest::newRow("name in another code page")
        << QByteArray(" 1\r\n 10\r\nJ\xF6rg\r\n") << QStringList { " 10" } << QStringList { "J" + replacement + "rg" }
        << QByteArray(" 1\r\n 10\r\nJ\xEF\xBF\xBDrg\r\n") << true;
}

void TestHighScores::loadAndSave()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, scores);
    QFETCH(QStringList, names);
    QFETCH(QByteArray, saved);
    QFETCH(bool, kept);

    if (!content.isNull())
        writeBytes(HighScoreFileName, content);
    // What the previous game left must not show through.
    game().HiCount = 2;
    game().HiScore = QStringList { "", " 1", " 2" };
    game().HiName = QStringList { "", "old", "old" };

    LoadHighScores();
    const GameState &state = game();
    QCOMPARE(state.HiCount, scores.size());
    QCOMPARE(state.HiScore.mid(1), scores);
    QCOMPARE(state.HiName.mid(1), names);
    QCOMPARE(state.HiScore.size(), state.HiCount + 1);
    QCOMPARE(state.HiName.size(), state.HiCount + 1);

    SaveHighScores();
    QCOMPARE(fileBytes(HighScoreFileName), saved);
    QVERIFY(!QFile::exists(HighScoreLockFileName));
    if (kept) {
        QCOMPARE(backups(), QStringList { HighScoreBackupFileName });
        QCOMPARE(fileBytes(HighScoreBackupFileName), content);
    } else {
        QCOMPARE(backups(), QStringList {});
    }
}

void TestHighScores::folderInPlaceOfFile()
{
    QVERIFY(QDir().mkdir(HighScoreFileName));
    writeBytes(HighScoreFileName + "/inside", "kept");

    LoadHighScores();
    QCOMPARE(game().HiCount, 0);
    setPlayers({ "Ann" }, { 80 });
    RecordGameHighScore();

    // The entry cannot be saved; the folder is left as it was.
    QCOMPARE(game().HiCount, 1);
    QCOMPARE(game().HiName.value(1), QStringLiteral("Ann"));
    QVERIFY(QFileInfo(HighScoreFileName).isDir());
    QCOMPARE(fileBytes(HighScoreFileName + "/inside"), QByteArray("kept"));
    QCOMPARE(backups(), QStringList {});
    QVERIFY(!QFile::exists(HighScoreLockFileName));
}

void TestHighScores::earlierBackupsAreKept()
{
    writeBytes(HighScoreBackupFileName, "first damaged file");
    writeBytes(HighScoreBackupFileName + ".2", "second damaged file");
    writeBytes(HighScoreFileName, "third damaged file");

    setPlayers({ "Ann" }, { 80 });
    RecordGameHighScore();

    QCOMPARE(fileBytes(HighScoreFileName), QByteArray(" 1\r\n 80\r\nAnn\r\n"));
    QCOMPARE(fileBytes(HighScoreBackupFileName), QByteArray("first damaged file"));
    QCOMPARE(fileBytes(HighScoreBackupFileName + ".2"), QByteArray("second damaged file"));
    QCOMPARE(fileBytes(HighScoreBackupFileName + ".3"), QByteArray("third damaged file"));
}

void TestHighScores::failedSaveLeavesOldFileWhole()
{
    const QByteArray old(" 1\r\n 250\r\nAnn\r\n");
    writeBytes(HighScoreFileName, old);
    GameState &state = game();
    state.HiCount = 1000;
    for (int k = 1; k <= state.HiCount; ++k) {
        state.HiScore.append(NumberText(k));
        state.HiName.append(QStringLiteral("Player %1").arg(k));
    }

    // A full disk in a child process: files may grow to 4 KB, the table needs about 20 KB.
    QCOMPARE(inChild([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
        SaveHighScores();
        return true;
    }),
        0);
    QCOMPARE(fileBytes(HighScoreFileName), old);
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList { HighScoreFileName });

    // The same save with room to spare replaces the file.
    SaveHighScores();
    QVERIFY(fileBytes(HighScoreFileName).size() > 4096);
}

void TestHighScores::sortMatchesAdjacentExchanges_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("seed");

    for (const int size : { 0, 1, 2, 3, 7, 40, 300, 1000 }) {
        for (const quint32 seed : { 1u, 2u, 3u })
            QTest::addRow("%d entries, seed %u", size, seed) << size << seed;
    }
}

void TestHighScores::sortMatchesAdjacentExchanges()
{
    QFETCH(int, size);
    QFETCH(quint32, seed);

    // Few distinct values, several texts for each: many ties, not all of them equal as text.
    static const QStringList pool { " 0", "0", "", "abc", " 5", "5", "05", " 5x", "5 ", "+5", " 10", "10.0", "1e1",
        " 1 0", "-3", " -3", " 250", " 1e999", ".5", " 00000000000000000250", " 999999999999999", " 1000000000000000",
        " 9007199254740993" };
    QRandomGenerator random(seed);
    GameState &state = game();
    state.HiCount = size;
    for (int k = 1; k <= size; ++k) {
        state.HiScore.append(pool[random.bounded(int(pool.size()))]);
        state.HiName.append(QString::number(k));
    }
    QStringList scores = state.HiScore;
    QStringList names = state.HiName;
    adjacentExchangeSort(scores, names, size);

    SortHighScores();
    QCOMPARE(state.HiScore, scores);
    QCOMPARE(state.HiName, names);
    QCOMPARE(state.HiCount, size);
}

QTEST_GUILESS_MAIN(TestHighScores)
#include "tst_highscores.moc"
