// Every file the program writes reads back with the letters it wrote, and a
// file written by hand in Windows-1252 or UTF-8 reads as written: the file
// says its encoding, or one rule reads it. A text longer than its column
// is refused at its own line.

#include "ExtractFixture.h"

#include "core/Cp1252.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"
#include "import/ImportBrennListing.h"
#include "import/ImportReporter.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// Puts texts whose Windows-1252 bytes can pass for UTF-8 into adventures and handwritten files,
// imports them, and queries the database the import leaves open for the same letters. Round trips
// run setTexts, write, read and expectTexts in that order: write closes the adventure it exported,
// so the queries then see the imported one. Handwritten files skip the writer and go from
// HandSource, or from a plain extract or listing with its texts swapped, through Encoded and
// WithBom to the importer. The remaining tests expect a refusal that names the line at fault and
// leaves no game behind.
enum class Format { Extract, PcSource, Ace };

// The texts of one case: a message, a location and an object. Each alone
// holds Windows-1252 bytes that also form UTF-8 (CAFÉ–BAR is C9 96, the
// letter ɖ in UTF-8), or such bytes beside ones that do not.
struct Letters
{
    // The order is message, location, object, while HandSource takes message, object, location;
    // swapping two of them compiles without a word.
    const char16_t *message, *location, *object;
};
// In Windows-1252, É… is C9 85, which UTF-8 reads as U+0245, so the second row could pass whole as
// UTF-8. In the third, Ü– is DC 96 and could pass too, but the ä is E4 followed by a plain h,
// which UTF-8 does not allow. The last row mixes them: its location has E9 80 B5, a well-formed
// three-byte letter, and then a lone DF, which is none, so the texts of one file point to
// different encodings.
const Letters kLetters[] = {
    {u"CAF\u00c9\u2013BAR", u"CAF\u00c9\u2013BAR", u"CAF\u00c9\u2013BAR"},
    {u"OL\u00c9\u2026", u"OL\u00c9\u2026", u"OL\u00c9\u2026"},
    {u"Die \u00dc\u2013Bahn f\u00e4hrt", u"Die \u00dc\u2013Bahn f\u00e4hrt", u"Die \u00dc\u2013Bahn f\u00e4hrt"},
    {u"CAF\u00c9\u2013BAR", u"Good Name \u00e9\u20ac\u00b5\u00df", u"OL\u00c9\u2026"},
};

// The helpers hold no state of their own; they work on the one adventure that is open at the time,
// so the order of the calls decides which database they touch.
class FileLetters : public ExtractTest
{
protected:
    // Writes the open adventure in `format` as `file` and closes it.
    static void write(Format format, const QString &file)
    {
        RecordingReporter w;
        QString error;
        // PcSource and Ace share one exporter and differ in the source kind alone; the extract has
        // an exporter of its own.
        const bool written = format == Format::Extract ? formats::ExportOrvExtract(file, w, &error)
                                                       : formats::ExportPcSource(file, w, &error,
                                                                                 format == Format::Ace
                                                                                     ? formats::SourceKind::Ace
                                                                                     : formats::SourceKind::PcOrv);
        // A failed ASSERT leaves this function only, not the test, and skips the close below; a
        // caller that goes on to use the file has to ask HasFatalFailure first.
        ASSERT_TRUE(written) << error.toStdString() << w.status.toStdString();
        EXPECT_FALSE(w.status.contains(u"read back changed"_s)) << w.status.toStdString();
        core::CloseDatabase();
    }
    // Reads `file` as `format` reads it into `back`; the result.
    static formats::ImportResult read(Format format, const QString &file, const QString &back, RecordingReporter &r)
    {
        // The format alone does not settle how a source is read, its ending counts as well: a
        // round trip's game.sce is read as PcOrv even under Ace, while the handwritten src13.txt
        // is read as Ace.
        if (format == Format::Extract)
            return formats::ImportOrvExtract(file, back, r);
        // The ACE target holds a PC ORV source, read as what it is.
        return formats::ImportPcSource(file, back,
                                       format == Format::Ace && !file.endsWith(u".sce"_s) ? formats::SourceKind::Ace
                                                                                          : formats::SourceKind::PcOrv,
                                       r);
    }
    // These are updates, so the rows numbered 0 must already exist; without them nothing would be
    // stored. The texts are bound as parameters and so reach the database without passing through
    // an SQL literal.
    static void setTexts(const Letters &l)
    {
        exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s, {QString::fromUtf16(l.message)});
        exec(u"UPDATE Locations SET locdesc = ? WHERE locnum = 0"_s, {QString::fromUtf16(l.location)});
        exec(u"UPDATE Objects SET objdesc = ? WHERE objnum = 0"_s, {QString::fromUtf16(l.object)});
    }
    // EXPECT rather than ASSERT, so one run shows which of the three texts changed and not just
    // the first.
    static void expectTexts(const Letters &l)
    {
        EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), QString::fromUtf16(l.message));
        EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 0"_s).toString(),
                  QString::fromUtf16(l.location));
        EXPECT_EQ(scalar(u"SELECT objdesc FROM Objects WHERE objnum = 0"_s).toString(), QString::fromUtf16(l.object));
    }
};

