/*
 * Reads and writes files by descriptor through a replaceable FileIo, and builds new files under a
 * temporary name so that the final name appears only after the content is written and synced. A
 * NewFile is opened by its constructor, filled by write, and then named by replace, which
 * overwrites, or add, which refuses a name already taken. Both run finish first. Failures leave
 * their cause in errno or m_error.
 */
#include "core/io/fileio.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileIo systemIo;
// Not owned: an object given to setFileIo must live until another one is set.
FileIo *currentIo = &systemIo;

// The largest piece handed to one call: the system writes at most about 2 GB at once.
constexpr qint64 LargestPiece = qint64(1) << 30;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

constexpr char TemporaryMark[] = ".new-";
constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int TemporaryLetters = 6;

} // namespace

qint64 FileIo::read(int fd, char *data, qint64 size, qint64 offset)
{
    ssize_t count;
    // A signal that arrives before any byte is moved gives EINTR, so the call is repeated. A short
    // count is returned as it is; readToEnd and writeFully carry on from there.
    do {
        count = ::pread(fd, data, size_t(size), off_t(offset));
    } while (count < 0 && errno == EINTR);
    return count;
}

qint64 FileIo::write(int fd, const char *data, qint64 size, qint64 offset)
{
    ssize_t count;
    do {
        count = ::pwrite(fd, data, size_t(size), off_t(offset));
    } while (count < 0 && errno == EINTR);
    return count;
}

bool FileIo::reserve(int fd, qint64 size)
{
    // KEEP_SIZE sets blocks aside without changing the size the file reports. Sizes of 0 or less
    // are answered here because fallocate rejects them.
    if (size <= 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0)
        return true;
    // Room cannot be made ahead on this file system: it is found while writing.
    return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL;
}

bool FileIo::sync(int fd)
{
    return ::fsync(fd) == 0;
}

FileIo &fileIo()
{
    return *currentIo;
}

void setFileIo(FileIo *io)
{
    currentIo = io ? io : &systemIo;
}

bool readToEnd(int fd, qint64 offset, QByteArray &bytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    // The extra byte leaves room for the read that finds the end. For a 1000-byte file from offset
    // 200 the buffer is 801 bytes: 800 are filled, and the next read returns 0 without the buffer
    // growing.
    bytes = QByteArray(qMax<qint64>(info.st_size - offset, 0) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        // The buffer must grow before the read: a read into no space returns 0, which would pass
        // for the end of the file.
        if (filled == bytes.size())
            bytes.resize(bytes.size() + qMax<qsizetype>(bytes.size() / 2, 4096));
        const qint64 count
            = fileIo().read(fd, bytes.data() + filled, std::min(bytes.size() - filled, LargestPiece), offset + filled);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        filled += count;
    }
    bytes.truncate(filled);
    return true;
}

bool writeFully(int fd, QByteArrayView bytes, qint64 offset)
{
    qint64 done = 0;
    // A write may take only part of a piece, so each round continues after the bytes already
    // accepted. On failure, those bytes stay in the file.
    while (done < bytes.size()) {
        const qint64 count
            = fileIo().write(fd, bytes.data() + done, std::min(bytes.size() - done, LargestPiece), offset + done);
        if (count < 0)
            return false;
        if (count == 0) {
            // A file system that takes nothing and says nothing is full.
            errno = ENOSPC;
            return false;
        }
        done += count;
    }
    return true;
}

