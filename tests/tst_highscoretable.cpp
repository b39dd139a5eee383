/*
 * Checks that a high score file survives being read into a table, sorted, appended to and written
 * back. Rows of raw file bytes go through HighScoreTable::fromFile, and the scores, names,
 * rewritten bytes and loss flag that come out are compared with values spelled out by hand. A file
 * that holds all the entries it counts comes back sorted, so the tests compare rereads with a
 * sorted copy. The order itself is checked against a plain exchange sort written here, over
 * generated files with many ties.
 */
#include "core/store/highscoretable.h"

#include "core/rules/numbertext.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

QStringList scoreTexts(const HighScoreTable &table)
{
    QStringList texts;
    for (int k = 0; k < table.count(); ++k)
        texts.append(table.scoreText(k));
    return texts;
}

// Tests that fetch a column called names must call this as ::names, because the fetched local
// variable hides it.
QStringList names(const HighScoreTable &table)
{
    QStringList texts;
    for (int k = 0; k < table.count(); ++k)
        texts.append(table.name(k));
    return texts;
}

// The lines of a file after its count line, as a reader splits them: at LF with a CR
// before it dropped, or at CR in a file without LF.
QList<QByteArray> entryLines(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const char end = bytes.contains('\n') ? '\n' : '\r';
    QList<QByteArray> lines = bytes.split(end);
    // A final line end leaves an empty piece after it: " 1\r\n 50\r\nAnn\r\n" splits at LF into
    // four pieces, the last one empty. Empty input also splits into one empty piece. Neither is a
    // line of the file.
    if (bytes.endsWith(end) || bytes.isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        // Only one CR goes, so "Bo\r\r\n" gives "Bo\r": the first CR belongs to the name.
        if (end == '\n' && line.endsWith('\r'))
            line.chop(1);
    }
    // The list is empty for an empty file, and removeFirst() needs at least one element.
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

// The file of a table with the score texts given, each entry named by its place.
QByteArray fileOf(const QStringList &scores)
{
    QByteArray file = QByteArray::number(scores.size()) + "\r\n";
    // Naming entries "0", "1", "2" and so on makes each one distinct, so a test can see whether
    // entries with the same score text changed places.
    for (int k = 0; k < scores.size(); ++k)
        file += scores[k].toUtf8() + "\r\n" + QByteArray::number(k) + "\r\n";
    return file;
}

// The sort the table's order is defined by: adjacent exchanges, largest first.
void adjacentExchangeSort(QStringList &scores, QStringList &names)
{
    // The count is signed on purpose: the body runs once even for an empty list, where n goes from
    // 0 to -1 and the loop ends.
    qsizetype n = scores.size();
    bool swapped = false;
    do {
        swapped = false;
        for (qsizetype j = 0; j + 1 < n; ++j) {
            // The strict comparison leaves ties alone, which keeps them in file order. From 50 A,
            // 90 B, 50 C the first exchange gives 90 B, 50 A, 50 C, and the second pair then stays
            // as it is.
            if (TextValue(scores[j + 1]) > TextValue(scores[j])) {
                scores.swapItemsAt(j, j + 1);
                names.swapItemsAt(j, j + 1);
                swapped = true;
            }
        }
        // A pass carries the smallest value to the end of the range, so the next pass can stop one
        // place earlier.
        n -= 1;
    } while (swapped && n > 0);
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows of each from the slot with the same
// name plus _data. Rename both of a pair together, or the test finds no columns to fetch.
class TestHighScoreTable : public QObject
{
    Q_OBJECT

private slots:
    void readAndWrite_data();
    void readAndWrite();
    void scoreLinesReadAsTheirText_data();
    void scoreLinesReadAsTheirText();
    void appendInTheFileEncoding_data();
    void appendInTheFileEncoding();
    void sortMatchesAdjacentExchanges_data();
    void sortMatchesAdjacentExchanges();
};

void TestHighScoreTable::readAndWrite_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("scores");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("written");
    // Expected losesFileContent(): true where saving would drop or change something of the file,
    // such as entries beyond the count. The line by line check at the end of readAndWrite() runs
    // only for rows with false.
    QTest::addColumn<bool>("loses");

    // An empty table still writes its count line. The blank in front stands where a negative
    // number has its sign.
    const QByteArray none(" 0\r\n");

    QTest::newRow("well-formed") << QByteArray(" 2\r\n 250\r\nAnn\r\n 100\r\n\r\n") << QStringList { " 250", " 100" }
                                 << QStringList { "Ann", "" } << QByteArray(" 2\r\n 250\r\nAnn\r\n 100\r\n\r\n")
                                 << false;
    QTest::newRow("sorted highest first")
        << QByteArray(" 3\r\n 100\r\nA\r\n 250\r\nB\r\n 175\r\nC\r\n") << QStringList { " 250", " 175", " 100" }
        << QStringList { "B", "C", "A" } << QByteArray(" 3\r\n 250\r\nB\r\n 175\r\nC\r\n 100\r\nA\r\n") << false;
    QTest::newRow("equal scores keep file order")
        << QByteArray(" 3\r\n 50\r\nA\r\n 90\r\nB\r\n 50\r\nC\r\n") << QStringList { " 90", " 50", " 50" }
        << QStringList { "B", "A", "C" } << QByteArray(" 3\r\n 90\r\nB\r\n 50\r\nA\r\n 50\r\nC\r\n") << false;
    QTest::newRow("empty") << QByteArray("") << QStringList {} << QStringList {} << none << false;
    QTest::newRow("blank lines only") << QByteArray(" \r\n\r\n") << QStringList {} << QStringList {} << none << false;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF 1\r\n 50\r\nAnn\r\n") << QStringList { " 50" }
                                     << QStringList { "Ann" } << QByteArray(" 1\r\n 50\r\nAnn\r\n") << false;
    QTest::newRow("LF line ends") << QByteArray(" 2\n 10\nA\n 20\nB\n") << QStringList { " 20", " 10" }
                                  << QStringList { "B", "A" } << QByteArray(" 2\r\n 20\r\nB\r\n 10\r\nA\r\n") << false;
    QTest::newRow("no line end at the end") << QByteArray(" 1\r\n 50\r\nAnn") << QStringList { " 50" }
                                            << QStringList { "Ann" } << QByteArray(" 1\r\n 50\r\nAnn\r\n") << false;
    QTest::newRow("CR at the end of the file") << QByteArray(" 1\r\n 50\r\nAnn\r") << QStringList { " 50" }
                                               << QStringList { "Ann" } << QByteArray(" 1\r\n 50\r\nAnn\r\n") << false;
    QTest::newRow("blank line after the entries")
        << QByteArray(" 1\r\n 50\r\nAnn\r\n\r\n") << QStringList { " 50" } << QStringList { "Ann" }
        << QByteArray(" 1\r\n 50\r\nAnn\r\n") << false;
    // The file ends before its count is reached, so the missing third entry is filled with empty
    // texts and the order stays as read, with 10 ahead of 20. What is written is complete, so
    // reading that again does sort it.
    QTest::newRow("count larger than the entries, not sorted")
        << QByteArray(" 3\r\n 10\r\nA\r\n 20\r\nB\r\n") << QStringList { " 10", " 20", "" }
        << QStringList { "A", "B", "" } << QByteArray(" 3\r\n 10\r\nA\r\n 20\r\nB\r\n\r\n\r\n") << false;
    QTest::newRow("file ends before a name")
        << QByteArray(" 2\r\n 10\r\nA\r\n 20") << QStringList { " 10", " 20" } << QStringList { "A", "" }
        << QByteArray(" 2\r\n 10\r\nA\r\n 20\r\n\r\n") << false;
    QTest::newRow("count smaller than the entries")
        << QByteArray(" 1\r\n 10\r\nA\r\n 20\r\nB\r\n") << QStringList { " 10" } << QStringList { "A" }
        << QByteArray(" 1\r\n 10\r\nA\r\n") << true;
    // A negative count gives no entries. That is a loss here, where two entries follow, but not in
    // the next row, where nothing does.
    QTest::newRow("negative count") << QByteArray("-2\r\n 10\r\nA\r\n 20\r\nB\r\n") << QStringList {} << QStringList {}
                                    << none << true;
    QTest::newRow("negative count alone") << QByteArray("-2\r\n") << QStringList {} << QStringList {} << none << false;
    QTest::newRow("huge count on three lines") << QByteArray(" 2000000000\r\n 10\r\nA\r\n") << QStringList { " 10" }
                                               << QStringList { "A" } << QByteArray(" 1\r\n 10\r\nA\r\n") << false;
    // 32768 is one more than a signed 16-bit number holds. From there on the count is cut down to
    // the entries present, here 2, and the file still counts as short: 10 stays ahead of 30.
    QTest::newRow("count beyond 16 bits on a short file")
        << QByteArray(" 32768\r\n 10\r\nA\r\n 30\r\nB") << QStringList { " 10", " 30" } << QStringList { "A", "B" }
        << QByteArray(" 2\r\n 10\r\nA\r\n 30\r\nB\r\n") << false;
    // 32767 still fits 16 bits, so the table is filled up to it. One real entry leaves 32766 empty
    // ones, each written as two blank lines, which is the 2 * 32766 line ends expected below.
    QStringList padded(32767);
    padded[0] = QStringLiteral(" 10");
    QStringList paddedNames(32767);
    paddedNames[0] = QStringLiteral("A");
    QTest::newRow("largest 16-bit count on a short file")
        << QByteArray(" 32767\r\n 10\r\nA\r\n") << padded << paddedNames
        << QByteArray(" 32767\r\n 10\r\nA\r\n") + QByteArray("\r\n").repeated(2 * 32766) << false;
    QTest::newRow("not a number") << QByteArray("Scores\r\n 10\r\nA\r\n") << QStringList {} << QStringList {} << none
                                  << true;
    // The bytes start with a zero, so the literal macro is needed: a QByteArray made from a plain
    // C string would end there and be empty.
    QTest::newRow("binary bytes") << QByteArrayLiteral("\x00\xFF\xFE\x01\x80\r\n\x10\x81\r\n") << QStringList {}
                                  << QStringList {} << none << true;

    // Files that earlier versions lost entries of, or wrote back so that they read differently.
    QTest::newRow("CR line ends") << QByteArray(" 2\r 250\rAnn\r 100\rBob\r") << QStringList { " 250", " 100" }
                                  << QStringList { "Ann", "Bob" } << QByteArray(" 2\r\n 250\r\nAnn\r\n 100\r\nBob\r\n")
                                  << true;
    QTest::newRow("CR line end after the count only")
        << QByteArray(" 0\r") << QStringList {} << QStringList {} << none << false;
    QTest::newRow("text after the count") << QByteArray(" 300000000p\r\n 10\r\nA\r\n") << QStringList { " 10" }
                                          << QStringList { "A" } << QByteArray(" 1\r\n 10\r\nA\r\n") << true;
    // Blanks and tabs after the count go when the file is saved, but unlike the "p" of the row
    // above they are no loss.
    QTest::newRow("blanks after the count") << QByteArray(" 1 \t\r\n 10\r\nA\r\n") << QStringList { " 10" }
                                            << QStringList { "A" } << QByteArray(" 1\r\n 10\r\nA\r\n") << false;
    // The file has LF, so a lone CR is part of the text. The line sorts below 7, which shows that
    // the 9 after the CR is not joined to the 5 as 59.
    QTest::newRow("CR inside a score line")
        << QByteArray(" 2\r\n  5\r9\r\nAnn\r\n 7\r\nBo\r\n") << QStringList { " 7", "  5\r9" }
        << QStringList { "Bo", "Ann" } << QByteArray(" 2\r\n 7\r\nBo\r\n  5\r9\r\nAnn\r\n") << false;
    QTest::newRow("CR inside and at the end of a name")
        << QByteArray(" 2\r\n 5\r\nA\rB\r\n 7\r\nBo\r\r\n") << QStringList { " 7", " 5" }
        << QStringList { "Bo\r", "A\rB" } << QByteArray(" 2\r\n 7\r\nBo\r\r\n 5\r\nA\rB\r\n") << false;
    // Only a mark at the very start of the file is dropped; later ones stay in the text. The
    // marked 7 sorts below 5, so the mark keeps it from counting as 7. The literal is split before
    // "Ann" because the A would otherwise be taken as another digit of the hex escape.
    QTest::newRow("byte-order marks on inner lines")
        << QByteArray(" 2\r\n 5\r\n\xEF\xBB\xBF"
                      "Ann\r\n\xEF\xBB\xBF 7\r\nBo\r\n")
        << QStringList { " 5", QStringLiteral("\uFEFF 7") } << QStringList { QStringLiteral("\uFEFFAnn"), "Bo" }
        << QByteArray(" 2\r\n 5\r\n\xEF\xBB\xBF"
                      "Ann\r\n\xEF\xBB\xBF 7\r\nBo\r\n")
        << false;
    // These bytes are not valid UTF-8, so the file is read as 8-bit text, with 0x80 as the euro
    // sign as in Windows-1252. It is written back with the same bytes.
    QTest::newRow("8-bit name") << QByteArray(" 2\r\n 10\r\nJ\xF6rg\r\n 20\r\n\x80 \x81\x9F\r\n")
                                << QStringList { " 20", " 10" }
                                << QStringList { QStringLiteral("\u20AC \u0081\u0178"), QStringLiteral("J\u00F6rg") }
                                << QByteArray(" 2\r\n 20\r\n\x80 \x81\x9F\r\n 10\r\nJ\xF6rg\r\n") << false;
    // The 0xF6 after the count makes the whole file 8-bit, so C3 B6 in the name is two letters.
    // Saving drops the 0xF6, and the same two bytes would then read as one UTF-8 letter. The name
    // is therefore written as UTF-8, in four bytes.
    QTest::newRow("8-bit only where the save drops it")
        << QByteArray(" 1\xF6\r\n 10\r\n\xC3\xB6\r\n") << QStringList { " 10" } << QStringList { QStringLiteral("Ã¶") }
        << QByteArray(" 1\r\n 10\r\n\xC3\x83\xC2\xB6\r\n") << true;
    // The same case with the deciding byte in an entry that the count leaves out: once it is gone,
    // the name could be mistaken for UTF-8.
    QTest::newRow("8-bit only in lines beyond the count")
        << QByteArray(" 1\r\n 10\r\n") + QByteArray("\xC3\xB6").repeated(5) + "\r\n 20\r\n\xF6\r\n"
        << QStringList { " 10" } << QStringList { QStringLiteral("Ã¶").repeated(5) }
        << QByteArray(" 1\r\n 10\r\n") + QByteArray("\xC3\x83\xC2\xB6").repeated(5) + "\r\n"
        << true;
    QTest::newRow("8-bit ASCII entries") << QByteArray(" 1\xF6\r\n 10\r\nAnn\r\n") << QStringList { " 10" }
                                         << QStringList { "Ann" } << QByteArray(" 1\r\n 10\r\nAnn\r\n") << true;
}

void TestHighScoreTable::readAndWrite()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, scores);
    QFETCH(QStringList, names);
    QFETCH(QByteArray, written);
    QFETCH(bool, loses);

    const HighScoreTable table = HighScoreTable::fromFile(content);
    QCOMPARE(scoreTexts(table), scores);
    QCOMPARE(::names(table), names);
    QCOMPARE(table.toFile(), written);
    QCOMPARE(table.losesFileContent(), loses);

    // What is written reads as the same table (sorted, as it is now complete) and holds
    // everything that was read.
    const HighScoreTable again = HighScoreTable::fromFile(written);
    // Needed for files shorter than their count, which keep their file order at first: " 10", "
    // 20" is written in that order but comes back with 20 first.
    HighScoreTable sorted = table;
    sorted.sort();
    QVERIFY(again == sorted);
    // One save settles the file: whatever had to be dropped is gone, so reading the result reports
    // no further loss.
    QVERIFY(!again.losesFileContent());
    // A file that does not need keeping elsewhere has every line of it in the new file,
    // byte for byte, but blank lines beyond the entries.
    if (!loses) {
        // Lines are looked up in any order, since sorting moves entries. Each match is taken out,
        // so a line that occurs twice in the old file, such as two scores of " 50", must occur
        // twice in the new one.
        QList<QByteArray> left = entryLines(written);
        for (const QByteArray &line : entryLines(content)) {
            const qsizetype at = left.indexOf(line);
            QVERIFY2(at >= 0 || line.trimmed().isEmpty(), line.constData());
            if (at >= 0)
                left.removeAt(at);
        }
    }
}