// Six pairs of format and type with four sets of texts make 24 cases of three rounds each. Every
// round after the first exports what the one before it imported, so a change that shows only on a
// second pass is caught too.
TEST_F(FileLetters, EveryLetterComesBackThroughEachFormatThreeRounds)
{
    const struct
    {
        Format format;
        const char *type;
    } cases[] = {{Format::Extract, "ORV"},  {Format::Extract, "Brenn"}, {Format::PcSource, "ORV"},
                 {Format::PcSource, "Brenn"}, {Format::Ace, "ORV"},     {Format::Ace, "Brenn"}};
    // Numbers the cases, so that each has its own database and folders: the second round of case 5
    // works in l5r2.
    int made = 0;
    for (const auto &c : cases) {
        for (const Letters &l : kLetters) {
            const QString type = QString::fromLatin1(c.type);
            SCOPED_TRACE(type.toStdString() + " format " + std::to_string(int(c.format)) + " "
                         + QString::fromUtf16(l.message).toStdString());
            create(type, u"letters"_s + QString::number(++made) + u".tqx"_s);
            // Both source formats, Ace included, are fitted to the PCOrv target before the export;
            // the extract takes the adventure as created.
            if (c.format != Format::Extract)
                DropEntriesTheTargetLacks(u"PCOrv"_s);
            // Set once for each case, not in each round: setting them again would hide a letter
            // lost in an earlier round.
            setTexts(l);
            for (int n = 1; n <= 3; ++n) {
                // A folder for each round keeps the new game.tqx apart from the one the round
                // before imported, which is still open as the source of this export.
                const QString folder = tempPath(u"l"_s + QString::number(made) + u"r"_s + QString::number(n));
                QDir().mkpath(folder + u"/games"_s);
                const QString file = folder + (c.format == Format::Extract ? u"/game.orx"_s : u"/game.sce"_s);
                write(c.format, file);
                // Without this check a failed export would go on to a file that may not be there.
                if (HasFatalFailure())
                    return;
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                // Looks at the bytes on disk: a writer and a reader that agreed on some other
                // encoding would pass the comparison of texts, but not this.
                EXPECT_TRUE(f.readAll().contains(core::toCp1252(QString::fromUtf16(l.message))));
                RecordingReporter r;
                const auto result = read(c.format, file, folder + u"/games/game.tqx"_s, r);
                ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
                expectTexts(l);
                // The words "Its line" matter: they expect the report to point to a line of the
                // file, where the handwritten files below, which have no such line, are checked
                // for the encoding alone.
                EXPECT_TRUE(r.status.contains(u"game"_s + file.right(4) + u" is read as Windows-1252 text. Its line "_s))
                    << r.status.toStdString();
            }
            core::CloseDatabase();
        }
    }
}

// Files written by hand: a PC ORV and an ACE source, an extract and a Brenn
// listing, each holding the texts in Windows-1252, in UTF-8 and in UTF-8
// under its byte-order mark, without a line that names the encoding.
QByteArray HandSource(bool ace, const QByteArray &message, const QByteArray &object, const QByteArray &location)
{
    // The two kinds differ here in the comment sign and in the /CTL section, which only the PC
    // source gets; ACE line numbers are therefore two lower from /VOC on.
    const QByteArray comment = ace ? "#" : ";";
    // The smallest adventure that holds the three texts, each as number 0. The /OBJ entry names
    // LAMP, so that word has to stay in /VOC. Each text stands alone on its line, which lets the
    // length test find its line by counting line ends.
    return comment + " Written by hand\r\n" + (ace ? QByteArray() : QByteArray("/CTL\r\n_\r\n"))
           + "/VOC\r\nN 2 noun\r\nLAMP 50 noun\r\nGET 20 verb\r\n/STX\r\n/MTX\r\n/0\r\n" + message
           + "\r\n/OTX\r\n/0\r\n" + object + "\r\n/LTX\r\n/0\r\n" + location
           + "\r\n/CON\r\n/0\r\n/OBJ\r\n/0 0 1 _ _ LAMP _\r\n/PRO 0\r\n";
}

