/*
 * Offers the Orv extract to the program as an import format: read hands the work to
 * ImportOrvExtract, and declined tells afterwards whether the last read was declined rather than
 * failed.
 */
#pragma once

#include "FileFormat.h"

namespace orvix::formats {

// The Orv extract as an import format (see ImportOrvExtract).
class OrvExtractReader : public FormatReader
{
public:
    QString formatName() const override { return QStringLiteral("UnORV Extract"); }
    QString fileFilter() const override
    {
        return QStringLiteral("UnORV Extract (*.uno;*.orx)|*.uno;*.orx|All files|*.*");
    }
    bool read(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter) override;
    bool declined() const { return m_declined; }

private:
    bool m_declined = false;
};

} // namespace orvix::formats
