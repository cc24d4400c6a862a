#include "FileLimit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

QStringList InChildWithFileLimit(rlim_t limit, const std::function<QStringList()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(120); // a child that hangs is ended
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit files{};
        ::getrlimit(RLIMIT_FSIZE, &files);
        files.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &files);
        QStringList findings;
        try {
            findings = work();
        } catch (...) {
            findings << u"the work raised an exception"_s;
        }
        const QByteArray out = findings.join(u'\n').toUtf8();
        const bool sent = ::write(channel[1], out.constData(), size_t(out.size())) == out.size();
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    QByteArray received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return QString::fromUtf8(received).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace orvix::test