void TestHighScoreTable::scoreLinesReadAsTheirText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("number text") << QByteArray(" 250") << " 250";
    QTest::newRow("CR inside") << QByteArray("  5\r9") << "  5\r9";
    QTest::newRow("blanks and tabs inside") << QByteArray("\t1 2") << "\t1 2";
    QTest::newRow("letters after") << QByteArray(" 5x") << " 5x";
    QTest::newRow("letters first") << QByteArray("x5") << "x5";
    QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBF 5") << QStringLiteral("\uFEFF 5");
    // This row and the next spell the same letter in one byte and in two. Both must give the same
    // text, the first as 8-bit and the second as UTF-8.
    QTest::newRow("8-bit letter after") << QByteArray(" 5\xF6") << QStringLiteral(" 5\u00F6");
    QTest::newRow("UTF-8 letter after") << QByteArray(" 5\xC3\xB6") << QStringLiteral(" 5\u00F6");
    QTest::newRow("fullwidth digits") << QByteArray("\xEF\xBC\x91\xEF\xBC\x92") << QStringLiteral("\uFF11\uFF12");
    QTest::newRow("negative zero") << QByteArray("-0") << "-0";
    QTest::newRow("fraction") << QByteArray(" 2.5") << " 2.5";
    QTest::newRow("exponent") << QByteArray(" 1e3") << " 1e3";
    QTest::newRow("infinite") << QByteArray(" 1e999") << " 1e999";
    QTest::newRow("beyond int") << QByteArray(" 2147483648") << " 2147483648";
    QTest::newRow("lowest int") << QByteArray("-2147483648") << "-2147483648";
    // This is 2^53 + 1, the first whole number a double cannot hold. The expected text still has
    // its last digit, so the text cannot be rebuilt from a double.
    QTest::newRow("beyond double's whole numbers") << QByteArray(" 9007199254740993") << " 9007199254740993";
    QTest::newRow("empty") << QByteArray("") << "";
}

