/*
 * Tests how the strategy and spread tables are saved, loaded and cached on disk, by comparing
 * whole files byte for byte with known good ones. The setup solves both tables once and keeps the
 * values and their file bytes, which the later tests reuse, so it has to succeed first. Tests of
 * the stores pass in a solver that hands back the ready table and counts its calls, which tells a
 * loaded table from a solved one. Tests of damage change a copy of the good bytes, write it out
 * and expect the load to refuse it. The tests share one temporary folder and keep apart by using
 * different names in it.
 */
#include "core/bestplay/strategycache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Damage = std::function<void(QByteArray &)>;

// Lets Qt Test carry a Damage as a column of test data; addColumn and QFETCH need the type to be
// known to the meta-type system.
Q_DECLARE_METATYPE(Damage)

namespace {

// The file's parts, as the store writes them.
constexpr int HeaderSize = 16 + 4 + 32 + 4;
constexpr int DigestSize = 32;
// A state the table holds a value for: every upper category used, upper total 10.
constexpr int KnownState = 63 * StrategyTable::UpperTotals + 10;

// A file that cannot be opened gives empty bytes, just as an empty file does, so a comparison with
// a good file fails instead of crashing.
QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing truncates, so a longer file from an earlier row leaves no tail behind. The
// parent folder must already exist.
bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Replaces the closing digest by one that fits the changed bytes, as a careless or
// hostile writer could.
void resign(QByteArray &bytes)
{
    // The old digest has to go before hashing, because the digest covers only the bytes in front
    // of it. Blake2b_256 gives 32 bytes, so the file keeps its length.
    bytes.chop(DigestSize);
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256));
}

// The same values bit for bit; the upper totals no card can have are not a number in both.
template <typename Table> bool sameValues(const Table &a, const Table &b)
{
    // Compared as raw memory because a NaN is unequal to itself under ==. The sizes are checked
    // first so that memcmp stays inside both tables.
    return a.values().size() == b.values().size()
        && std::memcmp(a.values().data(), b.values().data(), a.values().size() * sizeof(double)) == 0;
}

// Overwrites one value in place, 8 bytes little-endian after the 56-byte header: index 10 starts
// at byte 136. The digest no longer fits afterwards, so callers follow with resign().
void setValue(QByteArray &bytes, int index, double value)
{
    qToLittleEndian(std::bit_cast<quint64>(value), bytes.data() + HeaderSize + 8 * index);
}

} // namespace

// Qt Test runs initTestCase first, then the other private slots; a slot with a _data partner runs
// once for each row that partner adds.
class TestStrategyCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stoppedBeforeDone();
    void solvesOnceThenLoads();
    void damagedCacheIsReplaced();
    void whateverIsInItsPlaceIsReplaced_data();
    void whateverIsInItsPlaceIsReplaced();
    void unsoundFilesAreNotTrusted_data();
    void unsoundFilesAreNotTrusted();
    void missingFilesAreNotTables();
    void unwritableFolderStillGivesTheTable();
    void spreadIsKeptBesideTheTable();

private:
    // A solver that hands out the table solved once, and counts its calls.
    StrategyStore::Solver countingSolver(int &calls) const
    {
        // The counter is held by reference, so it must outlive the store that holds this solver.
        return [this, &calls](const StrategyOptions &) {
            ++calls;
            return std::optional<StrategyTable>(*m_table);
        };
    }

    QTemporaryDir m_dir;
    std::shared_ptr<const StrategyTable> m_table;
    std::optional<SpreadTable> m_spread;
    // The files of the tables as the stores write them.
    QByteArray m_sound;
    QByteArray m_spreadSound;
};

