#pragma once

#include "TestSupport.h"
#include "packaging/PackageList.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace orvix::test {

// A new ORV adventure "Castle.tqx" in tempDir()/Adv, made from the program's
// definitions file, with its Adventure row filled in for packaging.
// The entry names of a zip archive in their order, each with ":8" when deflated.
QStringList zipEntries(const QString &path);
// The bytes of one entry.
QByteArray zipEntry(const QString &path, const QString &name);

class PackagingTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return tempPath(QStringLiteral("Adv")); }
    QString inFolder(const QString &name) const { return folder() + u'/' + name; }
    static void setAdventure(const QString &field, const QVariant &value);
    static void exec(const QString &sql, const QVariantList &params = {});
    // "type:name" of each row of the package, in the list's order.
    static QStringList rowsOf(const QString &key);
    // A fake player with a version stamp ("" for none) at `path`.
    static QString fakeEngine(const QString &path, const QString &version);

    QString dbPath;
};

} // namespace orvix::test
