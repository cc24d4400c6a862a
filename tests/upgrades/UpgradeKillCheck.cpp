// Kills an open that upgrades a big old adventure (every upgrade missing,
// 999 locations, objects and messages, 5,000 process entries) at moments
// spread over its whole run, and checks after each kill what the next start
// of the program finds: only the adventure in its folder, and the adventure
// opening either exactly as it was or exactly as an open that ran to its end
// leaves it.
//
//   upgrade_kill_check [kills]        (default 6)
//
// The opens run in child processes of this program (--open ...). Ends with
// "N passed, N failed" and exits non-zero when a kill failed.

#include "RepairFixture.h"
#include "UpgradeLayouts.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/SharedWindows.h"
#include "core/WorkFiles.h"
#include "upgrades/UpgradeDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kEntries = 5000;

void useSettingsIn(const QString &folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// The child: opens the adventure as the programs do, after saying it starts.
int openAdventure(const QString &settings, const QString &definitions, const QString &path)
{
    useSettingsIn(settings);
    core::coreState().DefinitionsPath = definitions;
    test::PrepareUnattendedOpen();
    std::fputs("open\n", stdout);
    std::fflush(stdout);
    try {
        upgrades::UpgradeDatabase(path);
        core::CloseDatabase();
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

// Every table's schema and rows, in order, as text; "" when the file does not open.
QString dump(const QString &path)
{
    core::Connection c;
    if (c.open(path, core::DerivedPassword(path)) != core::Connection::OpenStatus::Ok)
        return QString();
    QString text;
    const core::QueryResult schema = c.query(u"SELECT type, name, sql FROM sqlite_master ORDER BY rowid"_s);
    for (const auto &row : schema.rows) {
        text += row.at(0).toString() + u' ' + row.at(1).toString() + u": "_s + row.at(2).toString() + u'\n';
        if (row.at(0).toString() != u"table"_s)
            continue;
        for (const auto &values :
             c.query(u"SELECT rowid, * FROM "_s + core::QuoteIdentifier(row.at(1).toString()) + u" ORDER BY rowid"_s).rows) {
            QStringList texts;
            for (const QVariant &v : values)
                texts << (v.isNull() ? u"<null>"_s : core::valueToText(v));
            text += texts.join(u'|') + u'\n';
        }
    }
    return text;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void buildOldAdventure(const QString &path, const QString &definitions)
{
    test::BuildCurrentDatabase(path, definitions, {999, 999, 999});
    core::Connection c;
    if (c.open(path, core::DerivedPassword(path)) != core::Connection::OpenStatus::Ok)
        throw core::OrvixError(u"cannot open "_s + path);
    {
        core::Connection::Transaction tx(c);
        core::Connection::Statement insert(
            c, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
               "VALUES (?, 1, 'GET', 'THING', 20, 10, 3, ?, '')"_s);
        for (int n = 0; n < kEntries; ++n)
            insert.run({n + 3, u"GET "_s + QString::number(n % 999) + u" DONE"_s});
        tx.commit();
    }
    QList<int> all;
    for (int n = 1; n <= 50; ++n)
        all << n;
    test::TakeOutUpgrades(c, all);
}

// Starts an open of `path`; returns once the child has said it begins.
bool startOpen(QProcess &p, const QString &settings, const QString &definitions, const QString &path)
{
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {u"--open"_s, settings, definitions, path});
    if (!p.waitForStarted(10000))
        return false;
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(30000))
            return false;
    }
    p.readLine();
    return true;
}

void copyFresh(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw core::OrvixError(u"cannot copy "_s + from);
}

int checkKills(int kills)
{
    QTemporaryDir temp;
    const QString settings = temp.path() + u"/settings"_s;
    useSettingsIn(settings);
    const QString definitions = temp.path() + u"/Orvix.ini"_s;
    QFile::copy(QStringLiteral(ORVIX_SHIPPED_DEFINITIONS), definitions);
    const QString old = temp.path() + u"/old/Castle.tqx"_s;
    QDir().mkpath(temp.path() + u"/old"_s);
    buildOldAdventure(old, definitions);
    const QByteArray oldBytes = bytesOf(old);

    // An open that runs to its end: how the file ends, and how long it takes.
    const QString reference = temp.path() + u"/reference/Castle.tqx"_s;
    copyFresh(old, reference);
    QProcess whole;
    if (!startOpen(whole, settings, definitions, reference))
        throw core::OrvixError(u"the open did not start"_s);
    QElapsedTimer timer;
    timer.start();
    if (!whole.waitForFinished(300000) || whole.exitCode() != 0)
        throw core::OrvixError(u"the uninterrupted open failed"_s);
    const qint64 duration = timer.elapsed();
    const QString upgraded = dump(reference);
    std::printf("an uninterrupted open takes %lld ms\n", static_cast<long long>(duration));

    int passed = 0;
    int asItWas = 0;
    const QString folder = temp.path() + u"/run"_s;
    const QString path = folder + u"/Castle.tqx"_s;
    for (int i = 0; i < kills; ++i) {
        copyFresh(old, path);
        // Spread over the run and past its end, each at its own offset.
        const qint64 delay = duration * (2 * i + 1) / (2 * kills) * 5 / 4 + (i * 7919) % 13;
        QProcess child;
        if (!startOpen(child, settings, definitions, path))
            throw core::OrvixError(u"the open did not start"_s);
        QThread::msleep(static_cast<unsigned long>(delay));
        child.kill();
        child.waitForFinished(30000);

        // The next start of the program.
        core::RemoveStalePendingFiles();
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        const bool same = bytesOf(path) == oldBytes;
        const bool finished = !same && dump(path) == upgraded;
        const bool ok = left == QStringList{u"Castle.tqx"_s} && (same || finished);
        passed += ok ? 1 : 0;
        asItWas += same ? 1 : 0;
        std::printf("kill %d after %lld ms: %s%s%s\n", i + 1, static_cast<long long>(delay),
                    same ? "as it was" : finished ? "fully upgraded" : "NEITHER as it was nor upgraded",
                    left == QStringList{u"Castle.tqx"_s} ? "" : ", left beside it: ",
                    left == QStringList{u"Castle.tqx"_s} ? "" : qPrintable(left.join(u", "_s)));
    }
    std::printf("%d of %d kills left the file as it was, %d fully upgraded\n", asItWas, kills, passed - asItWas);
    std::printf("%d passed, %d failed\n", passed, kills - passed);
    return passed == kills ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == u"--open"_s)
        return openAdventure(args.at(2), args.at(3), args.at(4));
    const int kills = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 6;
    try {
        return checkKills(kills);
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
}