void TestHighScoreTable::scoreLinesReadAsTheirText()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);

    const HighScoreTable table = HighScoreTable::fromFile(" 1\r\n" + line + "\r\nAnn\r\n");
    QCOMPARE(table.count(), 1);
    QCOMPARE(table.scoreText(0), text);
    QCOMPARE(table.score(0), TextValue(text));
    // The number is read once from the bytes and once from the decoded text, and both must stop at
    // the same place. For " 5" with a letter after it the length cannot take in the letter, which
    // is one byte in one row and two in another.
    QCOMPARE(readNumber(line).found, readNumber(text).found);
    QCOMPARE(readNumber(line).length, readNumber(text).length);
}

void TestHighScoreTable::appendInTheFileEncoding_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("loses");

    // With no file there is no encoding to keep, and the new entry is written as UTF-8.
    QTest::newRow("no file, UTF-8") << QByteArray() << QStringLiteral("Zoë 李")
                                    << QByteArray(" 1\r\n 90\r\nZo\xC3\xAB \xE6\x9D\x8E\r\n") << false;
    QTest::newRow("line breaks in a name stored as blanks")
        << QByteArray(" 1\r\n 50\r\nAnn\r\n") << QStringLiteral("Bo\r\nLee\nMay\rDee\n")
        << QByteArray(" 2\r\n 50\r\nAnn\r\n 90\r\nBo Lee May Dee \r\n") << false;
    QTest::newRow("8-bit file, name that fits")
        << QByteArray(" 1\r\n 50\r\nJ\xF6rg\r\n") << QStringLiteral("Zoë €")
        << QByteArray(" 2\r\n 50\r\nJ\xF6rg\r\n 90\r\nZo\xEB \x80\r\n") << false;
    // The name has no 8-bit form, so the whole file changes to UTF-8. The old entry's F6 becomes
    // C3 B6, and that change of existing bytes counts as a loss.
    QTest::newRow("8-bit file, name that does not fit")
        << QByteArray(" 1\r\n 50\r\nJ\xF6rg\r\n") << QStringLiteral("李")
        << QByteArray(" 2\r\n 50\r\nJ\xC3\xB6rg\r\n 90\r\n\xE6\x9D\x8E\r\n") << true;
    // The name would fit in 8 bits as C3 B6, but with the 0xF6 of the count line gone nothing
    // would mark the file as 8-bit, and the name would come back as a single letter. UTF-8 avoids
    // that.
    QTest::newRow("8-bit file read as ASCII, name that would read as UTF-8")
        << QByteArray(" 1\xF6\r\n 50\r\nAnn\r\n") << QStringLiteral("Ã¶")
        << QByteArray(" 2\r\n 50\r\nAnn\r\n 90\r\n\xC3\x83\xC2\xB6\r\n") << true;
    QTest::newRow("CR line ends") << QByteArray(" 1\r 50\rAnn\r") << QStringLiteral("Bo")
                                  << QByteArray(" 2\r\n 50\r\nAnn\r\n 90\r\nBo\r\n") << true;
}