// 0 gives Windows-1252, 1 and 2 both give UTF-8. The byte-order mark is not added here, as it
// belongs once at the start of a file and not before each text.
QByteArray Encoded(const char16_t *text, int encoding)
{
    const QString s = QString::fromUtf16(text);
    return encoding == 0 ? core::toCp1252(s) : s.toUtf8();
}

QByteArray WithBom(const QByteArray &bytes, int encoding)
{
    return encoding == 2 ? "\xEF\xBB\xBF" + bytes : bytes;
}

// Indexed by the same number that Encoded and WithBom take, so the order must match theirs.
const char *const kEncodings[] = {"Windows-1252", "UTF-8", "UTF-8 with its byte-order mark"};

TEST_F(FileLetters, SourcesWrittenByHandReadAsWritten)
{
    int n = 0;
    for (const bool ace : {false, true}) {
        for (int encoding = 0; encoding < 3; ++encoding) {
            for (const Letters &l : kLetters) {
                SCOPED_TRACE(std::string(ace ? "ACE " : "PC ") + kEncodings[encoding] + " "
                             + QString::fromUtf16(l.message).toStdString());
                const QByteArray bytes = HandSource(ace, Encoded(l.message, encoding), Encoded(l.object, encoding),
                                                    Encoded(l.location, encoding));
                // The ending is more than a name: read takes an Ace file that ends in .sce for a
                // PC source.
                const QString file = writeFile(tempPath(u"hand/src"_s + QString::number(++n) + (ace ? u".txt"_s : u".sce"_s)),
                                               WithBom(bytes, encoding));
                RecordingReporter r;
                const auto result = read(ace ? Format::Ace : Format::PcSource, file, tempPath(u"games/hand.tqx"_s), r);
                ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
                expectTexts(l);
                EXPECT_TRUE(r.status.contains(encoding == 0 ? u" is read as Windows-1252 text."_s
                                                            : u" is read as UTF-8 text."_s))
                    << r.status.toStdString();
                // Closed first and then removed, so that the next case imports to a path where no
                // game stands.
                core::CloseDatabase();
                QFile::remove(tempPath(u"games/hand.tqx"_s));
            }
        }
    }
}

TEST_F(FileLetters, AnExtractWrittenByHandReadsAsWritten)
{
    create(u"ORV"_s, u"plain.tqx"_s);
    exec(u"UPDATE Messages SET msgmsg = 'MESSAGETEXT' WHERE msgnum = 0"_s);
    exec(u"UPDATE Objects SET objdesc = 'OBJECTTEXT' WHERE objnum = 0"_s);
    exec(u"UPDATE Locations SET locdesc = 'LOCATIONTEXT' WHERE locnum = 0"_s);
    const QString written = tempPath(u"plain.orx"_s);
    write(Format::Extract, written);
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray plain = f.readAll();
    // By hand: no line names the encoding.
    const QByteArray mark = "; This file is written in Windows-1252.\r\n";
    // If the wording of the line changed, the replace below would quietly do nothing, and the
    // UTF-8 copies would still claim Windows-1252.
    ASSERT_TRUE(plain.contains(mark));
    plain.replace(mark, "");
    int n = 0;
    for (int encoding = 0; encoding < 3; ++encoding) {
        for (const Letters &l : kLetters) {
            SCOPED_TRACE(std::string(kEncodings[encoding]) + " " + QString::fromUtf16(l.message).toStdString());
            QByteArray bytes = plain;
            bytes.replace("MESSAGETEXT", Encoded(l.message, encoding));
            bytes.replace("OBJECTTEXT", Encoded(l.object, encoding));
            bytes.replace("LOCATIONTEXT", Encoded(l.location, encoding));
            const QString file = writeFile(tempPath(u"hand/x"_s + QString::number(++n) + u".orx"_s), WithBom(bytes, encoding));
            RecordingReporter r;
            const auto result = read(Format::Extract, file, tempPath(u"games/hand.tqx"_s), r);
            ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
            expectTexts(l);
            core::CloseDatabase();
            QFile::remove(tempPath(u"games/hand.tqx"_s));
        }
    }
}

