// The lists of work files take as entries only the lines a program signed
// for that very list.

#include "LeftoverFiles.h"
#include "TestSupport.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// A line a program signed for one list, copied into the other, is no entry
// there: a pending file's line read as a library's registration would delete
// the user's files named like the library's (".Castle.tqx.lock.backup").
TEST(PendingFiles, ALineMovedToTheOtherListDeletesNothing)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    const QString users = writeFile(folder + u"/.Castle.tqx.lock.backup"_s, "the user's");
    const QString lock = folder + u"/.Castle.tqx.lock"_s;
    const QString ended = QString::number(EndedProcessId()) + u'|';
    const QString earlier = QString::number(QDateTime::currentMSecsSinceEpoch() - 60000) + u'|';
    const struct
    {
        WorkList from, to;
        QString entry;
    } cases[] = {
        {WorkList::Pending, WorkList::PendingTemps, ended + u'~' + earlier + lock},
        {WorkList::PendingTemps, WorkList::Pending, ended + earlier + lock},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        ChangeWorkList(c.from, [&](QStringList &entries) {
            entries = {c.entry};
            return true;
        });
        QFile from(WorkListFileName(c.from));
        ASSERT_TRUE(from.open(QIODevice::ReadOnly));
        const QByteArray line = from.readAll();
        from.close();
        ASSERT_TRUE(line.endsWith('\n') && line.count('\n') == 1) << line.toStdString();
        QFile to(WorkListFileName(c.to));
        ASSERT_TRUE(to.open(QIODevice::Append));
        to.write(line);
        to.close();
        ChangeWorkList(c.from, [](QStringList &entries) {
            entries.clear();
            return true;
        });

        EXPECT_EQ(ReadWorkList(c.to), QStringList());
        EXPECT_EQ(RemoveStalePendingFiles(folder), QStringList());
        EXPECT_EQ(RemoveStalePendingFiles(), QStringList());
        EXPECT_TRUE(QFileInfo::exists(users));
    }
}

} // namespace
