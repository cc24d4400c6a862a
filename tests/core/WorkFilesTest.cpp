#include "TestSupport.h"
#include "core/Settings.h"
#include "core/WorkFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// A process number no system hands out: the process that wrote the file is gone.
const QString kEndedProcess = u"999999999|"_s;

TEST(PendingFiles, WhatEndedProcessesLeftIsRemovedAndNothingElse)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    const QString stale = writeFile(folder + u"/.Castle.tqx-new-Ab12Cd"_s, "half a database");
    const QString journal = writeFile(stale + u"-journal"_s, "journal");
    const QString copy = writeFile(folder + u"/.Castle-Xy34Zw.tmp"_s, "half a copy");
    const QString running = writeFile(folder + u"/.Keep.tqx-new-Running"_s, "being built now");
    const QString notHidden = writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    const QString unregistered = writeFile(folder + u"/.Other-Qw56Er.tmp"_s, "not ours");
    const QString elsewhere = writeFile(tempPath(u"other/.Old.tqx-new-Zz99Zz"_s), "another folder");
    UserSettings().setValue(u"WorkFiles/Pending"_s,
                            QStringList{kEndedProcess + stale, kEndedProcess + copy, kEndedProcess + notHidden,
                                        kEndedProcess + QFileInfo(elsewhere).absoluteFilePath(),
                                        kEndedProcess + folder + u"/.Gone.tqx-new-Aa00Aa"_s});
    RegisterPendingFile(running);

    QStringList removed = RemoveStalePendingFiles(folder);
    removed.sort();
    EXPECT_EQ(removed, (QStringList{copy, stale, journal}));
    for (const QString &kept : {running, notHidden, unregistered, elsewhere})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_EQ(UserSettings().value(u"WorkFiles/Pending"_s).toStringList().size(), 2)
        << "the file being written and the one of another folder stay registered";

    // At start-up every folder is looked at.
    EXPECT_EQ(RemoveStalePendingFiles(), QStringList{QFileInfo(elsewhere).absoluteFilePath()});
    ForgetPendingFile(running);
    EXPECT_TRUE(UserSettings().value(u"WorkFiles/Pending"_s).toStringList().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(running));
}

} // namespace