void TestHighScoreTable::appendInTheFileEncoding()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QByteArray, written);
    QFETCH(bool, loses);

    HighScoreTable table = HighScoreTable::fromFile(content);
    const HighScoreTable before = table;
    // 90 beats the 50 of the rows that have an entry, yet the new entry is expected last: append()
    // does not sort.
    table.append(90, name);
    QCOMPARE(table.toFile(), written);
    QCOMPARE(table.losesFileContent(), loses);
    QString flat = name;
    // The pair must go first. Replacing CR and LF singly would turn "Bo\r\nLee" into a name with
    // two blanks instead of one.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    QCOMPARE(table.name(table.count() - 1), flat);

    // The file reads as the table does (sorted, as it is read to its count).
    HighScoreTable sorted = table;
    sorted.sort();
    QCOMPARE(::names(HighScoreTable::fromFile(written)), ::names(sorted));

    // Taking the entry back gives the table as it was.
    table.removeLast();
    QVERIFY(table == before);
}

void TestHighScoreTable::sortMatchesAdjacentExchanges_data()
{
    QTest::addColumn<QStringList>("pool");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("seed");

    // Few distinct values, several texts for each: many ties, not all of them equal as text.
    const QStringList oddTexts { " 0", "0", "", "abc", " 5", "5", "05", " 5x", "5 ", "+5", " 10", "10.0", "1e1", " 1 0",
        "-3", " -3", " 250", " 1e999", ".5", " 00000000000000000250", " 999999999999999", " 1000000000000000",
        " 9007199254740993", "-2147483648" };
    QStringList wholeScores;
    // Gives 58 scores, from 0 to 399, so the tables of 300 and 1000 entries are certain to hold
    // ties.
    for (int score = 0; score < 400; score += 7)
        wholeScores.append(NumberText(score));
    // The gap between 2000000000 and -2000000000 is 4000000000, more than a 32-bit int holds, so
    // an order worked out by subtracting ints would come out wrong here.
    const QStringList wideScores { " 2000000000", "-2000000000", " 0", " 5", "-5", " 1000000" };

    const QList<std::pair<const char *, QStringList>> pools { { "odd texts", oddTexts },
        { "whole scores", wholeScores }, { "wide whole scores", wideScores } };
    for (const auto &[poolName, pool] : pools) {
        for (const char *order : { "random", "in order but the last" }) {
            // Sizes 0 and 1 cover tables with nothing to exchange. In all there are 3 pools, 2
            // orders, 8 sizes and 2 seeds, which makes 96 rows.
            for (const int size : { 0, 1, 2, 3, 7, 40, 300, 1000 }) {
                for (const quint32 seed : { 1u, 2u }) {
                    QTest::addRow("%s, %s, %d entries, seed %u", poolName, order, size, seed)
                        << pool << QString::fromLatin1(order) << size << seed;
                }
            }
        }
    }
}