void TestStrategyCache::initTestCase()
{
    QVERIFY(m_dir.isValid());
    std::optional<StrategyTable> table = computeStrategyTable();
    QVERIFY(table);
    m_table = std::make_shared<const StrategyTable>(std::move(*table));
    const QString fileName = m_dir.filePath("sound.table");
    QVERIFY(saveStrategyTable(*m_table, fileName));
    m_sound = fileBytes(fileName);
    const std::optional<StrategyTable> loaded = loadStrategyTable(fileName);
    QVERIFY(loaded);
    QVERIFY(sameValues(*loaded, *m_table));

    m_spread = computeSpreadTable(*m_table);
    QVERIFY(m_spread);
    const QString spreadName = m_dir.filePath("sound-spread.table");
    QVERIFY(saveSpreadTable(*m_spread, spreadName));
    m_spreadSound = fileBytes(spreadName);
    // Equal sizes let the damage rows use the same offsets on both kinds of file.
    QCOMPARE(m_spreadSound.size(), m_sound.size());
    const std::optional<SpreadTable> spread = loadSpreadTable(spreadName, *m_table);
    QVERIFY(spread);
    QVERIFY(sameValues(*spread, *m_spread));
    // Each file is only what it says it is.
    QVERIFY(!loadStrategyTable(spreadName));
    QVERIFY(!loadSpreadTable(fileName, *m_table));
}

void TestStrategyCache::stoppedBeforeDone()
{
    // No table, nothing written, and the next call starts again.
    StrategyStore store(m_dir.filePath("stopped"));
    std::stop_source stop;
    // The stop is requested before the call, so the outcome does not depend on how fast the solver
    // runs.
    stop.request_stop();
    QVERIFY(!store.table({}, stop.get_token()));
    QCOMPARE(store.origin(), StrategyStore::Origin::None);
    QVERIFY(!QFile::exists(store.fileName()));
}

void TestStrategyCache::solvesOnceThenLoads()
{
    const QString folder = m_dir.filePath("cache");
    int calls = 0;
    {
        // Two threads ask at once: one solves, the other waits for the same table.
        StrategyStore store(folder, countingSolver(calls));
        std::shared_ptr<const StrategyTable> fromThread;
        std::thread other([&] { fromThread = store.table(); });
        const std::shared_ptr<const StrategyTable> table = store.table();
        // Joining comes before fromThread and calls are read; without it those reads would race
        // with the other thread.
        other.join();
        QVERIFY(table);
        // Compares the pointers, not the values: both threads must get the very same table object.
        QCOMPARE(fromThread, table);
        QCOMPARE(store.origin(), StrategyStore::Origin::Computed);
        QCOMPARE(store.table(), table);
        QCOMPARE(calls, 1);
        QCOMPARE(fileBytes(store.fileName()), m_sound);
    }

    // A new store on the same folder has no table in memory yet, so it must find the file. The
    // count staying at 1 and the absence of progress reports show that nothing was solved.
    StrategyStore store(folder, countingSolver(calls));
    int reports = 0;
    const std::shared_ptr<const StrategyTable> table = store.table([&](double) { ++reports; });
    QVERIFY(table);
    QCOMPARE(store.origin(), StrategyStore::Origin::Cache);
    QCOMPARE(calls, 1);
    QCOMPARE(reports, 0);
    QVERIFY(sameValues(*table, *m_table));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { StrategyFileName });
}

void TestStrategyCache::damagedCacheIsReplaced()
{
    const QString folder = m_dir.filePath("damaged");
    QVERIFY(QDir().mkpath(folder));
    int calls = 0;
    StrategyStore store(folder, countingSolver(calls));
    QByteArray bytes = m_sound;
    // Flips one bit in byte 4377 and leaves the digest as it was, so the two no longer agree.
    bytes[HeaderSize + 4321] ^= 0x01;
    QVERIFY(writeBytes(store.fileName(), bytes));

    QVERIFY(store.table());
    QCOMPARE(store.origin(), StrategyStore::Origin::Computed);
    QCOMPARE(calls, 1);
    QCOMPARE(fileBytes(store.fileName()), m_sound);
}

void TestStrategyCache::whateverIsInItsPlaceIsReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("another user's link to a file of the player's") << "link";
    QTest::newRow("link to a device") << "device";
    QTest::newRow("named pipe") << "pipe";
}

