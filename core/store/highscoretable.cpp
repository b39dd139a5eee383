#include "core/store/highscoretable.h"

#include "core/rules/numbertext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace {

constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");
constexpr QByteArrayView CrLf("\r\n");

bool isBlank(QByteArrayView bytes)
{
    return std::all_of(
        bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// The characters of the bytes 0x80-0x9F in Windows-1252. The five bytes the code page
// leaves undefined stand for the control characters of the same number, so every byte
// reads as a character of its own and is written back as itself.
constexpr char16_t Windows1252High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const uchar b = uchar(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// The text in Windows-1252; false when a character has no byte there.
bool toWindows1252(QStringView text, QByteArray &bytes)
{
    bytes.resize(text.size());
    char *out = bytes.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = char(u);
            continue;
        }
        const auto *found = std::find(std::begin(Windows1252High), std::end(Windows1252High), u);
        if (found == std::end(Windows1252High))
            return false;
        *out++ = char(0x80 + (found - std::begin(Windows1252High)));
    }
    return true;
}

// Where the next line end (the byte end) stands from from on, or -1; every byte passed
// is or-ed into seen. Eight bytes at a time, as lines are short.
qsizetype findLineEnd(const char *data, qsizetype from, qsizetype size, char end, quint64 &seen)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highBits = 0x8080808080808080ULL;
    const quint64 pattern = ones * uchar(end);
    qsizetype i = from;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        const quint64 x = word ^ pattern;
        // The lowest flagged byte is the first that equals end; later flags may be false.
        const quint64 found = (x - ones) & ~x & highBits;
        if (found) {
            const int before = std::countr_zero(found) / 8;
            seen |= word & ((quint64(1) << (8 * before)) - 1);
            return i + before;
        }
        seen |= word;
    }
    for (; i < size; ++i) {
        if (data[i] == end)
            return i;
        seen |= uchar(data[i]);
    }
    return -1;
}

QString fromUtf8Line(QByteArrayView bytes)
{
    // fromUtf8 drops a byte-order mark at the start; inside the file it is part of a line.
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith(ByteOrderMark))
        text.prepend(QChar(0xFEFF));
    return text;
}

} // namespace

struct HighScoreTable::Pending
{
    std::function<HighScoreTable()> read;
    // What read gave, for the copies that are used later.
    std::optional<Data> data;
};

HighScoreTable HighScoreTable::fromFile(QByteArray bytes, const FileStamp &source)
{
    if (bytes.size() > LargestFileSize)
        return unreadable();

    HighScoreTable table;
    table.m_data.source = source;
    table.m_data.bytes = std::move(bytes);
    const QByteArrayView all(table.m_data.bytes);
    const qsizetype start = all.startsWith(ByteOrderMark) ? ByteOrderMark.size() : 0;
    const QByteArrayView body = all.sliced(start);
    if (!body.contains('\n')) {
        if (const qsizetype cr = body.indexOf('\r'); cr >= 0) {
            table.m_data.lineEnd = '\r';
            // A reader that splits lines at LF only, as earlier versions did, sees one line
            // where this one sees several.
            table.m_data.losesFileContent = !isBlank(body.sliced(cr));
        }
    }

    if (body.isEmpty()) {
        table.m_data.bytes.clear();
        return table;
    }
    const Line countLine = table.lineAt(start);
    const QByteArrayView countText = table.content(countLine);
    const NumberReading reading = readNumber(countText);
    if (!reading.found) {
        table.m_data.losesFileContent = !isBlank(body);
        table.m_data.bytes.clear();
        return table;
    }
    if (!isBlank(countText.sliced(reading.length)))
        table.m_data.losesFileContent = true;
    const int count = roundToInteger(reading.value);
    if (count < 0) {
        if (!isBlank(all.sliced(countLine.next)))
            table.m_data.losesFileContent = true;
        table.m_data.bytes.clear();
        return table;
    }

    table.readEntries(start, countLine.next, count);
    if (table.m_data.complete)
        table.sort();
    return table;
}

HighScoreTable HighScoreTable::unreadable()
{
    HighScoreTable table;
    table.m_data.losesFileContent = true;
    return table;
}

HighScoreTable HighScoreTable::deferred(std::function<HighScoreTable()> read)
{
    HighScoreTable table;
    table.m_pending = std::make_shared<Pending>(Pending { std::move(read), std::nullopt });
    return table;
}

void HighScoreTable::settle() const
{
    if (!m_pending)
        return;
    if (!m_pending->data) {
        HighScoreTable table = m_pending->read();
        table.settle();
        m_pending->data = std::move(table.m_data);
    }
    m_data = *m_pending->data;
    m_pending.reset();
}

int HighScoreTable::count() const
{
    settle();
    return int(m_data.entries.size());
}