void TestHighScoreTable::sortMatchesAdjacentExchanges()
{
    QFETCH(QStringList, pool);
    QFETCH(QString, order);
    QFETCH(int, size);
    QFETCH(quint32, seed);

    // The seed is part of the row, so a failing row draws the same scores again on the next run.
    QRandomGenerator random(seed);
    QStringList scores;
    for (int k = 0; k < size; ++k)
        scores.append(pool[random.bounded(int(pool.size()))]);
    // Builds a sorted list with one randomly picked entry moved to its end, much as a table looks
    // when a new score has just been appended. A list of one has nothing to move, and an empty one
    // has no place to pick.
    if (order != QLatin1String("random") && size > 1) {
        // The sort exchanges both lists in step, so it needs a second list of the same length even
        // though its result is not used here.
        QStringList ignored = scores;
        adjacentExchangeSort(scores, ignored);
        scores.move(random.bounded(size), size - 1);
    }
    QStringList expectedScores = scores;
    // The same names that fileOf() gives the entries, so the comparison below also fails if two
    // entries with equal scores trade places.
    QStringList expectedNames;
    for (int k = 0; k < size; ++k)
        expectedNames.append(QString::number(k));
    adjacentExchangeSort(expectedScores, expectedNames);

    // Reading a file to its count sorts the table.
    HighScoreTable table = HighScoreTable::fromFile(fileOf(scores));
    QCOMPARE(scoreTexts(table), expectedScores);
    QCOMPARE(names(table), expectedNames);
    // Sorting again changes nothing.
    table.sort();
    QCOMPARE(names(table), expectedNames);
}

// The tests need no window, so this main makes only a QCoreApplication. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestHighScoreTable)
#include "tst_highscoretable.moc"
