/*
 * Adapts ImportBrennListing to the SourceFormat interface; read and write both overwrite m_error,
 * so errorText speaks for the latest call only.
 */
#include "SourceFormat.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

QString BrennListingFormat::sourceType() const
{
    return u"UnBrenn"_s;
}

QString BrennListingFormat::fileFilter() const
{
    return u"All files (*)"_s;
}

ImportResult BrennListingFormat::read(const QString &sourcePath, const QString &databasePath, ImportReporter &reporter)
{
    ImportResult result = ImportBrennListing(sourcePath, databasePath, reporter);
    // Copied whatever the outcome, so a later read's message replaces the one a refused write
    // left.
    m_error = result.message;
    return result;
}

bool BrennListingFormat::write(const QString &, ImportReporter &)
{
    m_error = u"The Brenn decompiler's listing can be imported only."_s;
    return false;
}

} // namespace orvix::import