bool HighScoreTable::losesFileContent() const
{
    settle();
    return m_data.losesFileContent;
}

bool HighScoreTable::isComplete() const
{
    settle();
    return m_data.complete;
}

const FileStamp &HighScoreTable::source() const
{
    settle();
    return m_data.source;
}

void HighScoreTable::readEntries(qsizetype bodyStart, qsizetype from, int count)
{
    const char end = m_data.lineEnd;
    const char *data = m_data.bytes.constData();
    qsizetype size = m_data.bytes.size();
    // Each entry takes at least its two line ends, so a count beyond that is not believed.
    const qsizetype room = qMin<qsizetype>(count, (size - from) / 2 + 1);
    m_data.entries.resize(room);
    Entry *entries = m_data.entries.data();

    // A few hundred score texts stand for a million games: each short text is read by
    // readNumber once and its key remembered, by the text's bytes and length.
    struct Remembered
    {
        quint64 text = ~quint64(0);
        qint32 key = 0;
    };
    std::array<Remembered, 512> remembered {};
    const auto keyOfLine = [&](qsizetype begin, qsizetype length) {
        const auto read = [&] { return keyOf(readNumber(QByteArrayView(data + begin, length)).value); };
        if (length > 7 || begin + 8 > size)
            return read();
        quint64 text;
        std::memcpy(&text, data + begin, 8);
        text = (text & ((quint64(1) << (8 * length)) - 1)) | quint64(length) << 56;
        Remembered &slot = remembered[(text * 0x9E3779B97F4A7C15ULL) >> 55];
        if (slot.text != text)
            slot = { text, read() };
        return slot.key;
    };

    quint64 seen = 0;
    qsizetype at = from;
    qsizetype read = 0;
    bool complete = true;
    while (read < count) {
        if (at >= size) {
            complete = false;
            break;
        }
        const qsizetype scoreEnd = findLineEnd(data, at, size, end, seen);
        qsizetype contentEnd = scoreEnd < 0 ? size : scoreEnd;
        if (end == '\n' && contentEnd > at && data[contentEnd - 1] == '\r')
            --contentEnd;
        entries[read++] = { quint32(at), keyOfLine(at, contentEnd - at) };
        if (scoreEnd < 0 || scoreEnd + 1 >= size) {
            // The file ends before the name: the entry gets an empty one.
            if (scoreEnd < 0)
                appendLineEnd();
            appendLineEnd();
            complete = false;
            break;
        }
        const qsizetype nameEnd = findLineEnd(data, scoreEnd + 1, size, end, seen);
        if (nameEnd < 0) {
            // The last line of the file, without a line end.
            appendLineEnd();
            data = m_data.bytes.constData();
            size = m_data.bytes.size();
            at = size;
        } else {
            at = nameEnd + 1;
        }
    }
    m_data.entries.resize(read);
    if (m_data.entries.capacity() > 2 * read + 1024)
        m_data.entries.squeeze();

    // Only a file whose entries hold other than ASCII can be other than UTF-8; whether it
    // is depends on every byte of it, lines not kept included.
    const bool utf8
        = (seen & 0x8080808080808080ULL) == 0 || QByteArrayView(m_data.bytes).sliced(bodyStart).isValidUtf8();

    m_data.complete = complete;
    if (complete) {
        // Lines beyond the counted entries would not be written again.
        if (!isBlank(QByteArrayView(m_data.bytes).sliced(at)))
            m_data.losesFileContent = true;
        m_data.bytes.truncate(at);
    } else if (count <= LargestPaddedCount) {
        for (; read < count; ++read) {
            m_data.entries.append({ quint32(m_data.bytes.size()), 0 });
            appendLineEnd();
            appendLineEnd();
        }
    }

    if (!utf8) {
        m_data.encoding = Encoding::Windows1252;
        keepTextWhereItReadsTheSame();
    }
}

void HighScoreTable::keepTextWhereItReadsTheSame()
{
    // A table read as Windows-1252 is written in it only while one of its lines is not
    // valid UTF-8: otherwise the file it gives would be read as UTF-8, and its names
    // differently. (The bytes that made the file invalid may have been on lines that are
    // not written again.)
    if (m_data.encoding != Encoding::Windows1252)
        return;
    for (const Entry &entry : std::as_const(m_data.entries)) {
        const Line score = lineAt(entry.at);
        if (!content(score).isValidUtf8() || !content(lineAt(score.next)).isValidUtf8())
            return;
    }
    convertToUtf8();
}

