#pragma once

#include "ImportBrennListing.h"

#include <QString>

namespace orvix::import {

class ImportReporter;

// One source format of the import and export dialog: what it is, its file
// filter, and its reader (and writer, where the format has one). The dialog
// holds a list of these and routes its main button to the chosen one.
class SourceFormat
{
public:
    virtual ~SourceFormat() = default;
    // The SourceType value the dialog's option stands for ("UnBrenn").
    virtual QString sourceType() const = 0;
    // The file dialog's filter.
    virtual QString fileFilter() const = 0;
    virtual bool canRead() const = 0;
    virtual bool canWrite() const = 0;
    // Builds a new database at `databasePath` from the file at `sourcePath`.
    virtual ImportResult read(const QString &sourcePath, const QString &databasePath, ImportReporter &reporter) = 0;
    // Writes the open adventure to `targetPath`; false with errorText() on failure.
    virtual bool write(const QString &targetPath, ImportReporter &reporter) = 0;
    // Why the last read or write failed.
    virtual QString errorText() const = 0;
};

// The Brenn decompiler's listing: read only.
class BrennListingFormat : public SourceFormat
{
public:
    QString sourceType() const override;
    QString fileFilter() const override;
    bool canRead() const override { return true; }
    bool canWrite() const override { return false; }
    ImportResult read(const QString &sourcePath, const QString &databasePath, ImportReporter &reporter) override;
    bool write(const QString &targetPath, ImportReporter &reporter) override;
    QString errorText() const override { return m_error; }

private:
    QString m_error;
};

} // namespace orvix::import
