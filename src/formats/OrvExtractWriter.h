#pragma once

#include "FileFormat.h"

#include <QStringList>

class QIODevice;

namespace orvix::formats {

// A block of glyphs an extract carries: the characters `first` to `last`
// of each set from `firstSet` to `lastSet`, written only when the set holds
// all of them (the reader takes exactly those).
struct ExtractGlyphBlock
{
    int firstSet, lastSet, first, last;
};
inline constexpr ExtractGlyphBlock ExtractShadeGlyphs{0, 0, 0, 15};
inline constexpr ExtractGlyphBlock ExtractUdgGlyphs{0, 0, 144, 162};
inline constexpr ExtractGlyphBlock ExtractFontGlyphs{0, 5, 32, 127};
inline constexpr ExtractGlyphBlock ExtractGlyphBlocks[] = {ExtractShadeGlyphs, ExtractUdgGlyphs, ExtractFontGlyphs};

// The first process whose name an extract carries (0 to 2 have their
// names from the system), and the flags whose descriptions it carries.
inline constexpr int ExtractFirstNamedProcess = 3;
inline constexpr char16_t ExtractDescribedFlags[] = u"flgmod > 0 AND flgdesc <> ''";
// The columns of table Flags the extract writes besides the number.
inline constexpr char16_t ExtractFlagColumn[] = u"flgdesc";

// The tables an extract writes, in lower case; it has no place for any other.
const QStringList &ExtractTables();
// True when the extract has a line for the drawing command numbered `number`
// (table Commands): a picture's other commands are left out of it.
bool ExtractDrawsCommand(int number);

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
    // The same lines put on `file` as they are made, in the extract's code
    // page, each followed by CR LF; `lossless` is cleared when a character
    // became '?'. False when a write failed; raises as extractLines.
    bool writeExtract(QIODevice &file, const QString &databaseFileName, ImportReporter &reporter, bool &lossless);
    // The level a SysExportVersion is written at: 1, 2 or 3; 0 for a version
    // not in the table (written at 3).
    static int LevelOfVersion(const QString &version);
};

} // namespace orvix::formats
