/*
 * Runs a test body in a forked child and carries its bytes back through a pipe, so a change of
 * user, a mount or a kill stays out of the test process. The disk helpers are meant to be called
 * inside such a body: mountSmallDisk() first, then fillDisk() or makeReadOnly() on the same
 * folder.
 */
#include "childprocess.h"

#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

QByteArray inChildProcess(const std::function<QByteArray()> &body, bool asOrdinaryUser)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // The group changes first: once setuid() has given up root, setgid() would be refused.
        if (asOrdinaryUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        const QByteArray result = body();
        _exit(write(channel[1], result.constData(), size_t(result.size())) == result.size() ? 0 : 3);
    }
    // While the parent held this end open, read() below would never meet the end of the data.
    close(channel[1]);
    QByteArray result;
    char buffer[4096];
    ssize_t length = 0;
    // Reading comes before waitpid(), as a child with more to write than the pipe holds would
    // otherwise block for ever.
    while ((length = read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, length);
    close(channel[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : QByteArray("child failed");
}

bool mountSmallDisk(const QString &folder)
{
    // Private propagation keeps the later mount inside the child's own namespace.
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k,mode=0755") == 0;
}

bool fillDisk(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray page(4096, 'x');
    // Unbuffered, so a full disk shows at the very write that no longer fits.
    while (filler.write(page) == page.size()) { }
    // The last bytes that fit.
    while (filler.write("x", 1) == 1) { }
    return true;
}

bool makeReadOnly(const QString &folder)
{
    return mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
