/*
 * Stands in for the file calls from construction to destruction, passing each call on to FileIo
 * unless the chosen fault applies to it. Files are told apart by device and inode rather than by
 * descriptor, so one that is closed and opened again keeps its number and its share of the space.
 * write() hands out the numbers and sync() only looks them up, so a file has to be written before
 * a sync fault can hit it.
 */
#include "faultydisk.h"

#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

namespace {

quint64 fileKey(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return 0;
    return (quint64(info.st_dev) << 40) ^ quint64(info.st_ino);
}

qint64 fileSize(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 ? qint64(info.st_size) : 0;
}

} // namespace

FaultyDisk::FaultyDisk(Fault fault, int file, qint64 at)
    : m_fault(fault)
    , m_file(file)
    , m_at(at)
{
    setFileIo(this);
}

FaultyDisk::~FaultyDisk()
{
    setFileIo(nullptr);
}

int FaultyDisk::fileNumber(int fd, bool writing)
{
    const quint64 key = fileKey(fd);
    qsizetype number = m_order.indexOf(key);
    if (number < 0 && writing) {
        m_order.append(key);
        m_written.append(0);
        number = m_order.size() - 1;
    }
    return int(number);
}

// A file counts with the size it had when first seen here, so overwriting old bytes takes no room.
// The reference points into the hash and must not be kept across an insert.
qint64 &FaultyDisk::allocated(int fd)
{
    const quint64 key = fileKey(fd);
    if (!m_allocated.contains(key))
        m_allocated.insert(key, fileSize(fd));
    return m_allocated[key];
}

qint64 FaultyDisk::read(int fd, char *data, qint64 size, qint64 offset)
{
    ++m_reads;
    if (m_fault == Fault::SlowRead)
        QThread::msleep(m_readDelayMs);
    return FileIo::read(fd, data, size, offset);
}

qint64 FaultyDisk::write(int fd, const char *data, qint64 size, qint64 offset)
{
    const int number = fileNumber(fd, true);
    qint64 allowed = size;
    if (m_fault == Fault::NoSpace) {
        qint64 &held = allocated(fd);
        // With 4096 bytes held and 1000 of room, writing 2000 at offset 4000 is cut to 1096; the
        // room then drops to 0 and held grows to 5096.
        allowed = qMin(size, qMax<qint64>(held + m_room - offset, 0));
    } else if ((m_fault == Fault::IoError || m_fault == Fault::Kill) && !m_failed && number == m_file
        && offset + size > m_at) {
        // With m_at 100, 60 bytes at offset 80 are cut to 20 and return a short count; the next
        // write, at 100, is allowed nothing and meets the fault.
        allowed = qMax<qint64>(m_at - offset, 0);
    }
    if (allowed == 0 && size > 0) {
        if (m_fault == Fault::Kill)
            std::raise(SIGKILL);
        m_failed = true;
        errno = m_fault == Fault::NoSpace ? ENOSPC : EIO;
        return -1;
    }
    const qint64 count = FileIo::write(fd, data, allowed, offset);
    if (count > 0) {
        m_written[number] += count;
        if (m_fault == Fault::NoSpace) {
            qint64 &held = allocated(fd);
            m_room -= qMax<qint64>(offset + count - held, 0);
            held = qMax(held, offset + count);
        }
    }
    return count;
}

bool FaultyDisk::reserve(int fd, qint64 size)
{
    if (m_fault == Fault::NoSpace) {
        qint64 &held = allocated(fd);
        // Unlike a write, a reservation gets all it asks for or nothing.
        if (size - held > m_room) {
            errno = ENOSPC;
            return false;
        }
        m_room -= qMax<qint64>(size - held, 0);
        held = qMax(held, size);
    }
    return FileIo::reserve(fd, size);
}

bool FaultyDisk::sync(int fd)
{
    struct stat info;
    // Folder syncs are counted under every fault, but only KillAtFolderSync acts on the count.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && m_folderSyncs++ == m_file
        && m_fault == Fault::KillAtFolderSync) {
        std::raise(SIGKILL);
    }
    const int number = fileNumber(fd, false);
    if (number == m_file && number >= 0 && !m_failed) {
        if (m_fault == Fault::KillAtSync)
            std::raise(SIGKILL);
        if (m_fault == Fault::SyncError) {
            m_failed = true;
            errno = EIO;
            return false;
        }
    }
    return FileIo::sync(fd);
}