QByteArray BrennFixture()
{
    // The path comes from the build as a macro. ASSERT cannot be used in a function that returns a
    // value, so a file that does not open is recorded as a failure and an empty array is returned.
    QFile file(QString::fromUtf8(ORVIX_BRENN_LISTING_FIXTURE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

import::ImportResult ImportListing(const QByteArray &bytes, const QString &name, import::StatusLog &log)
{
    import::ImportOptions options;
    options.showLoadedMessage = false;
    return import::ImportBrennListing(writeFile(tempPath(u"hand/"_s + name), bytes), tempPath(u"games/hand.tqx"_s),
                                      log, options);
}

TEST_F(FileLetters, ABrennListingWrittenByHandReadsAsWritten)
{
    // The first case sets two lines against each other: the object's C9 96 could be UTF-8, but the
    // ™ of the message is a lone 99 after a blank, which cannot. In the second case both lines
    // could be UTF-8.
    const struct
    {
        const char16_t *object, *message;
    } cases[] = {{u"CAF\u00c9\u2013BAR", u"It costs \u2122."},
                 {u"CAF\u00c9\u2013BAR", u"CAF\u00c9\u2013BAR"},
                 {u"Die \u00dc\u2013Bahn f\u00e4hrt", u"OL\u00c9\u2026"},
                 {u"Good Name \u00e9\u20ac\u00b5\u00df", u"OL\u00c9\u2026"}};
    int n = 0;
    for (int encoding = 0; encoding < 3; ++encoding) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kEncodings[encoding]) + " " + QString::fromUtf16(c.object).toStdString());
            QByteArray bytes = BrennFixture();
            // A replace that finds nothing reports nothing, so the fixture's two texts are checked
            // first. Their six leading blanks are put back with the new text, which keeps its
            // column.
            ASSERT_TRUE(bytes.contains("      A small key.") && bytes.contains("      Nothing happens."));
            bytes.replace("      A small key.", "      " + Encoded(c.object, encoding));
            bytes.replace("      Nothing happens.", "      " + Encoded(c.message, encoding));
            import::StatusLog log;
            const auto result = ImportListing(WithBom(bytes, encoding), u"l"_s + QString::number(++n) + u".unb"_s, log);
            ASSERT_TRUE(result.ok()) << result.message.toStdString() << log.text.toStdString();
            EXPECT_EQ(scalar(u"SELECT objdesc FROM Objects WHERE objnum = 1"_s).toString(), QString::fromUtf16(c.object));
            EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), QString::fromUtf16(c.message));
            EXPECT_TRUE(log.text.contains(encoding == 0 ? u" is read as Windows-1252 text."_s
                                                        : u" is read as UTF-8 text."_s))
                << log.text.toStdString();
            core::CloseDatabase();
            // A connection still set after CloseDatabase is closed here as well, before the file
            // under it is removed.
            if (core::databaseState().AdventureConnection)
                core::databaseState().AdventureConnection->close();
            QFile::remove(tempPath(u"games/hand.tqx"_s));
        }
    }
}

