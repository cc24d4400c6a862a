#pragma once

#include <QProcess>
#include <QString>

#include <optional>

namespace orvix::test {

// Another program on an adventure (see LockHolderMain.cpp), for the tests of
// programs sharing one adventure. Ended when it goes out of scope.
class LockHolder
{
public:
    // Starts it on `adventure` ("take", "hold" or "upgrade").
    explicit LockHolder(const QString &adventure, const QString &mode = QStringLiteral("hold"));
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    // Waits until it is ready to take the lock; false when it did not start.
    bool isReady();
    // Lets it take the lock at `atMs` (ms since the epoch; 0 at once).
    void go(qint64 atMs = 0);
    // Its answer: "held", "beside" or "refused", and another program's number.
    QString answer();
    // go() and answer() in one.
    QString take();
    qint64 pid() const { return m_process.processId(); }
    // How the program names it: "another program (orvix, process <pid>)".
    QString named() const
    {
        return QStringLiteral("another program (orvix, process %1)").arg(pid());
    }
    // Ends it at once, as a crash would: it lets go of nothing.
    void kill();

private:
    QProcess m_process;
    std::optional<bool> m_ready;
};

} // namespace orvix::test
