// What a word may hold, the numbers an adventure's type holds and a section
// given once are one rule for every reader: a file that breaks it is
// refused at the line that holds the fault, quoting it, in each reader that
// can hold the fault. Nothing is cut, dropped or joined with "Loaded".

#include "DamagedFilesFixture.h"

#include "ListingImport.h"

#include <QRegularExpression>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using namespace orvix::test::damaged;

namespace {

enum class Reader { Extract, ExportFile, PcOrv, Ace, Brenn };

const char *NameOf(Reader reader)
{
    switch (reader) {
    case Reader::Extract: return "Orv extract";
    case Reader::ExportFile: return "export file";
    case Reader::PcOrv: return "PC Orv source";
    case Reader::Ace: return "ACE source";
    case Reader::Brenn: return "Brenn listing";
    }
    return "";
}

// The index of the first line `match` takes, failing the test when none does.
qsizetype FirstLine(const QStringList &lines, const std::function<bool(const QString &)> &match)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (match(lines.at(i)))
            return i;
    ADD_FAILURE() << "no such line";
    return -1;
}

// The line of each reader's file that gives the word LAMP.
qsizetype LampLine(Reader reader, const QStringList &lines)
{
    switch (reader) {
    case Reader::Brenn: return lines.indexOf(u"0000: Word  50: LAMP"_s);
    case Reader::ExportFile: return lines.indexOf(u"8|Word|LAMP"_s);
    default: return FirstLine(lines, [](const QString &l) { return l.startsWith(u"LAMP "_s); });
    }
}

// A case: the readers that can hold it, the edit of a reader's good file
// (giving the index of the line at fault) and what the refusal says there.
struct Case
{
    const char *what;
    std::vector<Reader> readers;
    std::function<qsizetype(Reader, QStringList &)> edit;
    std::function<QString(Reader)> said;
};

// The word LAMP written as `word` (for the listing `listingWord`).
std::function<qsizetype(Reader, QStringList &)> LampAs(const QString &word, const QString &listingWord)
{
    return [=](Reader reader, QStringList &lines) {
        const qsizetype at = LampLine(reader, lines);
        if (at >= 0)
            lines[at].replace(u"LAMP"_s, reader == Reader::Brenn ? listingWord : word);
        return at;
    };
}

std::function<QString(Reader)> Says(const QString &said)
{
    return [said](Reader) { return said; };
}

// The header line `from` made `to`: the line at fault.
std::function<qsizetype(Reader, QStringList &)> HeaderAs(const QString &from, const QString &to)
{
    return [=](Reader, QStringList &lines) {
        const qsizetype at = lines.indexOf(from);
        if (at >= 0)
            lines[at] = to;
        return at;
    };
}

// The line of an object's definition that gives LAMP as its noun (the
// extract's OBJECT WORDS, a source's /OBJ), LAMP written there as `word`.
std::function<qsizetype(Reader, QStringList &)> ObjectNounAs(const QString &word)
{
    return [=](Reader, QStringList &lines) {
        static const QRegularExpression blanks(u"\\s+"_s);
        const qsizetype at = FirstLine(lines, [](const QString &l) {
            return (l.startsWith(u"Object"_s) || l.startsWith(u'/')) && l.split(blanks).contains(u"LAMP"_s);
        });
        if (at >= 0)
            lines[at].replace(u"LAMP"_s, word);
        return at;
    };
}

// The first line that starts with `start` made `to`.
std::function<qsizetype(Reader, QStringList &)> LineAs(const QString &start, const QString &to)
{
    return [=](Reader, QStringList &lines) {
        const qsizetype at = FirstLine(lines, [&](const QString &l) { return l.startsWith(start); });
        if (at >= 0)
            lines[at] = to;
        return at;
    };
}

