#pragma once

#include "printing/ReportState.h"

#include <QString>

namespace orvix::printing {

// The listings of the flags, the three text tables and the vocabulary. Each
// takes the seven report arguments, then its own, and returns the last page
// number begun. Database errors raise core::OrvixError.

// "Listing of User Flags": a form for notes on the user flags (FlgMod above
// 0) numbered up to `highestFlag`; count-first.
int PrintUserFlagNotes(const ReportArgs &args, int highestFlag);
// "Listing of Flag Descriptions": every flag; check-first.
int PrintFlagDescriptions(const ReportArgs &args);
// The messages (2), system messages (7) or process descriptions (15);
// check-first. Any other table raises core::OrvixError.
int PrintMessageTable(const ReportArgs &args, int tableNumber);
// "Process Descriptions Table User Listing": the process descriptions, each
// followed by an empty line, then `extraEntries` blank numbered entries
// after the last one (from 3 when there is none); check-first.
int PrintProcDescNotes(const ReportArgs &args, int extraEntries);
// The vocabulary (VocIndex 0 and up, of one type unless `wordType` is -1) in
// `sortOrder`, a sort order of the Vocabulary table (anything else lists in
// type, number and word order); titled for the print type the listing was
// chosen with (VocabularyTitle); count-first.
int PrintVocabulary(const ReportArgs &args, const QString &sortOrder, int wordType, int printType);
// "Vocabulary Listing by Type and Word Num" (print types 0 to 2), "... by
// Type and Word" (3) or "... by Word and Type" (4).
QString VocabularyTitle(int printType);

} // namespace orvix::printing
