#include "LeftoverFiles.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

void append(core::WorkList list, const QString &entry)
{
    core::ChangeWorkList(list, [&](QStringList &entries) {
        entries.append(entry);
        return true;
    });
}

QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    return QFileInfo(info.absolutePath()).canonicalFilePath() + u'/' + info.fileName();
}

} // namespace

qint64 EndedProcessId()
{
    QProcess process;
    process.start(u"true"_s, {});
    EXPECT_TRUE(process.waitForStarted());
    const qint64 pid = process.processId();
    EXPECT_TRUE(process.waitForFinished());
    return pid;
}

RunningProcess::RunningProcess()
{
    m_process.start(u"sleep"_s, {u"600"_s});
    EXPECT_TRUE(m_process.waitForStarted());
}

RunningProcess::~RunningProcess()
{
    m_process.kill();
    m_process.waitForFinished();
}

void RegisterLeftover(qint64 pid, const QString &path)
{
    // As the program records it once it has made the file: with what makes it that file.
    QString identity = core::FileIdentity(path);
    if (!identity.isEmpty())
        identity += u'|';
    append(core::WorkList::Pending, QString::number(pid) + u'|' + identity + canonicalPath(path));
}

void RegisterLeftoverTemps(qint64 pid, const QString &path)
{
    append(core::WorkList::PendingTemps, QString::number(pid) + u'|'
                                            + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'|'
                                            + canonicalPath(path));
}

} // namespace orvix::test