// The first byte of the listing's first line of glyph bytes written `byte`.
std::function<qsizetype(Reader, QStringList &)> GlyphByteAs(const QString &byte)
{
    return [=](Reader, QStringList &lines) {
        const qsizetype block = lines.indexOf(u"static char udg_bits[] = {"_s);
        if (block < 0)
            return block;
        lines[block + 1].replace(QRegularExpression(u"0x[0-9a-fA-F]{2}"_s), byte);
        return block + 1;
    };
}

// The word LAMP given again, of its type, with another number: a line of its
// own after LAMP's (in the export file, SOUTH's row made NORTH's word).
qsizetype LampTwice(Reader reader, QStringList &lines)
{
    if (reader == Reader::ExportFile)
        return LineAs(u"8|Word|SOUTH"_s, u"8|Word|NORTH"_s)(reader, lines);
    const qsizetype at = LampLine(reader, lines);
    if (at < 0)
        return at;
    QString again = lines.at(at);
    again.replace(QRegularExpression(u"\\b50\\b"_s), u"90"_s);
    lines.insert(at + 1, again);
    return at + 1;
}

std::vector<Case> Cases()
{
    const std::vector<Reader> all{Reader::Extract, Reader::ExportFile, Reader::PcOrv, Reader::Ace, Reader::Brenn};
    const std::vector<Reader> objectLines{Reader::Extract, Reader::PcOrv, Reader::Ace};
    std::vector<Case> cases{
        {"a control character inside a word", all, LampAs(u"LA\u0001MP"_s, u"LA"_s + QChar(0) + u"MP"_s),
         [](Reader reader) {
             return u"holds the control character 0x"_s + (reader == Reader::Brenn ? u"00"_s : u"01"_s)
                    + u", which no word may hold"_s;
         }},
        {"the letter \u0152 in a word", all, LampAs(u"L\u0152MP"_s, u"L\u0152MP"_s),
         Says(u"The letter \u0152 cannot be kept in the word L\u0152MP"_s)},
        // A five-letter type reads five letters of a word: the rule is met before it cuts.
        {"a control character past the fifth letter", all, LampAs(u"LAMPS\u0007HADE"_s, u"LAMPS\u0007HADE"_s),
         Says(u"the word LAMPS?HADE holds the control character 0x07, which no word may hold"_s)},
        {"the letter \u0152 past the fifth letter", all, LampAs(u"LAMPS\u0152HADE"_s, u"LAMPS\u0152HADE"_s),
         Says(u"The letter \u0152 cannot be kept in the word LAMPS\u0152HADE"_s)},
        {"a control character in an object's noun", objectLines, ObjectNounAs(u"LA\u0007MP"_s),
         Says(u"the word LA?MP holds the control character 0x07, which no word may hold"_s)},
        {"the letter \u0152 in an object's noun", objectLines, ObjectNounAs(u"LA\u0152MP"_s),
         Says(u"The letter \u0152 cannot be kept in the word LA\u0152MP"_s)},
        {"a word given twice of its type", all, LampTwice,
         [](Reader reader) {
             switch (reader) {
             case Reader::Extract: return u"the word LAMP of type Noun comes again"_s;
             case Reader::PcOrv: return u"Duplicate Word: LAMP comes again"_s;
             case Reader::Ace: return u"the word LAMP of type Noun comes again"_s;
             case Reader::ExportFile: return u"are one word given twice of one type: typing NORTH always finds"_s;
             case Reader::Brenn: return u"are one word given twice of one type: typing LAMP always finds 50"_s;
             }
             return QString();
         }},
        // The values an export file gives a flag and a character set: each as the editors keep it.
        {"a flag numbered -1", {Reader::ExportFile}, LineAs(u"9|flgnum|5"_s, u"9|flgnum|-1"_s),
         Says(u"\"-1\" is not a whole number from 0 to 32767"_s)},
        {"a flag's flgmod of 64", {Reader::ExportFile}, LineAs(u"9|flgmod|"_s, u"9|flgmod|64"_s),
         Says(u"the flag's flgmod \"64\" is none of 0 (the flag cannot be edited), 1"_s)},
        {"a flag type of Bogus", {Reader::ExportFile}, LineAs(u"9|flgtype|"_s, u"9|flgtype|Bogus"_s),
         Says(u"the flag type \"Bogus\" is none of System and User"_s)},
        {"a flag use none of the editor's", {Reader::ExportFile}, LineAs(u"9|flguse|"_s, u"9|flguse|Often"_s),
         Says(u"the flag use \"Often\" is none of AutoD, Counter"_s)},
        {"a character set past the last Add gives", {Reader::ExportFile},
         LineAs(u"33|CharSet|0"_s, u"33|CharSet|33"_s), Says(u"\"33\" is not a whole number from 0 to 32"_s)},
        // A glyph byte is read whole, never as the digits it ends in.
        {"a glyph byte of three digits", {Reader::Brenn}, GlyphByteAs(u"0x256"_s),
         Says(u"Value 1 of this line of the character block, \"0x256\", is not a byte"_s)},
        {"a glyph byte without 0x", {Reader::Brenn}, GlyphByteAs(u"200"_s),
         Says(u"Value 1 of this line of the character block, \"200\", is not a byte"_s)},
        {"a glyph byte past 255", {Reader::Brenn}, GlyphByteAs(u"0x1ff"_s),
         Says(u"Value 1 of this line of the character block, \"0x1ff\", is not a byte"_s)},
        {"a glyph byte with a sign", {Reader::Brenn}, GlyphByteAs(u"0x+5c"_s),
         Says(u"Value 1 of this line of the character block, \"0x+5c\", is not a byte"_s)},
        {"a process given twice",
         {Reader::Extract, Reader::PcOrv, Reader::Ace},
         [](Reader reader, QStringList &lines) {
             if (reader == Reader::Extract) {
                 const qsizetype at =
                     FirstLine(lines, [](const QString &l) { return l.simplified() == u"PROCESS 2"_s; });
                 if (at >= 0)
                     lines[at].replace(u'2', u'1');
                 return at;
             }
             // The ACE source's first section given again.
             return reader == Reader::Ace ? HeaderAs(u"/PRO 1"_s, u"/PRO 0"_s)(reader, lines)
                                          : HeaderAs(u"/PRO 2"_s, u"/PRO 1"_s)(reader, lines);
         },
         [](Reader reader) {
             // The extract names its sections in their order: the second is refused where the third belongs.
             if (reader == Reader::Extract)
                 return u"the section PROCESS   1 comes where the section PROCESS   2 is expected"_s;
             return (reader == Reader::Ace ? u"process 0"_s : u"process 1"_s) + u" comes again (first at "_s;
         }},
    };
    // The PC Orv source cuts a word to five letters only once it has met the rule.
    for (const int letters : {31, 35}) {
        const QString tooLong = u"LAMP"_s + QString(letters - 4, u'X');
        cases.push_back({"a word longer than a word holds", all, LampAs(tooLong, tooLong),
                         Says(u"the word "_s + tooLong + u" has "_s + QString::number(letters)
                              + u" letters, more than the 30 a word holds"_s)});
    }
    return cases;
}

