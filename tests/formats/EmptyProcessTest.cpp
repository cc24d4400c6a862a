// A process section without entries is a process all the same, first,
// middle or last: every reader keeps it, an entry may call it, the exports
// write it again, and the game plays. The examples of the format pages,
// with an empty last process added, are the sources.

#include "ExtractFixture.h"

#include "support/PlayHarness.h"

#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// The whole example file of a format page, as the page shows it.
QString PageExample(const QString &page)
{
    QFile file(QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help/") + page);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    const QString open = u"<pre class=\"file\">\n"_s;
    const qsizetype from = text.indexOf(open) + open.size();
    return text.mid(from, text.indexOf(u"</pre>"_s, from) - from)
        .replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

// `text` with `from` replaced by `to`, which must be there.
QString Replaced(QString text, const QString &from, const QString &to)
{
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

const QString Dashes = QString(74, u'-');

// The hut of the extract page with an empty PROCESS 3 at the end and the
// count line `processes`; LOOK calls process 3 before its DESC when `called`.
QString HutWithEmptyLastProcess(bool called, int processes = 4)
{
    QString hut = Replaced(PageExample(u"format-extract.html"_s), u"Processes                            3"_s,
                           u"Processes                            "_s + QString::number(processes));
    hut = Replaced(hut, u"GRAPHICS DATA\n"_s, u"PROCESS   3\n-----------\n\n"_s + Dashes + u"\n\n\nGRAPHICS DATA\n"_s);
    if (called)
        hut = Replaced(hut, u"LOOK  _          DESC"_s, u"LOOK  _          PROCESS        3\n                 DESC"_s);
    return hut;
}

class EmptyProcess : public ExtractTest
{
protected:
    // The file `name` holding `text`, imported by `import` into `game`:
    // empty when it was imported, else the refusal.
    template <typename Import>
    QString imported(const QString &name, const QString &text, const QString &game, Import import)
    {
        const QString file = writeFile(tempPath(u"src/"_s + name), text.toUtf8());
        RecordingReporter r;
        const formats::ImportResult result = import(file, tempPath(u"games/"_s + game), r);
        status = r.status;
        if (result.ok())
            core::CloseDatabase();
        return result.ok() ? QString() : result.message;
    }

    QString extract(const QString &text, const QString &game)
    {
        return imported(u"hut.orx"_s, text, game, [](const QString &f, const QString &g, RecordingReporter &r) {
            return formats::ImportOrvExtract(f, g, r);
        });
    }

    QString source(const QString &text, const QString &game, formats::SourceKind kind)
    {
        return imported(kind == formats::SourceKind::Ace ? u"garden.txt"_s : u"cellar.sce"_s, text, game,
                        [kind](const QString &f, const QString &g, RecordingReporter &r) {
                            return formats::ImportPcSource(f, g, kind, r);
                        });
    }

    // The processes `game` holds, as "0,1,2,3".
    static QString processes(const QString &game)
    {
        openDatabase(game);
        const QString held = scalar(u"SELECT group_concat(pmsgnum) FROM (SELECT pmsgnum FROM ProcDesc ORDER BY 1)"_s)
                                 .toString();
        core::CloseDatabase();
        return held;
    }

    // What `game` answers to LOOK.
    static QString look(const QString &game)
    {
        PlayHarness harness;
        QString error;
        EXPECT_TRUE(harness.startFile(game, &error)) << error.toStdString();
        const QString answer = harness.type(u"LOOK"_s);
        harness.engine.abort();
        core::CloseDatabase();
        return answer;
    }

    static void openDatabase(const QString &game)
    {
        core::CloseDatabase();
        core::databaseState().DatabasePath = game;
        core::OpenConnection();
    }

    QString status;
};

// The extract page's hut with an empty last process, called by LOOK or not:
// both import with process 3, play, and come back whole through the
// extract and the export file.
TEST_F(EmptyProcess, TheExtractsEmptyLastProcessIsKept)
{
    for (const bool called : {true, false}) {
        SCOPED_TRACE(called ? "called" : "not called");
        const QString game = called ? u"called.tqx"_s : u"alone.tqx"_s;
        ASSERT_EQ(extract(HutWithEmptyLastProcess(called), game).toStdString(), "") << status.toStdString();
        EXPECT_EQ(processes(tempPath(u"games/"_s + game)), u"0,1,2,3"_s);
        EXPECT_TRUE(look(tempPath(u"games/"_s + game)).contains(u"You are in a wooden hut."_s));

        // Written again by both exports and read back, process 3 stays.
        openDatabase(tempPath(u"games/"_s + game));
        RecordingReporter w;
        QString error;
        ASSERT_TRUE(formats::ExportOrvExtract(tempPath(u"src/again.orx"_s), w, &error)) << error.toStdString();
        const QStringList exportLines = formats::ProgramExportLines();
        core::CloseDatabase();
        const QStringList again = readLines(tempPath(u"src/again.orx"_s));
        EXPECT_TRUE(again.contains(u"Processes                               4"_s)
                    || again.filter(QRegularExpression(u"^Processes +4$"_s)).size() == 1)
            << again.filter(u"Processes"_s).join(u'|').toStdString();
        EXPECT_EQ(extract(again.join(u"\r\n"_s) + u"\r\n"_s, u"again.tqx"_s).toStdString(), "") << status.toStdString();
        EXPECT_EQ(processes(tempPath(u"games/again.tqx"_s)), u"0,1,2,3"_s);
        EXPECT_TRUE(look(tempPath(u"games/again.tqx"_s)).contains(u"You are in a wooden hut."_s));
        QFile::remove(tempPath(u"games/again.tqx"_s));

        RecordingReporter r;
        const formats::ImportResult result = formats::ImportProgramFile(
            writeFile(tempPath(u"src/again.ext"_s), (exportLines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8()),
            tempPath(u"games/file.tqx"_s), r);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
        core::CloseDatabase();
        EXPECT_EQ(processes(tempPath(u"games/file.tqx"_s)), u"0,1,2,3"_s);
        EXPECT_TRUE(look(tempPath(u"games/file.tqx"_s)).contains(u"You are in a wooden hut."_s));
        QFile::remove(tempPath(u"games/file.tqx"_s));
    }
}

// The count line and the sections must agree: a section more or fewer is
// refused at the line where they part, and nothing is made.
TEST_F(EmptyProcess, TheExtractsProcessCountAndSectionsAgree)
{
    const QString fewer = HutWithEmptyLastProcess(false, 5);
    const QString more = HutWithEmptyLastProcess(false, 3);
    const auto lineOf = [](const QString &text, const QString &line) {
        return u"Line "_s + QString::number(text.left(text.indexOf(u"\n"_s + line + u"\n"_s)).count(u'\n') + 2)
               + u": "_s;
    };
    const struct
    {
        const char *what;
        QString text, refusedAt, count;
    } cases[] = {
        {"a section fewer than the count", fewer, lineOf(fewer, u"GRAPHICS DATA"_s),
         lineOf(fewer, u"Processes                            5"_s).chopped(2).toLower() + u" counts 5 processes"_s},
        {"a section more than the count", more, lineOf(more, u"PROCESS   3"_s),
         lineOf(more, u"Processes                            3"_s).chopped(2).toLower() + u" counts 3 processes"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString refusal = extract(c.text, u"bad.tqx"_s);
        EXPECT_TRUE(refusal.startsWith(c.refusedAt)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.count)) << refusal.toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty()) << gamesFolder().join(u' ').toStdString();
    }
}

// The PC Orv and ACE pages' examples with an empty /PRO 3 at the end,
// called by LOOK or not: process 3 is kept and the game plays.
TEST_F(EmptyProcess, ASourcesEmptyLastProcessIsKept)
{
    const struct
    {
        formats::SourceKind kind;
        QString page, look, end, answer;
    } readers[] = {
        {formats::SourceKind::PcOrv, u"format-pc-source.html"_s, u"LOOK    _       DESC"_s, u"; /END"_s,
         u"You are in a kitchen."_s},
        {formats::SourceKind::Ace, u"format-ace-source.html"_s, u"LOOK      _         DESC"_s, u"# /END"_s,
         u"You stand in a walled garden."_s},
    };
    for (const auto &reader : readers) {
        for (const bool called : {true, false}) {
            SCOPED_TRACE(reader.page.toStdString() + (called ? " called" : " not called"));
            QString text = Replaced(PageExample(reader.page), reader.end + u"\n"_s, u"/PRO 3\n"_s + reader.end + u"\n"_s);
            if (called)
                text = Replaced(text, reader.look, u"LOOK _ PROCESS 3\n         DESC"_s);
            const QString game = u"source"_s + QString::number(int(reader.kind)) + (called ? u"c.tqx"_s : u"n.tqx"_s);
            ASSERT_EQ(source(text, game, reader.kind).toStdString(), "") << status.toStdString();
            EXPECT_EQ(processes(tempPath(u"games/"_s + game)), u"0,1,2,3"_s);
            EXPECT_TRUE(look(tempPath(u"games/"_s + game)).contains(reader.answer));
        }
    }
}

} // namespace
} // namespace orvix::test