void HighScoreTable::convertToUtf8()
{
    m_data.encoding = Encoding::Utf8;
    const bool ascii = std::all_of(m_data.entries.cbegin(), m_data.entries.cend(), [this](const Entry &entry) {
        const Line score = lineAt(entry.at);
        return isAscii(content(score)) && isAscii(content(lineAt(score.next)));
    });
    // ASCII reads the same in both.
    if (ascii)
        return;

    QByteArray bytes;
    bytes.reserve(m_data.bytes.size() + m_data.bytes.size() / 4);
    QList<Entry> entries;
    entries.reserve(m_data.entries.size());
    for (const Entry &entry : std::as_const(m_data.entries)) {
        entries.append({ quint32(bytes.size()), entry.key });
        const Line score = lineAt(entry.at);
        bytes += fromWindows1252(content(score)).toUtf8();
        bytes += CrLf;
        bytes += fromWindows1252(content(lineAt(score.next))).toUtf8();
        bytes += CrLf;
    }
    m_data.bytes = std::move(bytes);
    m_data.entries = std::move(entries);
    m_data.lineEnd = '\n';
    m_data.losesFileContent = true;
    m_data.source = {};
}

qint32 HighScoreTable::keyOf(double score)
{
    if (score > double(OddKey) && score <= double(std::numeric_limits<qint32>::max())) {
        const qint32 key = qint32(score);
        if (double(key) == score)
            return key;
    }
    return OddKey;
}

HighScoreTable::Line HighScoreTable::lineAt(qsizetype at) const
{
    const char *data = m_data.bytes.constData();
    const qsizetype size = m_data.bytes.size();
    const auto *end = static_cast<const char *>(std::memchr(data + at, m_data.lineEnd, size_t(size - at)));
    if (!end)
        return { at, size, size, false };
    const qsizetype stop = end - data;
    const bool crLf = m_data.lineEnd == '\n' && stop > at && data[stop - 1] == '\r';
    return { at, crLf ? stop - 1 : stop, stop + 1, crLf };
}

QByteArrayView HighScoreTable::content(const Line &line) const
{
    return QByteArrayView(m_data.bytes.constData() + line.begin, line.end - line.begin);
}

QString HighScoreTable::decode(QByteArrayView bytes) const
{
    return m_data.encoding == Encoding::Utf8 ? fromUtf8Line(bytes) : fromWindows1252(bytes);
}

double HighScoreTable::valueOf(const Entry &entry) const
{
    if (entry.key != OddKey)
        return entry.key;
    return readNumber(content(lineAt(entry.at))).value;
}

void HighScoreTable::appendLineEnd()
{
    // A CR that ends the file ends its last line, as it would before an LF.
    if (m_data.lineEnd == '\r')
        m_data.bytes += '\r';
    else if (m_data.bytes.endsWith('\r'))
        m_data.bytes += '\n';
    else
        m_data.bytes += CrLf;
}

QString HighScoreTable::scoreText(int index) const
{
    settle();
    return decode(content(lineAt(m_data.entries.at(index).at)));
}

double HighScoreTable::score(int index) const
{
    settle();
    return valueOf(m_data.entries.at(index));
}

QString HighScoreTable::name(int index) const
{
    settle();
    return decode(content(lineAt(lineAt(m_data.entries.at(index).at).next)));
}

void HighScoreTable::sort()
{
    settle();
    const qsizetype n = m_data.entries.size();
    if (n < 2)
        return;

    const Entry *entries = m_data.entries.constData();
    qint32 low = std::numeric_limits<qint32>::max();
    qint32 high = std::numeric_limits<qint32>::min();
    qsizetype firstOutOfOrder = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qint32 key = entries[i].key;
        if (key == OddKey) {
            sortByValue();
            return;
        }
        low = std::min(low, key);
        high = std::max(high, key);
        if (firstOutOfOrder == 0 && i > 0 && key > entries[i - 1].key)
            firstOutOfOrder = i;
    }
    if (firstOutOfOrder == 0)
        return;

    Entry *data = m_data.entries.data();
    if (firstOutOfOrder == n - 1) {
        // Sorted but for the last entry, as a finished game leaves the table: it goes after
        // every entry with a score as high as its own.
        Entry *place = std::upper_bound(
            data, data + n - 1, data[n - 1], [](const Entry &a, const Entry &b) { return a.key > b.key; });
        std::rotate(place, data + n - 1, data + n);
    } else if (const quint64 range = quint64(qint64(high) - low) + 1;
               range <= quint64(std::max<qsizetype>(n / 2, 65536))) {
        // Scores are whole numbers in a small range: counted into place, highest first,
        // each score's entries in table order.
        std::vector<quint32> ends(range, 0);
        for (qsizetype i = 0; i < n; ++i)
            ++ends[quint32(high - data[i].key)];
        quint32 total = 0;
        for (quint32 &end : ends) {
            total += end;
            end = total - end;
        }
        std::vector<quint32> lines(static_cast<size_t>(n), 0);
        for (qsizetype i = 0; i < n; ++i)
            lines[ends[quint32(high - data[i].key)]++] = data[i].at;
        qsizetype i = 0;
        for (quint64 bucket = 0; bucket < range; ++bucket) {
            const qint32 key = qint32(high - qint64(bucket));
            for (; i < qsizetype(ends[bucket]); ++i)
                data[i] = { lines[size_t(i)], key };
        }
    } else {
        std::stable_sort(data, data + n, [](const Entry &a, const Entry &b) { return a.key > b.key; });
    }
    if (!m_data.complete)
        m_data.source = {};
}

