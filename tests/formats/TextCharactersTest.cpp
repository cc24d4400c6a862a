// Texts with brackets, entities, every Windows-1252 letter and lines that
// look like a format's own structure, written by each writer and read back
// by its own reader: each comes back as stored, or the writer's report names
// the text and the character it could not write. The first text is also the
// starting location's, played in the game read back.

#include "adventure/StoredText.h"
#include "ExtractFixture.h"

#include "support/PlayHarness.h"

#include "core/Cp1252.h"
#include "formats/OrvExtract.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

struct Format
{
    const char *name;
    QString file;
    std::function<bool(const QString &, formats::ImportReporter &, QString *)> write;
    std::function<formats::ImportResult(const QString &, const QString &, formats::ImportReporter &)> read;
};

const std::vector<Format> &Formats()
{
    static const std::vector<Format> formats{
        {"extract", u"texts.orx"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) { return formats::ExportOrvExtract(f, r, e); },
         [](const QString &f, const QString &g, formats::ImportReporter &r) {
             return formats::ImportOrvExtract(f, g, r);
         }},
        {"PC ORV", u"texts.sce"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) { return formats::ExportPcSource(f, r, e); },
         [](const QString &f, const QString &g, formats::ImportReporter &r) {
             return formats::ImportPcSource(f, g, formats::SourceKind::PcOrv, r);
         }},
        // The ACE target writes the PC ORV source, which is read as what it is.
        {"ACE", u"texts-ace.sce"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) {
             return formats::ExportPcSource(f, r, e, formats::SourceKind::Ace);
         },
         [](const QString &f, const QString &g, formats::ImportReporter &r) {
             return formats::ImportPcSource(f, g, formats::SourceKind::PcOrv, r);
         }},
        {"export file", u"texts.ext"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) { return formats::ExportProgramFile(f, r, e); },
         [](const QString &f, const QString &g, formats::ImportReporter &r) {
             return formats::ImportProgramFile(f, g, r);
         }},
    };
    return formats;
}

// Every letter and sign of Windows-1252 past ASCII, the blank of code 160
// between two letters.
QString Cp1252Letters()
{
    QString letters;
    for (int code = 128; code < 256; ++code) {
        const QChar c = core::ansiChar(code);
        if (code == 160)
            letters += u"a"_s + c + u"b"_s;
        else if (c.isPrint())
            letters += c;
        // Words of 20 letters: a word holds at most 30.
        if (code % 20 == 19)
            letters += u' ';
    }
    return letters;
}

struct Case
{
    const char *what;
    QStringList texts; // messages 0, 1, …; the first is also location 0's
    QString shown;     // what the game read back shows of location 0, when checked
    // Per format name, what its writer's report says of message 0 instead
    // of writing it (the text left out); none: every text reads back as stored.
    std::map<std::string, QString> named;
};

QString Mark() { return core::coreState().strCurChr; }

std::vector<Case> Cases()
{
    const QString semicolon = u"Message 0 (\";\")"_s;
    const std::map<std::string, QString> pcNames{{"PC ORV", semicolon}, {"ACE", semicolon}};
    const QString blanks = u"will read back changed (a paragraph of blanks alone reads back as a paragraph break): Message 0"_s;
    const QString tab = u"will read back changed (a line that is a TAB alone reads back as a paragraph break): Message 0"_s;
    return {
        {"entities a ';' would cut", {u"Lever 3 &amp; 4 &lt;DANGER&gt;."_s}, u"Lever 3 & 4 <DANGER>."_s, {}},
        {"brackets that would make a tag across lines", {u"a&lt;b c"_s + Mark() + u"x &gt; y"_s}, {}, {}},
        {"brackets and ampersands in every position",
         {u"&lt;a&gt;"_s, u"&amp;&lt;&gt;&amp;"_s, u"&lt;/b&gt; &lt;#x&gt; &lt;&lt;c&gt;&gt; 1 &lt; 2&gt;0 &amp;x"_s,
          u"&gt;"_s, u"&lt;"_s, u"&amp;"_s, u"x&lt;"_s + Mark() + u"y&gt;"_s},
         u"<a>"_s,
         {}},
        {"the program's hard blank", {u"It holds:&sp;"_s, u"&sp;&sp;two"_s}, u"It holds:"_s, {}},
        {"every Windows-1252 letter", {Cp1252Letters(), u"You are in a bl\u00e5b\u00e6r lane."_s},
         u"\u20ac"_s, {}},
        // The letter Œ is stored as its character code, apart from the line
        // break whose mark is the same character.
        {"the letter \u0152 beside a line break", {u"The <#=140>uvre"_s + Mark() + u"of a master."_s},
         u"The \u0152uvre\nof a master."_s, {}},
        {"texts that read as a section's header", {u"RESPONSE TABLE"_s, u"-"_s, u"PROCESS   1"_s}, {}, {}},
        {"a text that is the end mark", {u"; /END"_s, u"after it"_s}, {}, pcNames},
        // A source's text line cannot begin with "/": it is written after a blank, named.
        {"texts that are section names", {u"/VOC"_s, u"MESSAGES"_s, u"Vocabulary"_s}, {},
         {{"PC ORV", u"will read back changed (a paragraph beginning \"/\" is written after a blank): Message 0"_s},
          {"ACE", u"will read back changed (a paragraph beginning \"/\" is written after a blank): Message 0"_s}}},
        {"a text that is the export file's end", {u"END"_s, u"0|endmark|END"_s}, {}, {}},
        // A line of blanks alone, or a TAB alone, is a paragraph break to a source's reader: named as such.
        {"a paragraph of a blank alone", {u"Go on."_s + Mark() + u" "_s + Mark() + u"Stop."_s}, {},
         {{"PC ORV", blanks}, {"ACE", blanks}}},
        {"a paragraph of a TAB alone", {u"Go on."_s + Mark() + adventure::TabTag() + Mark() + u"Stop."_s}, {},
         {{"PC ORV", tab}, {"ACE", tab}}},
        {"an entity the program's own texts show, beside a ';'", {u"a;b&amp;lt;"_s}, {}, pcNames},
        {"a text that is the extract's dash line", {QString(30, u'-'), u"-------"_s}, {},
         {{"extract", u"Message 0 is left out: its text is a line of dashes"_s}}},
    };
}

