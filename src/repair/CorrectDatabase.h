#pragma once

#include <QString>
#include <QStringList>

namespace orvix::repair {

// What one run of the corrections found and did.
struct CorrectionReport
{
    QStringList due;   // the markers of the corrections found due, "V-1" ... "V-50"
    QString listing;   // one line per due correction: number, " - ", title, CR LF
    QStringList notes; // what a correction could not repair by itself
    // The detections that read every entry were skipped: they had found
    // nothing in this very file before (core::CheckMemo).
    bool entryChecksRemembered = false;
};

// Brings the database at `path` into line with the current rules and the
// definitions file: every open, creation and import ends with it. All
// detections run first (reading only); when something is due, the bodies run
// from 1 up to the highest due number, each in a transaction of its own, with
// the Updating window when `showProgress`. A database with nothing due is not
// written. The detections that read every entry are skipped when they found
// nothing in the same, unchanged file before (remembered outside the file).
// A correction that fails is rolled back and raises core::OrvixError naming
// it; the corrections before it stay applied.
//
// `undo` WholeOpen: the run is part of an open that undoes everything it did
// when a step fails; the bodies then run in one transaction, so a failure
// keeps none of them, and the message says the adventure is as it was before.
enum class FailureUndo { ThisStep, WholeOpen };
void CorrectDatabase(const QString &path, bool showProgress, FailureUndo undo = FailureUndo::ThisStep);

// The same run, returning what it found.
CorrectionReport RunCorrections(const QString &path, bool showProgress, FailureUndo undo = FailureUndo::ThisStep);

// The closing run of a database just built from the definitions file, whose
// rows are already the file's: the realignment (V-50) is not due. When any
// other correction is due, or the alignment would still change something (the
// escape pass of an old export version, templates of the adventure's folder
// that Templates lacks), the realignment runs after them, as for any database
// whose recorded date differs from the file's.
CorrectionReport CorrectNewDatabase(const QString &path);

// The title of correction n ("" for numbers that are not corrections).
QString CorrectionTitle(int n);

} // namespace orvix::repair
