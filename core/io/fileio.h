#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How the program's own files reach the disk (the high score file, its copies, the best-play
// cache). Every write is checked to its last byte and synced before it counts: a full disk
// or a failing one is found where it happens, never left for a later reader to discover.

// The calls through which these files are read, written and synced. The program uses the
// system's; tests put in calls that fail, or end the program, where they choose.
class FileIo
{
public:
    virtual ~FileIo() = default;
    // Reads up to size bytes at offset: the count read (0 at the end), or -1 with errno set.
    virtual qint64 read(int fd, char *data, qint64 size, qint64 offset);
    // Writes up to size bytes at offset: the count written, or -1 with errno set.
    virtual qint64 write(int fd, const char *data, qint64 size, qint64 offset);
    // Makes room on the disk for the file to hold size bytes without changing its size;
    // false with errno set when there is none. True where the file system cannot make room
    // ahead of writing.
    virtual bool reserve(int fd, qint64 size);
    // Makes what was written to the file reach the disk; false with errno set.
    virtual bool sync(int fd);
};

// The calls in use.
FileIo &fileIo();
// Puts in other calls (tests); nullptr puts back the system's.
void setFileIo(FileIo *io);

// Reads the file's bytes from offset to its end through fileIo(); false with errno set.
bool readToEnd(int fd, qint64 offset, QByteArray &bytes);
// Writes every byte at offset through fileIo(); false with errno set.
bool writeFully(int fd, QByteArrayView bytes, qint64 offset);

// What the system's error number means for a file being written, in plain words, as a
// sentence: "The disk is full." for ENOSPC.
QString diskProblem(int error);

// The folder's name and the file's name in it, for a path.
QString folderOf(const QString &path);
QString nameOf(const QString &path);

// A file written whole under a temporary name in its folder, then given its name in one
// step once every byte is on the disk. Until then whatever has the name stays as it is;
// a file that never gets its name is removed.
class NewFile
{
public:
    // Makes the temporary file in folder, beside name. With a mode (permission bits), the
    // file gets it; otherwise it gets the usual permissions of a new file.
    NewFile(const QString &folder, const QString &name, int mode = -1);
    ~NewFile();

    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // Whether the temporary file was made; error() tells why not.
    bool isOpen() const { return m_fd >= 0; }
    // The system's error number of the last step that failed.
    int error() const { return m_error; }
    QString path() const;
    int handle() const { return m_fd; }

    // Appends the bytes; false when not all of them were written.
    bool write(QByteArrayView bytes);
    // Syncs the file and puts it in place of its name, whatever has the name now: a file,
    // a link (the link itself is replaced, never what it points to), a pipe. A folder of
    // that name stays, and the file is not put in place.
    bool replace();
    // Syncs the file and gives it its name only when nothing has that name; false with
    // error() EEXIST when something has.
    bool add();
    // Gives the file the next name instead, for add().
    void rename(const QString &name) { m_name = name; }

    // The temporary names beside name, as a wildcard pattern: name, ".new-" and six letters
    // or digits.
    static QString temporaryPattern(const QString &name);
    // Removes the temporary files beside name in folder that a program stopped before it
    // gave them their name left behind: ordinary files of this user's with a temporary name
    // of name's, never a link or anyone else's file. Only for a caller sure that no other
    // copy is writing one now (it holds the turn at name).
    static void removeLeftovers(const QString &folder, const QString &name);

private:
    bool finish();
    void syncFolder();

    QString m_folder;
    QString m_name;
    QByteArray m_temporary;
    int m_fd = -1;
    int m_error = 0;
    qint64 m_size = 0;
};
