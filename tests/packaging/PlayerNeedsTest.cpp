// What the ReadMe says the player needs is what the built player is linked
// with: checked against ldd, readelf and dpkg where the machine has them.

#include "packaging/PlayerNeeds.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::packaging;

namespace {

// The standard output of a program, or none when it cannot run or fails.
std::optional<QString> outputOf(const QString &program, const QStringList &arguments)
{
    QProcess run;
    run.start(program, arguments);
    if (!run.waitForStarted(10000) || !run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit
        || run.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(run.readAllStandardOutput());
}

const QString kPlayer = QString::fromUtf8(ORVIX_ENGINE_PROGRAM);

// The libraries every Debian 12 system holds (C and C++ run-times).
bool EverySystemHasIt(const QString &library)
{
    static const QRegularExpression base(u"^(libc|libm|libstdc\\+\\+|libgcc_s|ld-linux.*|libpthread|libdl|librt)\\.so"_s);
    return base.match(library).hasMatch();
}

} // namespace

// Every library of the list is one the player loads; every library the
// player itself names (its own NEEDED entries) that a system may lack is on
// the list; and the package named for each is the one that holds it.
TEST(PlayerNeeds, AreTheLibrariesThePlayerIsLinkedWith)
{
    const std::optional<QString> ldd = outputOf(u"ldd"_s, {kPlayer});
    if (!ldd)
        GTEST_SKIP() << "ldd cannot run here";
    QHash<QString, QString> loaded; // file name -> path
    static const QRegularExpression line(u"^\\s*(\\S+)\\s+=>\\s+(\\S+)"_s, QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(*ldd); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        loaded.insert(m.captured(1), m.captured(2));
    }
    ASSERT_FALSE(loaded.isEmpty()) << ldd->toStdString();
    for (const PlayerNeed &need : PlayerNeeds()) {
        if (need.library.isEmpty())
            continue;
        EXPECT_TRUE(loaded.contains(need.library)) << need.library.toStdString() << " is not loaded by the player";
    }

    QSet<QString> listed;
    for (const PlayerNeed &need : PlayerNeeds())
        listed.insert(need.library);
    if (const std::optional<QString> elf = outputOf(u"readelf"_s, {u"-d"_s, kPlayer})) {
        static const QRegularExpression needed(u"\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"_s);
        int count = 0;
        for (auto it = needed.globalMatch(*elf); it.hasNext(); ++count) {
            const QString library = it.next().captured(1);
            EXPECT_TRUE(EverySystemHasIt(library) || listed.contains(library))
                << library.toStdString() << " is linked by the player and missing from the list";
        }
        EXPECT_GT(count, 0) << elf->toStdString();
    }

    // The package that holds each library, as dpkg names it (where the
    // libraries came from packages): one look for all.
    QStringList paths;
    QHash<QString, QString> packageOfPath;
    for (const PlayerNeed &need : PlayerNeeds())
        if (!need.library.isEmpty() && loaded.contains(need.library))
            paths << QFileInfo(loaded.value(need.library)).canonicalFilePath();
    const std::optional<QString> owners = outputOf(u"dpkg"_s, QStringList{u"-S"_s} + paths);
    if (!owners)
        return;
    for (const QString &entry : owners->split(u'\n', Qt::SkipEmptyParts))
        packageOfPath.insert(entry.section(u": "_s, 1).trimmed(), entry.section(u':', 0, 0).trimmed());
    for (const PlayerNeed &need : PlayerNeeds()) {
        if (need.library.isEmpty() || !loaded.contains(need.library))
            continue;
        const QString path = QFileInfo(loaded.value(need.library)).canonicalFilePath();
        EXPECT_EQ(packageOfPath.value(path), need.package) << need.library.toStdString();
    }
}
