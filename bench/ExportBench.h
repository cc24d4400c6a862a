// What the export and import benchmarks share: a report that keeps what an
// export says, one export with its read-back as the dialog runs it, and one
// import as the dialog runs it, its closing step (the settings and the
// corrections) included: what the user waits for.
#pragma once

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "formats/ImportReporter.h"
#include "ide/ImportExportRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace bench {

class ExportLog : public orvix::formats::ImportReporter
{
public:
    void addToStatus(const QString &text) override { status += text; }
    void message(const QString &text, const QString &title) override
    {
        messages << title + QStringLiteral(": ") + text;
    }
    QString status;
    QStringList messages;
};

// Exports the open adventure in `format` to `target`, read back, every
// question answered yes; says why on standard error when it fails.
inline bool ExportWithReadBack(const QString &format, const QString &target, ExportLog &log)
{
    const orvix::ide::RunOutcome out = orvix::ide::ExportIt(format, target, log, [](const QString &) { return true; });
    if (!out.done)
        std::fprintf(stderr, "the export failed: %s\n%s\n", qPrintable(out.message), qPrintable(log.status));
    return out.done;
}

// Opens the adventure at `path` with `key` as the open adventure, closing
// the one open before; says why on standard error when it cannot.
inline bool OpenAdventure(const QString &path, const QString &key)
{
    using namespace orvix;
    core::CloseDatabase();
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = key;
    try {
        core::OpenConnection();
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(e.message()));
        return false;
    }
    return true;
}

// Whether the read-back in an export's `status` gives the adventure written:
// the same adventure, or one that differs only as the format must: settings
// and pictures it does not carry, and what its reader adds to every import
// (the words and entries that control the script and the pictures, and
// system messages). A row changed or lost, anything else added, or a file
// that does not read back fails it; `why` gets the report.
inline bool ReadBackGivesTheAdventure(const QString &status, QString *why)
{
    static const QRegularExpression added(QStringLiteral(
        "^((TURN|LOAD|ON|OFF|NORMA|SCRIP|GRAPH) \\(\\w+ [0-9]+\\)|Process 0: (TURN|LOAD) (SCRIP|GRAPH)|System Message [0-9]+)$"));
    const QStringList lines = status.split(QStringLiteral("\r\n"));
    const qsizetype at = lines.indexOf(QStringLiteral("Read back, the file gives another adventure in these points:"));
    bool ok = lines.contains(QStringLiteral("Read back, the file gives the same adventure."))
              || lines.contains(QStringLiteral("Read back, all the file carries comes back as it was.")) || at >= 0;
    for (qsizetype i = at + 1; at >= 0 && i < lines.size() && lines.at(i).startsWith(QStringLiteral("  ")); ++i) {
        const QString &line = lines.at(i);
        if (line.contains(QStringLiteral(" are not carried by ")))
            continue;
        const qsizetype colon = line.indexOf(QStringLiteral(" the reading adds: "));
        ok = ok && colon >= 0;
        for (const QString &item : line.mid(colon + 19).split(QStringLiteral(", ")))
            ok = ok && added.match(item).hasMatch();
    }
    if (!ok && why)
        *why = status.right(3000);
    return ok;
}

// Imports `source` in `format` into a new adventure at `target` as the
// dialog does; says why on standard error when it fails. The dialog keeps
// the new adventure as the one to open next in the user's settings: call
// OwnSettings first (DialogBenchStart does).
inline bool ImportAsTheDialog(const QString &format, const QString &source, const QString &target)
{
    ExportLog log;
    const orvix::ide::RunOutcome out = orvix::ide::ImportIt(format, source, target, log);
    if (!out.done)
        std::fprintf(stderr, "the %s import failed: %s\n%s\n", qPrintable(format), qPrintable(out.message),
                     qPrintable(log.status.right(2000)));
    return out.done;
}

// The user's settings kept in `folder` for this run, before any are read.
inline void OwnSettings(const QString &folder)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
}

// How a benchmark of the dialog's imports starts, in this order: its
// temporary folder, the user's settings kept there (before the application
// reads any), the application, and the program's definitions.
class DialogBenchStart
{
public:
    DialogBenchStart(int &argc, char **argv, const char *definitions)
        : m_app(argc, argv)
    {
        orvix::core::coreState().DefinitionsPath = QString::fromUtf8(definitions);
    }

    QTemporaryDir temp;

private:
    struct KeepSettings
    {
        explicit KeepSettings(const QTemporaryDir &folder) { OwnSettings(folder.filePath(QStringLiteral("config"))); }
    } m_settings{temp};
    QCoreApplication m_app;
};

} // namespace bench
