#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <limits>
#include <memory>

// A state of the high score file as the file system reports it. Two equal known stamps
// mean that the file was neither replaced nor changed in between.
struct FileStamp
{
    // False for a table that was never read from or written to the file, or that was
    // changed since: such a table matches no state of the file.
    bool known = false;
    bool exists = false;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStamp &) const = default;
};

// The high score table: for every finished game, the score and name of its best player.
//
// The table keeps the bytes of the file it was read from in one buffer and an index of its
// entries (where each entry's lines start, and its score as a number), so a table of a
// million entries costs little more memory than its file. Entries added by this copy of
// the program are appended to the buffer.
//
// The file: a count line, then a score line and a name line per entry, each line ended by
// CR LF. Reading also takes LF line ends, CR line ends (in a file without any LF), a last
// line without a line end and a byte-order mark at the start. A file that is not valid
// UTF-8 was written in the 8-bit code page of older systems and is read as Windows-1252.
//
// Writing never changes an entry's lines: each is written back byte for byte, only its
// line end becomes CR LF. A table read as Windows-1252 is written in it as long as every
// name fits; a name that does not turns the whole table into UTF-8. Whatever the file
// held that writing the table would not give back as it was (see losesFileContent) must
// be kept elsewhere before the file is replaced.
class HighScoreTable
{
public:
    HighScoreTable() = default;

    // The table the bytes of a high score file hold. A count line that does not start with
    // a number gives an empty table, a negative count too. The entries are read up to the
    // count; a file that ends early gives a table of the stated size, missing entries
    // empty (for counts up to LargestPaddedCount; above, the entries the file has). A
    // table read to its count is sorted. source is the state of the file the bytes are from.
    static HighScoreTable fromFile(QByteArray bytes, const FileStamp &source = {});
    // The table of a file that exists but cannot be read: empty, its file to be kept.
    static HighScoreTable unreadable();

    // Counts up to this size keep the table at the stated size when the file ends early.
    // Larger ones are not trusted for memory: the table holds what the file has.
    static constexpr int LargestPaddedCount = 32767;
    // Larger files are not read; their table is empty and the file is kept before a save.
    static constexpr qint64 LargestFileSize = qint64(3) << 30;

    // A table that stands for a file not read yet: read is called when the table (or a
    // copy of it) is first used, and gives its content.
    static HighScoreTable deferred(std::function<HighScoreTable()> read);
    bool isDeferred() const { return m_pending != nullptr; }

    int count() const;
    bool isEmpty() const { return count() == 0; }

    // The entry at index (0 is the first): its score as the file holds it (with its
    // leading blank), the score read as a number by readNumber, and the name.
    QString scoreText(int index) const;
    double score(int index) const;
    QString name(int index) const;

    // Highest score first; entries with equal scores keep their order.
    void sort();

    // Appends an entry for a finished game: NumberText(score) and the name, each line
    // break in it turned into a blank.
    void append(int score, const QString &name);
    // How many entries hold exactly what append(score, name) would add.
    int countOf(int score, const QString &name) const;
    // Takes back the entry the last append added.
    void removeLast();

    // Hands the file's bytes for this table to write, piece by piece: its count, then its
    // entries in table order. False as soon as write returns false.
    bool writeTo(const std::function<bool(QByteArrayView)> &write) const;
    QByteArray toFile() const;

    // Whether the file the table was read from holds something that writeTo would not
    // write back as it was: text that is not a count on the count line, lines beyond the
    // counted entries, CR line ends that another reader would split differently, entries
    // turned into UTF-8, or a file that could not be read at all.
    bool losesFileContent() const;
    // Whether the table was read up to the last entry its count line promised (then it was
    // sorted as it was read).
    bool isComplete() const;

    // The state of the file this table is the content of; unknown once the table changes.
    const FileStamp &source() const;
    // Notes that the table was just written to the file in the state stamped: the file now
    // holds the whole table and nothing more.
    void markSaved(const FileStamp &stamp);

    // The same entries in the same order.
    friend bool operator==(const HighScoreTable &a, const HighScoreTable &b);

private:
    // An entry: where its score line starts in the buffer, and its score as a whole number.
    struct Entry
    {
        quint32 at;
        qint32 key;
    };
    // The key of a score that is not a whole number within qint32's range: the score is
    // read again from its line when needed.
    static constexpr qint32 OddKey = std::numeric_limits<qint32>::min();

    enum class Encoding : quint8 { Utf8, Windows1252 };

    // A line of the buffer: its content [begin, end), where the next line starts, and
    // whether it ends in CR LF.
    struct Line
    {
        qsizetype begin;
        qsizetype end;
        qsizetype next;
        bool crLf;
    };

    static qint32 keyOf(double score);
    static QString flatName(const QString &name);
    Line lineAt(qsizetype at) const;
    QByteArrayView content(const Line &line) const;
    QString decode(QByteArrayView bytes) const;
    double valueOf(const Entry &entry) const;
    void appendLineEnd();
    void readEntries(qsizetype bodyStart, qsizetype from, int count);
    void keepTextWhereItReadsTheSame();
    void convertToUtf8();
    void sortByValue();
    template <typename Write> bool writeLines(Write &&write) const;

    struct Data
    {
        QByteArray bytes;
        QList<Entry> entries;
        // The byte that ends a line: LF, or CR in a file without LF.
        char lineEnd = '\n';
        Encoding encoding = Encoding::Utf8;
        bool complete = true;
        bool losesFileContent = false;
        FileStamp source;
    };
    struct Pending;

    // Reads a deferred table; every public function does so first.
    void settle() const;

    // A deferred table gets its data when it is first used, even through a const function.
    mutable Data m_data;
    mutable std::shared_ptr<Pending> m_pending;
};