// A file the program wrote, saved again in UTF-8 by an editor that kept the
// line naming Windows-1252: refused naming that line and the first line its
// UTF-8 letters stand on, read both ways.
TEST_F(FileLetters, AFileSavedAgainInUtf8UnderItsWindows1252LineIsRefused)
{
    const struct
    {
        const char *what;
        // The ending chooses the exporter, the encoding line to look for and the importer.
        QString file;
    } cases[] = {{"export file", u"again.ext"_s}, {"PC ORV source", u"again.sce"_s}, {"extract", u"again.orx"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        create(u"ORV"_s, u"again.tqx"_s);
        exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s, {u"B\u00e4ckerei"_s});
        const QString file = tempPath(c.file);
        RecordingReporter w;
        QString error;
        const bool written = c.file.endsWith(u".ext"_s)   ? formats::ExportProgramFile(file, w, &error)
                             : c.file.endsWith(u".sce"_s) ? formats::ExportPcSource(file, w, &error)
                                                          : formats::ExportOrvExtract(file, w, &error);
        ASSERT_TRUE(written) << error.toStdString();
        core::CloseDatabase();
        // The source game has to go, or the check for an empty games folder at the end could not
        // show that the refused import left nothing.
        QFile::remove(tempPath(u"games/again.tqx"_s));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray cp1252 = f.readAll();
        f.close();
        const QStringList lines = core::fromCp1252(cp1252).split(u"\r\n"_s);
        // indexOf wants the whole line and gives -1 when there is none, so a missing encoding line
        // becomes 0 and fails the ASSERT below.
        const int markLine = int(lines.indexOf(c.file.endsWith(u".ext"_s) ? formats::ProgramExportEncodingLine()
                                                                          : u"; This file is written in Windows-1252."_s))
                             + 1;
        int textLine = 0;
        while (textLine < lines.size() && !lines.at(textLine).contains(u"B\u00e4ckerei"_s))
            ++textLine;
        ++textLine;
        ASSERT_GT(markLine, 0);
        ASSERT_GT(textLine, markLine);
        // Does what such an editor would: the same text in UTF-8 without a byte-order mark. The ä
        // goes from E4 to C3 A4, which Windows-1252 shows as Ã¤, the form the message is expected
        // to quote.
        writeFile(file, core::fromCp1252(cp1252).toUtf8());
        RecordingReporter r;
        const auto result = c.file.endsWith(u".ext"_s)
                                ? formats::ImportProgramFile(file, tempPath(u"games/back.tqx"_s), r)
                                : read(c.file.endsWith(u".sce"_s) ? Format::PcSource : Format::Extract, file,
                                       tempPath(u"games/back.tqx"_s), r);
        EXPECT_FALSE(result.ok());
        // Checked in pieces, so that the quoted line may hold more before the word, and without
        // regard to case, since the first piece may open the message with a capital.
        for (const QString &said :
             {u"line "_s + QString::number(textLine) + u": the line holds \""_s,
              u"B\u00c3\u00a4ckerei\" in Windows-1252, which line "_s + QString::number(markLine)
                  + u" names as the file's encoding, yet its letters are UTF-8 (\""_s,
              u"B\u00e4ckerei\"): the file was saved again in UTF-8"_s})
            EXPECT_TRUE(result.message.contains(said, Qt::CaseInsensitive)) << result.message.toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
}

// A 300-character object text is refused at its own line, never stored
// longer than its column of 255.
TEST_F(FileLetters, AnObjectTextLongerThanItsColumnIsRefusedAtItsLine)
{
    const QByteArray text(300, 'x');
    for (const bool ace : {false, true}) {
        SCOPED_TRACE(ace ? "ACE" : "PC ORV");
        const QByteArray bytes = HandSource(ace, "Hello.", text, "A hall.");
        const QString name = ace ? u"long.txt"_s : u"long.sce"_s;
        const int line = int(bytes.left(bytes.indexOf(text)).count('\n')) + 1;
        RecordingReporter r;
        const auto result =
            read(ace ? Format::Ace : Format::PcSource, writeFile(tempPath(u"hand/"_s + name), bytes),
                 tempPath(u"games/long.tqx"_s), r);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message.startsWith(name + u" line "_s + QString::number(line)
                                              + u": Object 0: The field objdesc is too small to accept the amount of "_s
                                                u"data (300 characters for 255)"_s))
            << result.message.toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
    QByteArray listing = BrennFixture();
    // Counted before the replacement, which removes the text searched for; the lines above it stay
    // as they are, so the number still holds.
    const int line = int(listing.left(listing.indexOf("      A small key.")).count('\n')) + 1;
    listing.replace("      A small key.", "      " + text);
    import::StatusLog log;
    const auto result = ImportListing(listing, u"long.unb"_s, log);
    EXPECT_FALSE(result.ok());
    // The listing importer also returns the line as a number, and its message opens with "Line"
    // where the source importers put the file name first.
    EXPECT_EQ(result.line, line) << result.message.toStdString();
    // (The listing's 32-column layout gives the text its breaks.)
    EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(line)
                                          + u": Object 1: The field objdesc is too small to accept the amount of data"_s))
        << result.message.toStdString();
}

} // namespace
