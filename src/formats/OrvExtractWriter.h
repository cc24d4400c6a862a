#pragma once

#include "FileFormat.h"

#include <QStringList>

namespace orvix::formats {

// The open adventure as an Orv extract (see ExportOrvExtract).
class OrvExtractWriter : public FormatWriter
{
public:
    QString formatName() const override { return QStringLiteral("UnORV Extract"); }
    QString fileFilter() const override { return QStringLiteral("UnORV Extract (*.orx)|*.orx"); }
    bool write(const QString &targetPath, ImportReporter &reporter) override;

    // The lines of the extract, each without its line end; the file joins
    // them with CR LF. Raises core::OrvixError on data the format cannot take.
    QStringList extractLines(const QString &databaseFileName, ImportReporter &reporter);
    // The level a SysExportVersion is written at: 1, 2 or 3; 0 for a version
    // not in the table (written at 3).
    static int LevelOfVersion(const QString &version);
};

} // namespace orvix::formats