void TestStrategyCache::whateverIsInItsPlaceIsReplaced()
{
    QFETCH(QString, kind);

    const QString folder = m_dir.filePath(QStringLiteral("planted-") + kind);
    QVERIFY(QDir().mkpath(folder));
    const QString fileName = folder + u'/' + QLatin1String(StrategyFileName);
    const QString victim = m_dir.filePath(QStringLiteral("victim-") + kind);
    const QByteArray victimPath = QFile::encodeName(victim);
    if (kind == u"pipe") {
        QCOMPARE(mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
    } else {
        if (kind == u"device") {
            if (geteuid() != 0)
                QSKIP("A device is made only when the tests run as root.");
            QCOMPARE(mknod(victimPath.constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
        } else {
            QVERIFY(writeBytes(victim, "the player's own file"));
        }
        // As root, the link is another user's, made in a folder everyone may write.
        QCOMPARE(chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        // The folder is opened to everyone with the sticky bit set, and its parent made passable,
        // since QTemporaryDir creates it for the owner alone and the other user could not reach
        // it.
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), 01777), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            // The group is dropped before the user, because after setuid the process may no longer
            // change its group.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(2);
            // _exit skips destructors and exit handlers, so the child does not remove the
            // temporary folder the parent is still using.
            _exit(QFile::link(victim, fileName) ? 0 : 1);
        }
        // Starts at -1, which does not read as a normal exit, so a failed fork or wait fails the
        // check below.
        int status = -1;
        waitpid(pid, &status, 0);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    QVERIFY(saveStrategyTable(*m_table, fileName));

    const QFileInfo written(fileName);
    // isFile() follows links, so a link to a plain file would pass it; the second check rules that
    // out.
    QVERIFY(written.isFile() && !written.isSymLink());
    QCOMPARE(fileBytes(fileName), m_sound);
    struct stat info;
    if (kind == u"device") {
        QCOMPARE(lstat(victimPath.constData(), &info), 0);
        QVERIFY(S_ISCHR(info.st_mode));
    } else if (kind == u"link") {
        QCOMPARE(fileBytes(victim), QByteArray("the player's own file"));
    }
    // Hidden entries are listed too, so that a leftover temporary file with a leading dot would
    // show.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { StrategyFileName });
}

void TestStrategyCache::unsoundFilesAreNotTrusted_data()
{
    QTest::addColumn<bool>("spread");
    QTest::addColumn<Damage>("damage");

    // Both tables' files follow the same rules.
    for (const bool spread : { false, true }) {
        // Fills the first column itself, so each call below adds only the damage. The name gets a
        // prefix for the spread table, as in "spread: empty", to keep row names distinct.
        const auto row = [spread](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", spread ? "spread: " : "", name) << spread;
        };
        row("empty") << Damage([](QByteArray &bytes) { bytes.clear(); });
        row("cut short") << Damage([](QByteArray &bytes) { bytes.chop(1); });
        row("cut short by a thousand bytes") << Damage([](QByteArray &bytes) { bytes.chop(1000); });
        row("one byte more") << Damage([](QByteArray &bytes) { bytes.append('\0'); });
        // This row and the next leave the digest unmatched. The rows after them sign the bytes
        // again, so that the digest fits and the refusal has to come from another check.
        row("a value changed") << Damage([](QByteArray &bytes) { bytes[HeaderSize + 1000] ^= 0x10; });
        row("digest changed") << Damage([](QByteArray &bytes) { bytes[bytes.size() - 1] ^= 0x01; });
        row("another format") << Damage([](QByteArray &bytes) {
            bytes[16] = 2;
            resign(bytes);
        });
        row("other rules") << Damage([](QByteArray &bytes) {
            bytes[20] ^= 0x01;
            resign(bytes);
        });
        row("not a file of ours") << Damage([](QByteArray &bytes) {
            // Seven bytes replace seven, so the length stays right and only the opening bytes
            // differ.
            bytes.replace(0, 7, "Another");
            resign(bytes);
        });
        row("points out of reach") << Damage([](QByteArray &bytes) {
            setValue(bytes, KnownState, 1e6);
            resign(bytes);
        });
        row("negative points") << Damage([](QByteArray &bytes) {
            setValue(bytes, KnownState, -0.5);
            resign(bytes);
        });
        row("a value missing") << Damage([](QByteArray &bytes) {
            setValue(bytes, KnownState, std::nan(""));
            resign(bytes);
        });
        row("a set not solved") << Damage([](QByteArray &bytes) {
            // Blanks a whole run of upper totals for one set. NaN is normal for totals that cannot
            // occur, but not for a complete set.
            for (int i = 0; i < StrategyTable::UpperTotals; ++i)
                setValue(bytes, 100 * StrategyTable::UpperTotals + i, std::nan(""));
            resign(bytes);
        });
    }
    // The expected square of points is never below the square of the expected points.
    QTest::newRow("spread: below the square of the expected points") << true << Damage([](QByteArray &bytes) {
        // 1.0 is finite and not negative, so only the comparison with the strategy table can
        // refuse it: an expected 3 points would need at least 9 here.
        setValue(bytes, KnownState, 1.0);
        resign(bytes);
    });
}

void TestStrategyCache::unsoundFilesAreNotTrusted()
{
    QFETCH(bool, spread);
    QFETCH(Damage, damage);

    const QString fileName = m_dir.filePath("damaged.table");
    // Works on a copy, so the good bytes stay intact for the following rows.
    QByteArray bytes = spread ? m_spreadSound : m_sound;
    damage(bytes);
    QVERIFY(writeBytes(fileName, bytes));
    QVERIFY(spread ? !loadSpreadTable(fileName, *m_table) : !loadStrategyTable(fileName));
}

void TestStrategyCache::missingFilesAreNotTables()
{
    QVERIFY(!loadStrategyTable(m_dir.filePath("missing.table")));
    // A folder and an empty name must fail as quietly as a missing file.
    QVERIFY(!loadStrategyTable(m_dir.path()));
    QVERIFY(!loadStrategyTable(QString()));
}

void TestStrategyCache::unwritableFolderStillGivesTheTable()
{
    // A plain file where the folder should be: nothing can be stored under it.
    const QString blocked = m_dir.filePath("blocked");
    QVERIFY(writeBytes(blocked, "not a folder"));
    int calls = 0;
    StrategyStore store(blocked + "/cache", countingSolver(calls));
    const std::shared_ptr<const StrategyTable> table = store.table();
    QVERIFY(table);
    QCOMPARE(store.origin(), StrategyStore::Origin::Computed);
    QVERIFY(sameValues(*table, *m_table));
    QCOMPARE(fileBytes(blocked), QByteArray("not a folder"));

    // A folder where the file should be cannot be replaced either.
    const QString folder = m_dir.filePath("occupied");
    QVERIFY(QDir().mkpath(folder + "/" + StrategyFileName));
    StrategyStore occupied(folder, countingSolver(calls));
    QVERIFY(occupied.table());
    QCOMPARE(occupied.origin(), StrategyStore::Origin::Computed);
    QVERIFY(QFileInfo(occupied.fileName()).isDir());
    // One solve for each of the two stores, as neither found a file to load.
    QCOMPARE(calls, 2);
}

void TestStrategyCache::spreadIsKeptBesideTheTable()
{
    const QString folder = m_dir.filePath("spread");
    int calls = 0;
    const SpreadStore::Solver solve = [this, &calls](const StrategyOptions &) {
        ++calls;
        return std::optional<SpreadTable>(*m_spread);
    };
    {
        SpreadStore store(m_table, folder, solve);
        QVERIFY(store.table());
        QCOMPARE(store.origin(), SpreadStore::Origin::Computed);
        QCOMPARE(store.fileName(), QDir(folder).filePath(SpreadFileName));
        QCOMPARE(fileBytes(store.fileName()), m_spreadSound);
    }
    {
        SpreadStore store(m_table, folder, solve);
        const std::shared_ptr<const SpreadTable> spread = store.table();
        QVERIFY(spread);
        QCOMPARE(store.origin(), SpreadStore::Origin::Cache);
        QVERIFY(sameValues(*spread, *m_spread));
        QCOMPARE(calls, 1);
    }

    // A damaged file is solved again and replaced.
    QByteArray bytes = m_spreadSound;
    // Flips the lowest bit of a value, a change far too small to look out of range, so it is the
    // digest that gives it away.
    bytes[HeaderSize + 8 * KnownState] ^= 0x01;
    QVERIFY(writeBytes(QDir(folder).filePath(SpreadFileName), bytes));
    SpreadStore store(m_table, folder, solve);
    QVERIFY(store.table());
    QCOMPARE(store.origin(), SpreadStore::Origin::Computed);
    QCOMPARE(calls, 2);
    QCOMPARE(fileBytes(store.fileName()), m_spreadSound);
}

// Supplies a main() without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestStrategyCache)
#include "tst_strategycache.moc"
