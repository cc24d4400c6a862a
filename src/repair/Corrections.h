#pragma once

#include "adventure/TextLengths.h"
#include "core/SharedWindows.h"

#include <QString>
#include <QStringList>

#include <vector>

// The numbered corrections, each a detection (reads only) and a body. The run
// (CorrectDatabase) evaluates every detection first, then runs the bodies from
// 1 up to the highest due number, each in its own transaction; a body decides
// again whether it has work, so running it when nothing is due changes nothing.
namespace orvix::repair {

// What the detections of one run keep for their bodies, and what the bodies
// could not do and want the author to know.
struct CorrectionRun
{
    explicit CorrectionRun(core::SharedWindows &h) : host(h) {}

    core::SharedWindows &host;
    int duplicateDictionaryRows = 0;   // V-4
    bool lineDelimiters[3][6] = {};    // V-11: CR LF, CR, LF per table of its list
    bool fontSettingsWrong = false;    // V-14
    bool oldNewlineFound = false;      // V-18
    bool invalidDescriptions = false;  // V-21
    bool highFlagReferences = false;   // V-29
    QStringList notes;                 // shown to the author at the end of the run
};

struct CorrectionDefinition
{
    int number;
    const char16_t *title;
    bool (*detect)(CorrectionRun &);
    void (*apply)(CorrectionRun &); // nullptr: detected only
    // The detection reads every entry of a table rather than a row or two:
    // opening an adventure it found nothing in, unchanged since, skips it.
    bool readsEveryEntry = false;
};

// Every correction in the order of detection and application.
const std::vector<CorrectionDefinition> &CorrectionList();

// Condact definitions and process entries.
bool DetectPutoParameter(CorrectionRun &);       // V-1
void ApplyPutoParameter(CorrectionRun &);
bool DetectLocationWords(CorrectionRun &);       // V-8
void ApplyLocationWords(CorrectionRun &);
bool DetectFntSizeMissing(CorrectionRun &);      // V-15
void ApplyFntSizeMissing(CorrectionRun &);
bool DetectCharsetMaximum(CorrectionRun &);      // V-16
void ApplyCharsetMaximum(CorrectionRun &);
bool DetectBoldActions(CorrectionRun &);         // V-17
void ApplyBoldActions(CorrectionRun &);
bool DetectBrightMissing(CorrectionRun &);       // V-19
void ApplyBrightMissing(CorrectionRun &);
bool DetectPaperMaximum(CorrectionRun &);        // V-20
void ApplyPaperMaximum(CorrectionRun &);
bool DetectOverMissing(CorrectionRun &);         // V-23
void ApplyOverMissing(CorrectionRun &);
bool DetectAutoIncMissing(CorrectionRun &);      // V-30
void ApplyAutoIncMissing(CorrectionRun &);
bool DetectMesfMissing(CorrectionRun &);         // V-31
void ApplyMesfMissing(CorrectionRun &);

// Texts and the data dictionary.
bool DetectAnyKey(CorrectionRun &);              // V-2
void ApplyAnyKey(CorrectionRun &);
bool DetectDuplicateFieldNames(CorrectionRun &); // V-4
void ApplyDuplicateFieldNames(CorrectionRun &);
bool DetectPackageTableName(CorrectionRun &);    // V-5
void ApplyPackageTableName(CorrectionRun &);
bool DetectProcDescTableName(CorrectionRun &);   // V-6
void ApplyProcDescTableName(CorrectionRun &);
bool DetectAllowZeroLength(CorrectionRun &);     // V-7
void ApplyAllowZeroLength(CorrectionRun &);
bool DetectFlag260Missing(CorrectionRun &);      // V-10
bool DetectLineDelimiters(CorrectionRun &);      // V-11
void ApplyLineDelimiters(CorrectionRun &);
bool DetectFlag261Missing(CorrectionRun &);      // V-12
bool DetectFlag267Missing(CorrectionRun &);      // V-13
bool DetectOldNewlineMark(CorrectionRun &);      // V-18
void ApplyOldNewlineMark(CorrectionRun &);

// Codes, font and catalogue.
bool DetectFontSettings(CorrectionRun &);        // V-14
void ApplyFontSettings(CorrectionRun &);
bool DetectCatalogueEntries(CorrectionRun &);    // V-22
void ApplyCatalogueEntries(CorrectionRun &);
bool DetectSpecialFontSizes(CorrectionRun &);    // V-24
void ApplySpecialFontSizes(CorrectionRun &);

// A stored text longer than its column holds (an upgrade's escapes kept it
// whole): its name as the listings give it ("Object 3 field objdesc"), its
// length and the column's size (adventure::LongestText).
using OverlongText = adventure::OverlongText;
// Every such text of the tables that hold the adventure's texts, in their order.
std::vector<OverlongText> OverlongTexts();

// Descriptions and the adventure type.
bool DetectInvalidDescriptions(CorrectionRun &); // V-21
void ApplyInvalidDescriptions(CorrectionRun &);
bool DetectUnknownAdventureType(CorrectionRun &); // V-25
void ApplyUnknownAdventureType(CorrectionRun &);

// Duplicate keys.
bool DetectDuplicateKeys(CorrectionRun &);       // V-26
void ApplyDuplicateKeys(CorrectionRun &);

// Flags.
bool DetectFlag275Missing(CorrectionRun &);      // V-3
void ApplyFlag275Missing(CorrectionRun &);
bool DetectSystemFlag260(CorrectionRun &);       // V-27
void ApplySystemFlag260(CorrectionRun &);
bool DetectSystemFlags28And255(CorrectionRun &); // V-28
void ApplySystemFlags28And255(CorrectionRun &);
bool DetectHighFlagReferences(CorrectionRun &);  // V-29
void ApplyHighFlagReferences(CorrectionRun &);

// The package key column.
bool DetectNarrowPackageKey(CorrectionRun &);    // V-32
void ApplyNarrowPackageKey(CorrectionRun &);

// Alignment with the definitions file.
bool DetectDefinitionsChanged(CorrectionRun &);  // V-50
void ApplyDefinitionsChanged(CorrectionRun &);
// For a database just built from the definitions file (its export version
// the file's): true when the alignment would still change it, through the
// escape pass of an old export version or templates of the adventure's
// folder that Templates lacks.
bool NewDatabaseAlignmentPending();
// Records a date unlike the definitions file's, so that the realignment runs.
void MarkDefinitionsChanged();

} // namespace orvix::repair
