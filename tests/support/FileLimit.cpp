#include "FileLimit.h"

#include <QFile>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

QStringList inChild(const std::function<void()> &prepare, const std::function<QStringList()> &work)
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
        prepare();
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

} // namespace

QStringList InChildWithFileLimit(rlim_t limit, const std::function<QStringList()> &work)
{
    return inChild(
        [limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit files{};
            ::getrlimit(RLIMIT_FSIZE, &files);
            files.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &files);
        },
        work);
}

namespace {

// The powers that let root pass over files' permissions.
constexpr int kPermissionPowers[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// Takes those powers from the calling thread: for good, or (`forGood` false)
// only from its effective set, so that they can be given back.
bool dropPermissionPowers(bool forGood, unsigned effective[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    if (effective) {
        effective[0] = data[0].effective;
        effective[1] = data[1].effective;
    }
    for (const int cap : kPermissionPowers) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        if (forGood)
            data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

QStringList InChildHeldToPermissions(const std::function<QStringList()> &work)
{
    // Root keeps its own files but loses the power to pass over another's permissions.
    return inChild([] { dropPermissionPowers(true, nullptr); }, work);
}

PermissionsHeld::PermissionsHeld() : m_changed(dropPermissionPowers(false, m_effective)) {}

PermissionsHeld::~PermissionsHeld()
{
    if (!m_changed)
        return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    ::syscall(SYS_capset, &header, data);
}

void ChangeOwnerToAnotherUser(const QString &path)
{
    // Fails for an ordinary user, whose own file of mode 000 is as unreadable to it.
    (void)::lchown(QFile::encodeName(path).constData(), kAnotherUser, kAnotherUser);
}

} // namespace orvix::test
