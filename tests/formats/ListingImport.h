#pragma once

// The Brenn listing of the import tests, and its import the way the other
// readers' files are imported by the damaged-file tests.

#include "ExtractFixture.h"
#include "import/ImportBrennListing.h"
#include "import/ImportReporter.h"

#include <QFile>
#include <QStringList>

namespace orvix::test::damaged {

// The listing fixture, as its lines.
inline QStringList BrennListingLines()
{
    QFile file(QString::fromUtf8(ORVIX_BRENN_LISTING_FIXTURE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(file.readAll()).split(u'\n').replaceInStrings(QStringLiteral("\r"), QString());
}

// Imports `lines` written to `file` (UTF-8 when `utf8`, else Latin-1) into
// `target`, its status in `r`, as an ImportResult.
inline formats::ImportResult ImportListingLines(const QStringList &lines, const QString &file, const QString &target,
                                                RecordingReporter &r, bool utf8)
{
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    writeFile(file, utf8 ? text.toUtf8() : text.toLatin1());
    import::StatusLog log;
    import::ImportOptions options;
    options.showLoadedMessage = false;
    const auto result = import::ImportBrennListing(file, target, log, options);
    r.status = log.text;
    formats::ImportResult out;
    out.status = result.ok() ? formats::ImportStatus::Imported : formats::ImportStatus::Failed;
    out.message = result.message;
    return out;
}

} // namespace orvix::test::damaged