class TextCharacters : public ExtractTest
{
protected:
    static QString game(const QString &name) { return tempPath(u"games/"_s + name); }

    // An ORV adventure holding the case's texts.
    static void makeAdventure(const Case &c)
    {
        QFile::remove(game(u"texts.tqx"_s));
        create(u"ORV"_s, u"texts.tqx"_s);
        // The adventure's own entries name its other messages: they stay.
        exec(u"DELETE FROM Messages WHERE msgnum < ?"_s, {int(c.texts.size())});
        for (qsizetype i = 0; i < c.texts.size(); ++i)
            exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s, {int(i), c.texts.at(i)});
        exec(u"UPDATE Locations SET locdesc = ? WHERE locnum = 0"_s, {c.texts.first()});
    }
};

TEST_F(TextCharacters, EachWriterWritesWhatItsReaderReadsBackOrNamesIt)
{
    QDir().mkpath(tempPath(u"out"_s));
    for (const Case &c : Cases()) {
        for (const Format &format : Formats()) {
            SCOPED_TRACE(std::string(c.what) + " through the " + format.name);
            makeAdventure(c);
            RecordingReporter written;
            QString error;
            const QString file = tempPath(u"out/"_s + format.file);
            ASSERT_TRUE(format.write(file, written, &error)) << error.toStdString();
            core::CloseDatabase();
            const auto named = c.named.find(format.name);
            if (named != c.named.end()) {
                EXPECT_TRUE(written.status.contains(named->second)) << written.status.toStdString();
            }
            RecordingReporter reporter;
            const QString back = game(u"back.tqx"_s);
            QFile::remove(back);
            const formats::ImportResult result = format.read(file, back, reporter);
            ASSERT_TRUE(result.ok()) << result.message.toStdString() << "\n" << reporter.status.toStdString();
            for (qsizetype i = 0; i < c.texts.size(); ++i) {
                const QString stored =
                    scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = ?"_s, {int(i)}).toString();
                // A text left out is not in the file; one named changed is as named.
                if (i == 0 && named != c.named.end()) {
                    if (named->second.contains(u"left out"_s) || named->second.endsWith(u"\")"_s)) {
                        EXPECT_TRUE(stored.isEmpty()) << "a text named as left out is written: " << stored.toStdString();
                    }
                } else {
                    EXPECT_EQ(stored.toStdString(), c.texts.at(i).toStdString()) << "message " << i;
                }
            }
            core::CloseDatabase();
            if (c.shown.isEmpty())
                continue;
            core::setRandomStart(1);
            PlayHarness harness;
            QString playError;
            ASSERT_TRUE(harness.startFile(back, &playError)) << playError.toStdString();
            const QString shown = harness.output();
            EXPECT_TRUE(shown.contains(c.shown)) << c.shown.toStdString() << "\n--\n" << shown.toStdString();
            harness.engine.abort();
            core::CloseDatabase();
        }
    }
}

} // namespace
