#pragma once

#include "core/io/fileio.h"

#include <QHash>
#include <QList>

// A disk that fails where a test says, put in place of the system's file calls for the
// lifetime of the object. Files are counted in the order they are first written to (file 0
// is the first file a save writes). It can:
//   - hold only so many more bytes (NoSpace): writes and reservations that would need more
//     fail with ENOSPC, after writing what fits;
//   - fail once with EIO at a byte of one file (IoError), after writing the bytes before it;
//   - fail once with EIO when one file is synced (SyncError);
//   - end the program at once (SIGKILL) at a byte of one file, or as it is synced (Kill);
//   - end it as the file-th folder is synced (KillAtFolderSync, counting from 0): right
//     after a new file got its name there;
//   - take its time over every read (SlowRead), and count reads.
class FaultyDisk : public FileIo
{
public:
    enum class Fault { None, NoSpace, IoError, SyncError, Kill, KillAtSync, KillAtFolderSync, SlowRead };

    explicit FaultyDisk(Fault fault = Fault::None, int file = 0, qint64 at = 0);
    ~FaultyDisk() override;

    FaultyDisk(const FaultyDisk &) = delete;
    FaultyDisk &operator=(const FaultyDisk &) = delete;

    // NoSpace: the bytes the disk still holds. SlowRead: the milliseconds each read takes.
    void setRoom(qint64 bytes) { m_room = bytes; }
    void setReadDelay(int ms) { m_readDelayMs = ms; }

    int reads() const { return m_reads; }
    // How many files were written, and how many bytes each.
    QList<qint64> written() const { return m_written; }

    qint64 read(int fd, char *data, qint64 size, qint64 offset) override;
    qint64 write(int fd, const char *data, qint64 size, qint64 offset) override;
    bool reserve(int fd, qint64 size) override;
    bool sync(int fd) override;

private:
    // The file's number in the order of writing; -1 for one not written to (a folder).
    int fileNumber(int fd, bool writing);
    qint64 &allocated(int fd);

    Fault m_fault;
    int m_file;
    qint64 m_at;
    qint64 m_room = 0;
    int m_readDelayMs = 0;
    bool m_failed = false;
    int m_reads = 0;
    int m_folderSyncs = 0;
    QList<quint64> m_order;
    QList<qint64> m_written;
    QHash<quint64, qint64> m_allocated;
};
