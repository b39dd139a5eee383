#include "core/strategycache.h"

#include "core/fileio.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The file: magic text, format number, fingerprint of the rules, number of values, the
// values as little-endian doubles, then a digest of all that. BLAKE2b finds damage as
// surely as SHA-256 and reads the 4 MiB file more than twice as fast.
constexpr char Magic[16] = { 'K', 'o', 'b', 'r', 'i', 's', 'k', ' ', 's', 't', 'r', 'a', 't', 'e', 'g', 'y' };
constexpr quint32 FormatVersion = 1;
constexpr int DigestSize = 32;
constexpr qsizetype HeaderSize = sizeof(Magic) + 4 + DigestSize + 4;
constexpr qsizetype FileSize = HeaderSize + qsizetype(StrategyTable::StateCount) * 8 + DigestSize;

QByteArray digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

void appendNumber(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(bytes));
}

// What every roll scores and how the bonus is earned: a table solved under other rules
// is stale.
QByteArray rulesFingerprint()
{
    QByteArray rules;
    Dice dice { 1, 1, 1, 1, 1 };
    for (int code = 0; code < 6 * 6 * 6 * 6 * 6; ++code) {
        int rest = code;
        for (int &value : dice) {
            value = rest % 6 + 1;
            rest /= 6;
        }
        for (const int score : categoryScores(dice))
            rules.append(char(score));
    }
    appendNumber(rules, UpperBonusThreshold);
    appendNumber(rules, UpperBonus);
    return digest(rules);
}

QByteArray makeHeader()
{
    QByteArray out(Magic, sizeof(Magic));
    appendNumber(out, FormatVersion);
    out.append(rulesFingerprint());
    appendNumber(out, StrategyTable::StateCount);
    return out;
}

const QByteArray &header()
{
    static const QByteArray bytes = makeHeader();
    return bytes;
}

} // namespace

QString strategyCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

bool saveStrategyTable(const StrategyTable &table, const QString &fileName)
{
    QByteArray bytes = header();
    bytes.reserve(FileSize);
    for (const double value : table.values()) {
        char raw[8];
        qToLittleEndian(std::bit_cast<quint64>(value), raw);
        bytes.append(raw, sizeof(raw));
    }
    bytes.append(digest(bytes));

    // Written as a new file beside the name, then put in place of whatever has the name: a
    // link there (anyone's) is replaced, never written through, as are a pipe or a device.
    NewFile file(folderOf(fileName), nameOf(fileName));
    return file.write(bytes) && file.replace();
}

std::optional<StrategyTable> loadStrategyTable(const QString &fileName)
{
    // Only a plain file of the right size is read: anything else cannot be a table, and a
    // pipe would block.
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() != FileSize)
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(FileSize + 1);
    if (bytes.size() != FileSize)
        return std::nullopt;

    const QByteArrayView body(bytes.constData(), FileSize - DigestSize);
    if (!bytes.startsWith(header()) || digest(body) != bytes.right(DigestSize))
        return std::nullopt;

    std::vector<double> values(StrategyTable::StateCount);
    const char *raw = bytes.constData() + HeaderSize;
    for (double &value : values) {
        value = std::bit_cast<double>(qFromLittleEndian<quint64>(raw));
        raw += 8;
    }
    std::optional<StrategyTable> table = StrategyTable::fromValues(std::move(values));
    // A sound file holds a whole table.
    for (unsigned used = 0; table && used <= AllCategories; ++used) {
        if (!table->isSolved(CategorySet(used)))
            return std::nullopt;
    }
    return table;
}

StrategyStore::StrategyStore(const QString &folder, Solver solve)
    : m_folder(folder)
    , m_fileName(folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(StrategyFileName)))
    , m_solve(std::move(solve))
{
}

std::shared_ptr<const StrategyTable> StrategyStore::table(
    const std::function<void(double)> &progress, std::stop_token stop)
{
    const std::lock_guard lock(m_mutex);
    if (m_table)
        return m_table;

    if (!m_fileName.isEmpty()) {
        if (std::optional<StrategyTable> loaded = loadStrategyTable(m_fileName)) {
            m_table = std::make_shared<const StrategyTable>(std::move(*loaded));
            m_origin = Origin::Cache;
            return m_table;
        }
    }

    StrategyOptions options;
    options.progress = progress;
    options.stop = std::move(stop);
    std::optional<StrategyTable> computed = m_solve ? m_solve(options) : std::nullopt;
    if (!computed)
        return nullptr;
    m_table = std::make_shared<const StrategyTable>(std::move(*computed));
    m_origin = Origin::Computed;
    // Without a cache the table is solved again next time; nothing else is lost.
    if (!m_fileName.isEmpty() && QDir().mkpath(m_folder))
        saveStrategyTable(*m_table, m_fileName);
    return m_table;
}

StrategyStore::Origin StrategyStore::origin() const
{
    const std::lock_guard lock(m_mutex);
    return m_origin;
}
