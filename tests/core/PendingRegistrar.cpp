// A second program that changes the pending list at the same time as the
// test's own process: registers `count` hidden files named after `tag` in
// `folder`, then forgets every other one.
//
//   pending_registrar <settings folder> <folder> <tag> <count>

#include "core/WorkFiles.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fputs("usage: pending_registrar <settings folder> <folder> <tag> <count>\n", stderr);
        return 2;
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, args.at(1));
    const QString stem = args.at(2) + u"/."_s + args.at(3) + u"-"_s;
    const int count = args.at(4).toInt();
    for (int i = 0; i < count; ++i)
        orvix::core::RegisterPendingFile(stem + QString::number(i));
    for (int i = 0; i < count; i += 2)
        orvix::core::ForgetPendingFile(stem + QString::number(i));
    return 0;
}
