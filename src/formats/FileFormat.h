#pragma once

#include "ImportReporter.h"

#include <QString>

namespace orvix::formats {

// A reader of one file format: it builds a new adventure database at a
// chosen path and fills it from the file. On failure the new database is gone
// and the user's files (the source, and any file already at the target path)
// are as they were; errorText() then says why, naming the line at fault.
class FormatReader
{
public:
    virtual ~FormatReader() = default;
    // What the format is, for the dialog's choices ("UnORV Extract").
    virtual QString formatName() const = 0;
    // The file filter of the open dialog ("Name|*.ext|...").
    virtual QString fileFilter() const = 0;
    virtual bool read(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter) = 0;
    // Empty after a successful read; empty as well when the user declined.
    const QString &errorText() const { return m_error; }

protected:
    QString m_error;
};

// A writer of one file format: it writes the open adventure to a file. The
// file replaces the old one in one step (core/FileReplace.h), so a failed export leaves any earlier
// file of that name whole.
class FormatWriter
{
public:
    virtual ~FormatWriter() = default;
    virtual QString formatName() const = 0;
    // The file filter of the save dialog.
    virtual QString fileFilter() const = 0;
    virtual bool write(const QString &targetPath, ImportReporter &reporter) = 0;
    const QString &errorText() const { return m_error; }

protected:
    QString m_error;
};

} // namespace orvix::formats
