// Another program on an adventure, taking its lock as the authoring program
// does; built under the authoring program's name so the lock it leaves is one
// of that program's.
//
//   orvix <adventure> take|hold|upgrade
//
// Prints "ready", then waits for a line "go <ms>": at that time (ms since the
// epoch, so several start at once) it takes the lock ("take") or holds it,
// opening beside another's ("hold"), or holds its upgrade as a program that
// upgrades it does ("upgrade"). It answers "held", "beside" or "refused",
// then the process number of another program found (0 for none), and keeps
// what it holds until its input ends.

#include "core/AdventureAccess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureLock;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[2] != u"take"_s && args[2] != u"hold"_s && args[2] != u"upgrade"_s)) {
        std::fputs("usage: orvix <adventure> take|hold|upgrade\n", stderr);
        return 2;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line))
        return 1;
    const qint64 at = QString::fromStdString(line).section(u' ', 1).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < at)
        QThread::usleep(200);

    AdventureLock lock;
    std::optional<orvix::core::UpgradeHold> upgrade;
    QString state;
    qint64 other = 0;
    if (args[2] == u"upgrade"_s) {
        upgrade.emplace(args[1]);
        state = upgrade->refused() ? u"refused"_s : u"held"_s;
    } else if (args[2] == u"take"_s) {
        state = lock.take(args[1]) ? u"held"_s : u"refused"_s;
        if (const auto owner = AdventureLock::otherOwner(args[1]))
            other = owner->pid;
    } else {
        const orvix::core::HoldResult held = lock.hold(args[1]);
        state = lock.holdsLock() ? u"held"_s : lock.adventure().isEmpty() ? u"refused"_s : u"beside"_s;
        other = held.other ? held.other->pid : 0;
    }
    std::cout << state.toStdString() << ' ' << other << std::endl;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
