#include "core/bestplay/strategycache.h"

#include "core/io/fileio.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// A file: magic text naming its kind, format number, fingerprint of the rules, number of
// values, the values as little-endian doubles, then a digest of all that. BLAKE2b finds
// damage as surely as SHA-256 and reads the 4 MiB file more than twice as fast.
using Magic = std::array<char, 16>;
constexpr Magic StrategyMagic = { 'K', 'o', 'b', 'r', 'i', 's', 'k', ' ', 's', 't', 'r', 'a', 't', 'e', 'g', 'y' };
constexpr Magic SpreadMagic = { 'K', 'o', 'b', 'r', 'i', 's', 'k', ' ', 's', 'q', 'u', 'a', 'r', 'e', 's', ' ' };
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

QByteArray header(const Magic &magic)
{
    static const QByteArray rules = rulesFingerprint();
    QByteArray out(magic.data(), magic.size());
    appendNumber(out, FormatVersion);
    out.append(rules);
    appendNumber(out, StrategyTable::StateCount);
    return out;
}

bool saveValues(const Magic &magic, const std::vector<double> &values, const QString &fileName)
{
    QByteArray bytes = header(magic);
    bytes.reserve(FileSize);
    for (const double value : values) {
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

std::optional<std::vector<double>> loadValues(const Magic &magic, const QString &fileName)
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
    if (!bytes.startsWith(header(magic)) || digest(body) != bytes.right(DigestSize))
        return std::nullopt;

    std::vector<double> values(StrategyTable::StateCount);
    const char *raw = bytes.constData() + HeaderSize;
    for (double &value : values) {
        value = std::bit_cast<double>(qFromLittleEndian<quint64>(raw));
        raw += 8;
    }
    return values;
}

// The set the table was solved from: its solved set of the fewest categories used.
CategorySet solvedFrom(const StrategyTable &table)
{
    CategorySet from = AllCategories;
    for (unsigned used = 0; used <= AllCategories; ++used) {
        if (table.isSolved(CategorySet(used)) && std::popcount(used) < std::popcount(unsigned(from)))
            from = CategorySet(used);
    }
    return from;
}

// A sound file holds a whole table.
template <typename Table> std::optional<Table> whole(std::optional<Table> table)
{
    for (unsigned used = 0; table && used <= AllCategories; ++used) {
        if (!table->isSolved(CategorySet(used)))
            return std::nullopt;
    }
    return table;
}

} // namespace

QString strategyCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

bool saveStrategyTable(const StrategyTable &table, const QString &fileName)
{
    return saveValues(StrategyMagic, table.values(), fileName);
}

bool saveSpreadTable(const SpreadTable &table, const QString &fileName)
{
    return saveValues(SpreadMagic, table.values(), fileName);
}

std::optional<StrategyTable> loadStrategyTable(const QString &fileName)
{
    std::optional<std::vector<double>> values = loadValues(StrategyMagic, fileName);
    return values ? whole(StrategyTable::fromValues(std::move(*values))) : std::nullopt;
}

std::optional<SpreadTable> loadSpreadTable(const QString &fileName, const StrategyTable &strategy)
{
    std::optional<std::vector<double>> values = loadValues(SpreadMagic, fileName);
    return values ? whole(SpreadTable::fromValues(std::move(*values), strategy)) : std::nullopt;
}

template <typename Table>
TableStore<Table>::TableStore(const QString &folder, const char *name, Solver solve, Loader load, Saver save)
    : m_folder(folder)
    , m_fileName(folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(name)))
    , m_solve(std::move(solve))
    , m_load(std::move(load))
    , m_save(std::move(save))
{
}

template <typename Table>
std::shared_ptr<const Table> TableStore<Table>::table(const std::function<void(double)> &progress, std::stop_token stop)
{
    const std::lock_guard lock(m_mutex);
    if (m_table)
        return m_table;

    if (!m_fileName.isEmpty()) {
        if (std::optional<Table> loaded = m_load(m_fileName)) {
            m_table = std::make_shared<const Table>(std::move(*loaded));
            m_origin = Origin::Cache;
            return m_table;
        }
    }

    StrategyOptions options;
    options.progress = progress;
    options.stop = std::move(stop);
    std::optional<Table> computed = m_solve ? m_solve(options) : std::nullopt;
    if (!computed)
        return nullptr;
    m_table = std::make_shared<const Table>(std::move(*computed));
    m_origin = Origin::Computed;
    // Without a cache the table is solved again next time; nothing else is lost.
    if (!m_fileName.isEmpty() && QDir().mkpath(m_folder))
        m_save(*m_table, m_fileName);
    return m_table;
}

template <typename Table> TableOrigin TableStore<Table>::origin() const
{
    const std::lock_guard lock(m_mutex);
    return m_origin;
}

template class TableStore<StrategyTable>;
template class TableStore<SpreadTable>;

StrategyStore::StrategyStore(const QString &folder, Solver solve)
    : TableStore(folder, StrategyFileName, std::move(solve), loadStrategyTable, saveStrategyTable)
{
}

SpreadStore::SpreadStore(std::shared_ptr<const StrategyTable> strategy, const QString &folder, Solver solve)
    : TableStore(
        folder, SpreadFileName, solve ? std::move(solve) : Solver([strategy](StrategyOptions options) {
            // As far back as the strategy table goes.
            options.startUsed = solvedFrom(*strategy);
            return computeSpreadTable(*strategy, options);
        }),
        [strategy](const QString &fileName) { return loadSpreadTable(fileName, *strategy); }, saveSpreadTable)
{
}
