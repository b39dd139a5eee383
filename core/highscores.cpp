#include "core/highscores.h"

#include "core/gamestate.h"
#include "core/numbertext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Counts up to this size keep the table at the stated size when the file ends early.
// Larger ones are not trusted for memory: the table holds what the file has.
constexpr int LargestPaddedCount = 32767;

// How long a save waits for another copy of the program to finish its own.
constexpr int LockTimeoutMs = 5000;

constexpr int MaxBackups = 1000;

// The table as read from the file, and what became of the reading.
struct FileTable
{
    QStringList scores { QString() };
    QStringList names { QString() };
    int count = 0;
    // Every counted entry was read: the table is sorted.
    bool complete = false;
    // The file holds something the table does not; it must be kept before it is replaced.
    bool damaged = false;
};

// Lines of a file's bytes, split at LF with a CR before it dropped. A last line without a
// line end is a line; the end of the file after a line end is not.
class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    bool next(QByteArrayView &line)
    {
        if (m_pos >= m_bytes.size())
            return false;
        const char *start = m_bytes.data() + m_pos;
        const qsizetype left = m_bytes.size() - m_pos;
        const auto *lf = static_cast<const char *>(std::memchr(start, '\n', size_t(left)));
        qsizetype length = lf ? lf - start : left;
        m_pos += lf ? length + 1 : length;
        if (length > 0 && start[length - 1] == '\r')
            --length;
        line = QByteArrayView(start, length);
        return true;
    }

    QByteArrayView rest() const { return m_bytes.sliced(m_pos); }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

