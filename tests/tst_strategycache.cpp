#include "core/strategycache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <functional>
#include <thread>

using Damage = std::function<void(QByteArray &)>;

Q_DECLARE_METATYPE(Damage)

namespace {

// The file's parts, as the store writes them.
constexpr int HeaderSize = 16 + 4 + 32 + 4;
constexpr int DigestSize = 32;

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Replaces the closing checksum by one that fits the changed bytes, as a careless or
// hostile writer could.
void resign(QByteArray &bytes)
{
    bytes.chop(DigestSize);
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

void setValue(QByteArray &bytes, int index, double value)
{
    qToLittleEndian(std::bit_cast<quint64>(value), bytes.data() + HeaderSize + 8 * index);
}

} // namespace

class TestStrategyCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void solvesOnceThenLoads();
    void unsoundFilesAreNotTrusted_data();
    void unsoundFilesAreNotTrusted();
    void missingFilesAreNotTables();
    void unwritableFolderStillGivesTheTable();

private:
    QTemporaryDir m_dir;
    // A sound file and the table in it.
    QByteArray m_sound;
    std::shared_ptr<const StrategyTable> m_table;
};

void TestStrategyCache::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString folder = m_dir.filePath("cache");
    StrategyStore store(folder);

    // Stopped before it is done: no table, nothing written, and the next call starts again.
    std::stop_source stopped;
    stopped.request_stop();
    QVERIFY(!store.table({}, stopped.get_token()));
    QCOMPARE(store.origin(), StrategyStore::Origin::None);
    QVERIFY(!QFile::exists(store.fileName()));

    // A damaged file in the cache is not trusted: the table is solved and the file replaced.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(store.fileName(), QByteArray(1 << 22, 'x')));

    // Two threads ask at once: one solves, the other waits for the same table.
    std::shared_ptr<const StrategyTable> fromThread;
    std::thread other([&] { fromThread = store.table(); });
    const std::shared_ptr<const StrategyTable> table = store.table();
    other.join();
    QVERIFY(table);
    QCOMPARE(fromThread, table);
    QCOMPARE(store.origin(), StrategyStore::Origin::Computed);
    m_table = table;
    m_sound = fileBytes(store.fileName());
    const std::optional<StrategyTable> loaded = loadStrategyTable(store.fileName());
    QVERIFY(loaded);
    QVERIFY(loaded->values() == table->values());
}

void TestStrategyCache::solvesOnceThenLoads()
{
    const QString folder = m_dir.filePath("cache");
    StrategyStore store(folder);
    int reports = 0;
    const std::shared_ptr<const StrategyTable> table = store.table([&](double) { ++reports; });
    QVERIFY(table);
    QCOMPARE(store.origin(), StrategyStore::Origin::Cache);
    QCOMPARE(reports, 0);
    QVERIFY(table->values() == m_table->values());
    QCOMPARE(store.table(), table);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { StrategyFileName });
}

void TestStrategyCache::unsoundFilesAreNotTrusted_data()
{
    QTest::addColumn<Damage>("damage");

    QTest::newRow("empty") << Damage([](QByteArray &bytes) { bytes.clear(); });
    QTest::newRow("cut short") << Damage([](QByteArray &bytes) { bytes.chop(1); });
    QTest::newRow("one byte more") << Damage([](QByteArray &bytes) { bytes.append('\0'); });
    QTest::newRow("a value changed") << Damage([](QByteArray &bytes) { bytes[HeaderSize + 1000] ^= 0x10; });
    QTest::newRow("checksum changed") << Damage([](QByteArray &bytes) { bytes[bytes.size() - 1] ^= 0x01; });
    QTest::newRow("another format") << Damage([](QByteArray &bytes) {
        bytes[16] = 2;
        resign(bytes);
    });
    QTest::newRow("other rules") << Damage([](QByteArray &bytes) {
        bytes[20] ^= 0x01;
        resign(bytes);
    });
    QTest::newRow("not a file of ours") << Damage([](QByteArray &bytes) {
        bytes.replace(0, 7, "Another");
        resign(bytes);
    });
    QTest::newRow("points out of reach") << Damage([](QByteArray &bytes) {
        setValue(bytes, 500, 1000.0);
        resign(bytes);
    });
    QTest::newRow("negative points") << Damage([](QByteArray &bytes) {
        setValue(bytes, 500, -0.5);
        resign(bytes);
    });
    QTest::newRow("a set not solved") << Damage([](QByteArray &bytes) {
        for (int i = 0; i < StrategyTable::UpperTotals; ++i)
            setValue(bytes, 64 * 100 + i, std::nan(""));
        resign(bytes);
    });
}

void TestStrategyCache::unsoundFilesAreNotTrusted()
{
    QFETCH(Damage, damage);

    const QString fileName = m_dir.filePath("damaged.table");
    QVERIFY(writeBytes(fileName, m_sound));
    QVERIFY(loadStrategyTable(fileName));

    QByteArray bytes = m_sound;
    damage(bytes);
    QVERIFY(writeBytes(fileName, bytes));
    QVERIFY(!loadStrategyTable(fileName));
}

void TestStrategyCache::missingFilesAreNotTables()
{
    QVERIFY(!loadStrategyTable(m_dir.filePath("missing.table")));
    QVERIFY(!loadStrategyTable(m_dir.path()));
    QVERIFY(!loadStrategyTable(QString()));
}

void TestStrategyCache::unwritableFolderStillGivesTheTable()
{
    // A plain file where the folder should be: nothing can be stored under it.
    const QString blocked = m_dir.filePath("blocked");
    QVERIFY(writeBytes(blocked, "not a folder"));
    StrategyStore store(blocked + "/cache");
    const std::shared_ptr<const StrategyTable> table = store.table();
    QVERIFY(table);
    QCOMPARE(store.origin(), StrategyStore::Origin::Computed);
    QVERIFY(table->values() == m_table->values());
    QVERIFY(QFileInfo(blocked).isFile());
}

QTEST_GUILESS_MAIN(TestStrategyCache)
#include "tst_strategycache.moc"
