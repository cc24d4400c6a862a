// What the export benchmarks share: a report that keeps what an export says,
// and one export with its read-back as the dialog runs it.
#pragma once

#include "formats/ImportReporter.h"
#include "ide/ImportExportRun.h"

#include <QString>
#include <QStringList>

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

} // namespace bench
