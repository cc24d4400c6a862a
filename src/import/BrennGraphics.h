#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace orvix::core {
class TextLineStream;
}

namespace orvix::import {

class ImportReporter;

// The low eight bits of the value in reverse order: the listing's character
// bytes have their leftmost pixel in bit 0, glyphs in bit 7.
int ReverseFont(int value);

// One picture record of a listing's graphics section. Both the full import
// and the single-record load read records through ReadGraphicRecord, so they
// agree on the listing's line shapes: every line carries a six-character
// prefix; the header's second word is the record number and a fifth word
// "Not" marks a subroutine; the next line gives ink and paper; command lines
// follow up to END.
struct GraphicRecord
{
    int number = 0;
    bool subroutine = false;
    int ink = 0;
    int paper = 0;
    QString drawstring;    // translated, compressed and trimmed; "END" when empty
    QList<int> gosubs;     // the record numbers its GOSUB lines name
    int headerLine = 0;
    // Each command line the drawstring has no counterpart for, by line:
    // left out of the drawstring, and named in the status.
    QList<std::pair<int, QString>> unknown;
    // Each line that repeats the line before it, by line: drawn as written
    // (a stroke may be meant twice), and named in the status.
    QList<int> repeated;
};

enum class RecordEnd { Complete, NoInkLine, NoEndLine };

// The status line of a listing without a graphics section.
QString NoPicturesStatus();

// The record count of a section header line ("0000  There are 5 graphics
// records."); raises ListingFault on `lineNo` when it is not a number.
int GraphicRecordCount(const QString &line, int lineNo);
// Reads the record whose header line `header` (line `lineNo`) was just read.
// Numbers that are not numbers raise ListingFault naming their line.
RecordEnd ReadGraphicRecord(core::TextLineStream &stream, const QString &header, int lineNo, GraphicRecord &record);
// The drawstring piece of one command line (prefix removed, trimmed); empty
// for a command the drawstring has no counterpart for.
QString TranslateGraphicCommand(const QString &line);

// Loads records of the listing at `listingPath` into existing pictures of the
// open adventure: item i of the comma list `numbers` into the picture whose
// number is item i of `newLocs`, in increasing record order (a record named
// twice goes to the target named last). Reports each record and the GOSUBs
// met; refusals are shown as message boxes. All or nothing: false leaves the
// adventure as it was.
bool LoadUnBrennGraphic(const QString &listingPath, const QString &numbers, const QString &newLocs,
                        ImportReporter &reporter);

} // namespace orvix::import
