#include "childprocess.h"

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
        if (asOrdinaryUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        const QByteArray result = body();
        _exit(write(channel[1], result.constData(), size_t(result.size())) == result.size() ? 0 : 3);
    }
    close(channel[1]);
    QByteArray result;
    char buffer[4096];
    ssize_t length = 0;
    while ((length = read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, length);
    close(channel[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : QByteArray("child failed");
}
