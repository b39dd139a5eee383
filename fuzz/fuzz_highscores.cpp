// Fuzzes the high score file: arbitrary bytes are read as a table, a game is recorded into
// it or not, the table is written and the result read again. Checked for every input:
// - never write back what reads differently: the written file reads as the table (sorted,
//   as a file read to its count is), every name and score text as it was;
// - never lose what was read: unless the table says the file must be kept elsewhere first,
//   every line the file held after its count line is written again byte for byte (blank
//   lines beyond the entries aside);
// - what is written is the program's own: it needs no keeping, and writes back as it is;
// - scores are the numbers TextValue reads from their texts;
// - taking a recorded entry back gives the table as it was read.

#include "core/store/highscoretable.h"
#include "core/rules/numbertext.h"
#include "fuzz/fuzzcheck.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace {

// The lines of a file after its count line, split as a reader splits them (at LF with a
// CR before it dropped, or at CR in a file without LF); blank lines left out.
QList<QByteArray> entryLines(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const char end = bytes.contains('\n') ? '\n' : '\r';
    QList<QByteArray> lines = bytes.split(end);
    if (!lines.isEmpty())
        lines.removeFirst();
    QList<QByteArray> kept;
    for (QByteArray &line : lines) {
        if (end == '\n' && line.endsWith('\r'))
            line.chop(1);
        if (!std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; }))
            kept.append(line);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

// Whether every line of part stands in whole as often (both sorted).
bool within(const QList<QByteArray> &part, const QList<QByteArray> &whole)
{
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

const QStringList Names { QStringLiteral("Ann"), QStringLiteral("Zoë"), QStringLiteral("李"), QStringLiteral("a\rb\nc"),
    QString(), QStringLiteral("Ã¶"), QStringLiteral("\uFEFFx"), QStringLiteral("€\u0081") };
const QList<int> Scores { 0, 187, -5, 375, 2147483647, -2147483647 - 1 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const HighScoreTable read = HighScoreTable::fromFile(file);
    HighScoreTable table = read;
    // Whether a game is recorded, and whose, follows from the bytes.
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = sum * 31 + data[i];
    const bool recorded = sum % 3 != 0;
    if (recorded)
        table.append(Scores[qsizetype(sum / 3 % Scores.size())], Names[qsizetype(sum / 17 % Names.size())]);

    const QByteArray written = table.toFile();
    const HighScoreTable again = HighScoreTable::fromFile(written);
    HighScoreTable sorted = table;
    sorted.sort();
    check(again == sorted, "the written file reads as the table");
    for (int k = 0; k < again.count(); ++k)
        check(again.score(k) == sorted.score(k) && again.score(k) == TextValue(again.scoreText(k)),
            "scores are the numbers TextValue reads from their texts");
    check(written.startsWith(NumberText(table.count()).toLatin1() + "\r\n"), "the count line tells the entries");
    check(!again.losesFileContent() && again.toFile() == sorted.toFile(), "the written file is the program's own");
    // Whether the file is to be kept is known once the game is recorded: a name that does
    // not fit an 8-bit file turns it into UTF-8.
    if (!table.losesFileContent())
        check(within(entryLines(file), entryLines(written)), "every line of the file is written again");

    if (recorded) {
        table.removeLast();
        check(table == read, "taking the entry back gives the table as read");
    }
    return 0;
}