class ReaderColumnRule : public DamagedFilesTest
{
protected:
    static QStringList brennListing() { return BrennListingLines(); }
    formats::ImportResult importListing(const QStringList &lines, RecordingReporter &r)
    {
        return ImportListingLines(lines, tempPath(u"src/damaged.txt"_s), tempPath(u"games/new.tqx"_s), r, true);
    }

    QStringList goodFile(Reader reader)
    {
        switch (reader) {
        case Reader::Extract: return good(Kind::Extract);
        case Reader::ExportFile: return good(Kind::ExportFile);
        case Reader::PcOrv: return good(Kind::PcOrv);
        case Reader::Ace: return good(Kind::Ace);
        case Reader::Brenn: return brennListing();
        }
        return {};
    }

    formats::ImportResult importFile(Reader reader, const QStringList &lines, RecordingReporter &r)
    {
        switch (reader) {
        case Reader::Extract: return import(Kind::Extract, lines, r);
        case Reader::ExportFile: return import(Kind::ExportFile, lines, r);
        case Reader::PcOrv: return import(Kind::PcOrv, lines, r);
        case Reader::Ace: return import(Kind::Ace, lines, r);
        case Reader::Brenn: return importListing(lines, r);
        }
        return {};
    }
};

TEST_F(ReaderColumnRule, EachReaderRefusesTheFaultAtItsOwnLine)
{
    std::map<Reader, QStringList> goodFiles;
    for (const Case &c : Cases()) {
        for (const Reader reader : c.readers) {
            SCOPED_TRACE(std::string(NameOf(reader)) + ": " + c.what);
            if (!goodFiles.contains(reader))
                goodFiles[reader] = goodFile(reader);
            QStringList lines = goodFiles[reader];
            const qsizetype at = c.edit(reader, lines);
            ASSERT_GE(at, 0);
            RecordingReporter r;
            const formats::ImportResult result = importFile(reader, lines, r);
            if (result.ok()) {
                ADD_FAILURE() << "taken: " << r.status.right(1500).toStdString();
                takeImported();
                continue;
            }
            expectRefusedAt(result, lines, at, c.said(reader));
        }
    }
}