void HighScoreTable::sortByValue()
{
    // Scores that are not whole numbers of a usual size: sorted by the numbers read.
    const qsizetype n = m_data.entries.size();
    std::vector<double> values(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        values[size_t(i)] = valueOf(m_data.entries.at(i));
    if (std::is_sorted(values.begin(), values.end(), std::greater<>()))
        return;
    std::vector<qsizetype> order(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
        [&values](qsizetype a, qsizetype b) { return values[size_t(a)] > values[size_t(b)]; });
    QList<Entry> sorted;
    sorted.reserve(n);
    for (const qsizetype i : order)
        sorted.append(m_data.entries.at(i));
    m_data.entries = std::move(sorted);
    if (!m_data.complete)
        m_data.source = {};
}

// The name as an entry's line holds it: a line break in a name would shift every later
// line of the file.
QString HighScoreTable::flatName(const QString &name)
{
    QString flat = name;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');
    return flat;
}

int HighScoreTable::countOf(int score, const QString &name) const
{
    settle();
    const QString flat = flatName(name);
    QByteArray wanted;
    if (m_data.encoding != Encoding::Windows1252 || !toWindows1252(flat, wanted))
        wanted = flat.toUtf8();
    const qint32 key = keyOf(score);
    return int(std::count_if(m_data.entries.cbegin(), m_data.entries.cend(), [&](const Entry &entry) {
        return entry.key == key && content(lineAt(lineAt(entry.at).next)) == QByteArrayView(wanted);
    }));
}

void HighScoreTable::append(int score, const QString &name)
{
    settle();
    const QString flat = flatName(name);

    QByteArray nameBytes;
    if (m_data.encoding == Encoding::Windows1252 && !toWindows1252(flat, nameBytes))
        convertToUtf8();
    if (m_data.encoding == Encoding::Utf8)
        nameBytes = flat.toUtf8();

    const Entry entry { quint32(m_data.bytes.size()), keyOf(score) };
    m_data.bytes += NumberText(score).toLatin1();
    appendLineEnd();
    m_data.bytes += nameBytes;
    appendLineEnd();
    m_data.entries.append(entry);
    m_data.source = {};
}

void HighScoreTable::removeLast()
{
    settle();
    if (m_data.entries.isEmpty())
        return;
    m_data.bytes.truncate(m_data.entries.constLast().at);
    m_data.entries.removeLast();
    m_data.source = {};
}

template <typename Write> bool HighScoreTable::writeLines(Write &&write) const
{
    if (!write(NumberText(count()).toLatin1()) || !write(CrLf))
        return false;

    // Entries whose lines end in CR LF are written as the buffer holds them, and entries
    // that follow each other there (most of a sorted table) in one piece.
    const char *data = m_data.bytes.constData();
    qsizetype runBegin = 0;
    qsizetype runEnd = 0;
    const auto writeRun = [&] { return write(QByteArrayView(data + runBegin, runEnd - runBegin)); };
    for (const Entry &entry : m_data.entries) {
        const Line score = lineAt(entry.at);
        const Line name = lineAt(score.next);
        if (score.crLf && name.crLf) {
            if (qsizetype(entry.at) != runEnd) {
                if (!writeRun())
                    return false;
                runBegin = entry.at;
            }
            runEnd = name.next;
            continue;
        }
        if (!writeRun() || !write(content(score)) || !write(CrLf) || !write(content(name)) || !write(CrLf))
            return false;
        runBegin = runEnd = name.next;
    }
    return writeRun();
}

bool HighScoreTable::writeTo(const std::function<bool(QByteArrayView)> &write) const
{
    settle();
    return writeLines([&write](QByteArrayView bytes) { return bytes.isEmpty() || write(bytes); });
}

QByteArray HighScoreTable::toFile() const
{
    settle();
    QByteArray bytes;
    bytes.reserve(m_data.bytes.size() + 16);
    writeLines([&bytes](QByteArrayView line) {
        bytes += line;
        return true;
    });
    return bytes;
}

void HighScoreTable::markSaved(const FileStamp &stamp)
{
    settle();
    m_data.source = stamp;
    m_data.complete = true;
    m_data.losesFileContent = false;
}

bool operator==(const HighScoreTable &a, const HighScoreTable &b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        if (a.scoreText(i) != b.scoreText(i) || a.name(i) != b.name(i))
            return false;
    }
    return true;
}