bool isBlank(QByteArrayView bytes)
{
    return std::all_of(
        bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

FileTable readTable(const QString &fileName)
{
    FileTable table;
    QFile file(fileName);
    if (!file.exists())
        return table;
    if (!file.open(QIODevice::ReadOnly)) {
        table.damaged = true;
        return table;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        table.damaged = true;
        return table;
    }
    file.close();

    QByteArrayView bytes(all);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Text that is not UTF-8 is read with replacement characters; the original bytes are kept.
    table.damaged = !bytes.isValidUtf8();

    LineReader reader(bytes);
    QByteArrayView line;
    if (!reader.next(line))
        return table;
    const QString countText = QString::fromUtf8(line);
    if (!readNumber(countText).found) {
        table.complete = true;
        table.damaged = table.damaged || !isBlank(bytes);
        return table;
    }
    const int count = roundToInteger(TextValue(countText));
    if (count < 0) {
        table.complete = true;
        table.damaged = true;
        return table;
    }

    const bool padded = count <= LargestPaddedCount;
    if (padded) {
        table.scores.resize(count + 1);
        table.names.resize(count + 1);
    }
    bool complete = true;
    QByteArrayView scoreLine;
    QByteArrayView nameLine;
    for (int k = 1; k <= count; ++k) {
        if (!reader.next(scoreLine)) {
            complete = false;
            break;
        }
        const bool hasName = reader.next(nameLine);
        QString score = QString::fromUtf8(scoreLine);
        QString name = hasName ? QString::fromUtf8(nameLine) : QString();
        if (padded) {
            table.scores[k] = std::move(score);
            table.names[k] = std::move(name);
        } else {
            table.scores.append(std::move(score));
            table.names.append(std::move(name));
        }
        if (!hasName) {
            complete = false;
            break;
        }
    }
    table.count = padded ? count : int(table.scores.size() - 1);
    table.complete = complete;
    // Entries beyond the count would be lost by the next save.
    if (complete && !isBlank(reader.rest()))
        table.damaged = true;
    return table;
}

// Puts a table read from the file in place, sorted when it was read to its end.
void install(FileTable &&table)
{
    GameState &state = game();
    state.HiScore = std::move(table.scores);
    state.HiName = std::move(table.names);
    state.HiCount = table.count;
    if (table.complete)
        SortHighScores();
}

void appendLine(QByteArray &out, const QString &field)
{
    // A line break in a field would shift every later line of the file.
    if (field.contains(u'\n') || field.contains(u'\r')) {
        QString flat = field;
        flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        flat.replace(u'\r', u' ');
        flat.replace(u'\n', u' ');
        out += flat.toUtf8();
    } else {
        out += field.toUtf8();
    }
    out += "\r\n";
}

// Keeps a copy of the file under the first free backup name. Fails when it cannot.
bool keepCopy(const QString &fileName)
{
    for (int n = 1; n <= MaxBackups; ++n) {
        const QString backup = n == 1 ? HighScoreBackupFileName : HighScoreBackupFileName + u'.' + QString::number(n);
        if (QFile::exists(backup))
            continue;
        return QFile::copy(fileName, backup);
    }
    return false;
}

// Replaces the file by the table, in one step. The caller holds the lock; damaged says
// whether the file on disk must be kept first.
void writeTable(bool damaged)
{
    if (damaged && !keepCopy(HighScoreFileName))
        return;
    const GameState &state = game();
    QByteArray out;
    appendLine(out, NumberText(state.HiCount));
    for (int k = 1; k <= state.HiCount; ++k) {
        appendLine(out, state.HiScore.value(k));
        appendLine(out, state.HiName.value(k));
    }
    QSaveFile file(HighScoreFileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

} // namespace

void LoadHighScores()
{
    install(readTable(HighScoreFileName));
}

void SaveHighScores()
{
    QLockFile lock(HighScoreLockFileName);
    if (!lock.tryLock(LockTimeoutMs))
        return;
    writeTable(readTable(HighScoreFileName).damaged);
}

void SortHighScores()
{
    GameState &state = game();
    const int n
        = int(std::min<qsizetype>({ qsizetype(state.HiCount), state.HiScore.size() - 1, state.HiName.size() - 1 }));
    if (n < 2)
        return;

    // Highest first; equal scores in table order, as adjacent exchanges leave them.
    std::vector<std::pair<double, int>> keys;
    keys.reserve(size_t(n));
    for (int k = 1; k <= n; ++k)
        keys.emplace_back(TextValue(state.HiScore.at(k)), k);
    const auto before = [](const std::pair<double, int> &a, const std::pair<double, int> &b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    };
    if (std::is_sorted(keys.begin(), keys.end(), before))
        return;
    std::sort(keys.begin(), keys.end(), before);

    QStringList scores;
    QStringList names;
    scores.reserve(state.HiScore.size());
    names.reserve(state.HiName.size());
    scores.append(std::move(state.HiScore[0]));
    names.append(std::move(state.HiName[0]));
    for (const auto &key : keys) {
        scores.append(std::move(state.HiScore[key.second]));
        names.append(std::move(state.HiName[key.second]));
    }
    for (qsizetype k = n + 1; k < state.HiScore.size(); ++k)
        scores.append(std::move(state.HiScore[k]));
    for (qsizetype k = n + 1; k < state.HiName.size(); ++k)
        names.append(std::move(state.HiName[k]));
    state.HiScore = std::move(scores);
    state.HiName = std::move(names);
}

void RecordGameHighScore()
{
    GameState &state = game();
    int best = 0;
    QString bestName;
    for (int i = 1; i <= state.PlayerCount && i <= MaxPlayers; ++i) {
        if (best < state.Players[i].Total) {
            best = state.Players[i].Total;
            bestName = state.Players[i].Name;
        }
    }

    // Another copy of the program may have recorded a game since this one loaded the table.
    QLockFile lock(HighScoreLockFileName);
    const bool locked = lock.tryLock(LockTimeoutMs);
    bool damaged = false;
    if (locked) {
        FileTable current = readTable(HighScoreFileName);
        damaged = current.damaged;
        install(std::move(current));
    }

    state.HiCount += 1;
    state.HiScore.resize(state.HiCount + 1);
    state.HiName.resize(state.HiCount + 1);
    state.HiScore[state.HiCount] = NumberText(best);
    state.HiName[state.HiCount] = bestName;

    if (locked)
        writeTable(damaged);
}