// Location 300 in an ORV adventure, which holds locations up to 251 (the
// classic system's 255 less the four places): each reader of a file of that
// type refuses it at the line that gives the location, as Verify names it.
TEST_F(ReaderColumnRule, ALocationPastTheTypesIsRefusedAtItsLine)
{
    for (const Kind kind : {Kind::Extract, Kind::ExportFile, Kind::PcOrv}) {
        SCOPED_TRACE(int(kind));
        create(u"ORV"_s, u"Far.tqx"_s);
        exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits) "
             u"VALUES (300, 'The far end.', 'Far end', 0, '', '')"_s);
        exec(u"INSERT INTO Pictures (locnum, locpaper, locink, loctype, drawstring, roompicnum) "
             u"VALUES (300, 0, 7, 'Subroutine', 'END', -1)"_s);
        const QStringList lines = written(kind, u"far.txt"_s, u"games/Far.tqx"_s);
        reopen();
        const qsizetype at = FirstLine(lines, [kind](const QString &l) {
            switch (kind) {
            case Kind::Extract: return l.simplified() == u"Location 300"_s;
            case Kind::ExportFile: return l.endsWith(u"|locnum|300"_s, Qt::CaseInsensitive);
            default: return l == u"/300"_s;
            }
        });
        ASSERT_GE(at, 0);
        RecordingReporter r;
        const formats::ImportResult result = import(kind, lines, r);
        if (result.ok()) {
            ADD_FAILURE() << "taken: " << r.status.right(1500).toStdString();
            takeImported();
            continue;
        }
        expectRefusedAt(result, lines, at, u"location 300 is past 251, the highest an ORV adventure holds"_s);
    }
}

// An ACE source is read as an Orvix adventure, whose locations run to 999:
// location 1000 is refused at the line that gives it. (The source is the
// good one of the other tests, written from a new ORV adventure.)
TEST_F(ReaderColumnRule, AnAceLocationPastTheOrvixOnesIsRefusedAtItsLine)
{
    create(u"ORV"_s, u"Far.tqx"_s);
    exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits) "
         u"VALUES (1000, 'The far end.', 'Far end', 0, '', '')"_s);
    const QStringList lines = AceForm(written(Kind::PcOrv, u"far.txt"_s, u"games/Far.tqx"_s));
    reopen();
    const qsizetype at = FirstLine(lines, [](const QString &l) { return l == u"/1000"_s; });
    ASSERT_GE(at, 0);
    RecordingReporter r;
    const formats::ImportResult result = import(Kind::Ace, lines, r);
    if (result.ok()) {
        ADD_FAILURE() << "taken: " << r.status.right(1500).toStdString();
        takeImported();
        return;
    }
    expectRefusedAt(result, lines, at, u"location 1000 is past 999, the highest an Orvix adventure holds"_s);
}

} // namespace
