#pragma once

// An export target's own writer and reader, as one: the export writes its
// file with them and proves it by reading it back, and Verify for that
// target does the same in a work folder, so the two cannot disagree about
// what the reader refuses.

#include "AdventureVerifier.h"

#include "formats/ExportReadBack.h"
#include "formats/ImportReporter.h"

#include <QString>

#include <functional>

namespace orvix::ide {

// The export format ("UnOrv", "PCORV", "ACE", "Orvix", as the dialog names
// them) of a verifier's target in any case ("PCOrv", "unorv"); empty for a
// value that names none.
QString ExportFormatOfTarget(const QString &sourceType);

// Writes the open adventure to `path` with `format`'s own writer (the ACE
// target's is the PC ORV source's). False with *error when it fails.
bool WriteExportFile(const QString &format, const QString &path, formats::ImportReporter &reporter, QString *error);

// Reads `file`, which `format`'s writer made, back with the export's own
// reader (the ACE target's as the PC ORV source it is) into a scratch
// adventure with the settings an import of it writes, and compares it with
// the open adventure (formats::ReadBackExport). `whileRead` and `progress`
// as there.
formats::ReadBackResult ReadExportBack(const QString &format, const QString &file,
                                       const std::function<void(const QString &readBack, const formats::ReadBackResult &result)> &whileRead = {},
                                       formats::ImportReporter *progress = nullptr);

// Verify's last step for an export target: writes the target's file into a
// work folder the start-up sweep knows and reads it back as the export
// does. What the writer or the reader refuses is a finding (`result`
// false), quoted as the export would quote it; what would come back
// otherwise is named in the export's own lines. Runs only when `result` is
// still true: the findings before it stop the export first. Closes the
// open adventure's connection, which opens again on its next use; never
// throws. `yield` is called while the file is written and read back.
void CheckExportReadBack(const QString &sourceType, const StatusSink &add, const std::function<void()> &yield,
                         bool &result);

} // namespace orvix::ide