QString diskProblem(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("The disk is full.");
    case EDQUOT:
        return QStringLiteral("The disk is full: your disk quota is used up.");
    case EIO:
        return QStringLiteral("The disk reported an error (input/output error).");
    case EFBIG:
        return QStringLiteral("The file would be larger than this system lets it grow.");
    case EROFS:
        return QStringLiteral("The disk can only be read, not written.");
    case EACCES:
    case EPERM:
        return QStringLiteral("You are not allowed to write there.");
    default:
        return qt_error_string(error) + u'.';
    }
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "a" gives ".", "/a" gives "/" and "/x/a" gives "/x".
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString &path)
{
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

NewFile::NewFile(const QString &folder, const QString &name, int mode)
    : m_folder(folder)
    , m_name(name)
{
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        QByteArray suffix(TemporaryLetters, Qt::Uninitialized);
        // sizeof counts the closing zero byte, so 1 is taken off; bounded leaves out its limit,
        // which makes the last index that of '9'.
        for (char &c : suffix)
            c = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        m_temporary = encoded(folder + u'/' + name) + TemporaryMark + suffix;
        // O_EXCL makes the open fail when the name exists, even as a link, so no other file is
        // written to. Only that failure is worth another suffix; other errors end the loop.
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        m_error = m_fd < 0 ? errno : 0;
        if (m_fd < 0 && m_error != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_temporary.clear();
        return;
    }
    // Unlike the mode given to open, fchmod is not cut down by the umask. A negative mode keeps
    // what open gave.
    if (mode >= 0)
        ::fchmod(m_fd, mode_t(mode) & 0777);
}

NewFile::~NewFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The name is cleared once replace or add succeeds, so only an abandoned file is deleted here.
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

QString NewFile::path() const
{
    return m_folder + u'/' + m_name;
}

bool NewFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return false;
    if (!writeFully(m_fd, bytes, m_size)) {
        m_error = errno;
        return false;
    }
    // The size moves on only after a complete write, so a repeated call starts at the same offset
    // and covers any partial bytes.
    m_size += bytes.size();
    return true;
}

bool NewFile::finish()
{
    if (m_temporary.isEmpty())
        return false;
    if (m_fd < 0)
        return true;
    // close() can report what the disk could not take too.
    const bool synced = fileIo().sync(m_fd);
    // Saved at once because close may overwrite errno. When both calls fail, the sync error is the
    // one reported.
    const int syncError = errno;
    const bool closed = ::close(m_fd) == 0;
    const int closeError = errno;
    m_fd = -1;
    if (!synced || !closed) {
        m_error = synced ? closeError : syncError;
        return false;
    }
    return true;
}

bool NewFile::replace()
{
    if (!finish())
        return false;
    // The temporary file lies in the target's folder, so rename can swap it in as one step: the
    // name leads to the old file or the new one.
    if (::rename(m_temporary.constData(), encoded(path()).constData()) != 0) {
        m_error = errno;
        return false;
    }
    m_temporary.clear();
    syncFolder();
    return true;
}

bool NewFile::add()
{
    if (!finish())
        return false;
    const QByteArray target = encoded(path());
    // link fails when the target exists, so nothing is overwritten. Where hard links are refused,
    // renameat2 with RENAME_NOREPLACE keeps the same rule.
    int result = ::link(m_temporary.constData(), target.constData());
    if (result != 0 && errno != EEXIST)
        result = ::renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0) {
        m_error = errno;
        return false;
    }
    ::unlink(m_temporary.constData());
    m_temporary.clear();
    syncFolder();
    return true;
}

QString NewFile::temporaryPattern(const QString &name)
{
    return name + QLatin1String(TemporaryMark) + QString(TemporaryLetters, u'?');
}

void NewFile::removeLeftovers(const QString &folder, const QString &name)
{
    const QByteArrayView letters(Letters, sizeof Letters - 1);
    const QStringList names
        = QDir(folder).entryList({ temporaryPattern(name) }, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &leftover : names) {
        // The pattern's question marks match any character, so the suffix is checked against the
        // letters the constructor uses. Characters outside Latin-1 become '?', which is not among
        // them.
        const QByteArray suffix = leftover.right(TemporaryLetters).toLatin1();
        if (!std::all_of(suffix.begin(), suffix.end(), [&letters](char c) { return letters.contains(c); }))
            continue;
        const QByteArray path = encoded(folder + u'/' + leftover);
        struct stat info;
        // lstat looks at a link itself rather than its target, so links are left alone, as are
        // folders and other users' files.
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

void NewFile::syncFolder()
{
    // The new name reaches the disk with the folder. The file itself is on the disk already;
    // a folder that cannot be synced changes nothing about what the file holds.
    const int folder = ::open(encoded(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fileIo().sync(folder);
        ::close(folder);
    }
}
