// Every tag of the mark-up through every writer: an ORV and an Orvix game
// whose messages, location and object texts hold each tag, exported in each
// format and read back. A tag comes back, or the report names its loss in a
// line whose change, applied to the game's text, gives the text read back;
// and the read-back plays as the game but where such a line says why.

#include "GeneratedPlay.h"
#include "ImportedGameFixture.h"
#include "VerifierText.h"

#include "core/Database.h"
#include "ide/AdventureFiles.h"
#include "ide/ImportExportRun.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

enum class Comes { Back, LostAndNamed };

struct TagCase
{
    const char16_t *table, *number, *column; // where the text stands
    int key;
    const char16_t *text;  // as the source holds it
    const char16_t *tag;   // the tag's name as a report names it, between brackets
};

// One text for each tag, so that a line of a report names one tag's texts.
const TagCase kCases[] = {
    {u"Messages", u"msgnum", u"msgmsg", 0, u"An <ink=2>ember<ink> glows.", u"ink"},
    {u"Messages", u"msgnum", u"msgmsg", 1, u"A <paper=5>cyan<paper=7> sky.", u"paper"},
    {u"Messages", u"msgnum", u"msgmsg", 2, u"A <bright>bold</bright> word.", u"bright"},
    {u"Messages", u"msgnum", u"msgmsg", 3, u"A <flash>blinking</flash> light.", u"flash"},
    {u"Messages", u"msgnum", u"msgmsg", 4, u"An <inverse>inverted</inverse> sign.", u"inverse"},
    {u"Messages", u"msgnum", u"msgmsg", 5, u"A <over>scrawled</over> note.", u"over"},
    {u"Messages", u"msgnum", u"msgmsg", 6, u"A <set=0>plain<set> font.", u"set"},
    {u"Messages", u"msgnum", u"msgmsg", 7, u"A <size=2>large<size> print.", u"size"},
    {u"Messages", u"msgnum", u"msgmsg", 8, u"The letter <#=65> stands alone.", u"#"},
    {u"Messages", u"msgnum", u"msgmsg", 9, u"<center>Centred words.", u"center"},
    {u"Messages", u"msgnum", u"msgmsg", 10, u"Keys<half>Lamp", u"half"},
    {u"Messages", u"msgnum", u"msgmsg", 11, u"One<tab>two.", u"tab"},
    {u"Locations", u"locnum", u"locdesc", 0, u"A <ink=3>green<ink> hall.", u"ink"},
    {u"Objects", u"objnum", u"objdesc", 0, u"A <bright>brass</bright> lamp.", u"bright"},
};

// The game as a PC Orv source (`ace`: an ACE source, "#" its comments);
// READ prints every message, LOOK describes the hall and its lamp.
QByteArray Source(bool ace)
{
    QString messages, location, object;
    for (const TagCase &c : kCases) {
        const QString entry = u"/"_s + QString::number(c.key) + u"\r\n"_s + QString::fromUtf16(c.text) + u"\r\n"_s;
        (QStringView(c.table) == u"Messages" ? messages : QStringView(c.table) == u"Locations" ? location : object) +=
            entry;
    }
    QString read;
    for (int n = 0; n <= 11; ++n)
        read += u"        MESSAGE "_s + QString::number(n) + u"\r\n"_s;
    QString text = u"; Tags, written by hand.\r\n/CTL\r\n_\r\n/VOC\r\nREAD    22  verb\r\nLOOK    25  verb\r\n"
                   u"GET     20  verb\r\nLAMP    50  noun\r\n/STX\r\n/MTX\r\n"_s
                   + messages + u"/OTX\r\n"_s + object + u"/LTX\r\n"_s + location
                   + u"/CON\r\n/0\r\n/OBJ\r\n/0 0 1 _ _ LAMP _\r\n/PRO 0\r\nREAD _  MESSAGE 0\r\n"_s
                   + read.mid(read.indexOf(u"\r\n"_s) + 2) + u"        DONE\r\nLOOK _  DESC\r\n"
                   u"GET LAMP PRESENT 0\r\n        GET 0\r\n        OK\r\n/PRO 1\r\n_ _ LISTOBJ\r\n"_s;
    // An ACE source's "#" begins a comment: its name of the character tag is "chr".
    if (ace)
        text.replace(u"; Tags"_s, u"# Tags"_s).replace(u"/CTL\r\n_\r\n"_s, QString()).replace(u"<#="_s, u"<chr="_s);
    return text.toUtf8();
}

struct Route
{
    QString code, suffix, readAs;
};
const Route kProgramFile{u"Orvix"_s, u".ext"_s, u"Orvix"_s};
const Route kExtract{u"UnOrv"_s, u".orx"_s, u"UnOrv"_s};
const Route kPcOrv{u"PCORV"_s, u".sce"_s, u"PCORV"_s};
const Route kAce{u"ACE"_s, u".txt"_s, u"PCORV"_s}; // the ACE target writes a PC Orv source

// What comes of `tag` through `route`. The extract has codes for colours,
// the attributes, characters and the tab stop only; no format of the Orv
// rules has the print comma, written as a blank.
Comes Expected(const Route &route, const QString &tag)
{
    if (route.code == kProgramFile.code)
        return Comes::Back;
    if (tag == u"half"_s)
        return Comes::LostAndNamed;
    if (route.code == kExtract.code)
        return tag == u"set"_s || tag == u"size"_s || tag == u"center"_s ? Comes::LostAndNamed : Comes::Back;
    return Comes::Back;
}

// A text as the printer reads it: a tag in any case.
QString TagsInCapitals(QString text)
{
    static const QRegularExpression tag(u"<[^<>]*>"_s);
    QString out;
    qsizetype from = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).sliced(from, m.capturedStart() - from);
        out += m.captured().toUpper();
        from = m.capturedEnd();
    }
    out += QStringView(text).sliced(from);
    return out;
}

class TagsThroughWriters : public test::ImportedGameTest
{
protected:
    void TearDown() override
    {
        ide::verifyState() = ide::VerifyState();
        test::ImportedGameTest::TearDown();
    }

    static QString textOf(const QString &game, const TagCase &c)
    {
        const ide::FileResult opened = ide::OpenAdventure(game);
        EXPECT_TRUE(opened.ok) << opened.error.toStdString();
        const QString text = scalar(u"SELECT "_s + QString::fromUtf16(c.column) + u" FROM "_s
                                        + QString::fromUtf16(c.table) + u" WHERE "_s + QString::fromUtf16(c.number)
                                        + u" = ?"_s,
                                    {c.key})
                                 .toString();
        core::CloseDatabase();
        return text;
    }

    // The text of `c` after the changes of `causes` whose line names the
    // tag, each applied where the row holds what it replaces, as a proof
    // applies them.
    static QString appliedText(QString text, const TagCase &c, const std::vector<walkthrough::Cause> &causes,
                               QStringList &lines)
    {
        const QString tag = u'<' + QString::fromUtf16(c.tag) + u'>';
        for (const walkthrough::Cause &cause : causes) {
            if (!cause.line.contains(tag, Qt::CaseInsensitive))
                continue;
            for (const core::RowChange &change : cause.onAdventure) {
                const QString column = QString::fromUtf16(c.column);
                if (change.table.compare(QString::fromUtf16(c.table), Qt::CaseInsensitive) != 0
                    || change.key.value(QString::fromUtf16(c.number)).toInt() != c.key
                    || change.before.value(column).toString() != text)
                    continue;
                text = change.after.value(column).toString();
                lines << cause.line;
            }
        }
        return text;
    }

    // `game` exported through `route` and read back: each tag as expected,
    // and the read-back plays as the game but where the report says why.
    static void throughRoute(const QString &game, const Route &route)
    {
        SCOPED_TRACE(route.code.toStdString());
        const QString folder = tempPath(QFileInfo(game).baseName() + route.code);
        QDir().mkpath(folder);
        const ide::FileResult opened = ide::OpenAdventure(game);
        ASSERT_TRUE(opened.ok) << opened.error.toStdString();
        test::RecordingReporter w;
        QString findings;
        const ide::RunOutcome out =
            ide::ExportIt(route.code, folder + u"/game"_s + route.suffix, w, [&findings](const QString &f) {
                ide::ReadAdventureSettings();
                const auto [ok, text] = test::VerifierText(f);
                findings = text;
                return ok;
            });
        ASSERT_TRUE(out.done) << out.message.toStdString() << findings.toStdString() << w.status.toStdString();
        core::CloseDatabase();
        const QString back = folder + u"/game.tqx"_s;
        test::RecordingReporter i;
        const ide::RunOutcome in = ide::ImportIt(route.readAs, folder + u"/game"_s + route.suffix, back, i);
        ASSERT_TRUE(in.done) << in.message.toStdString() << i.status.toStdString();
        core::CloseDatabase();
        for (const TagCase &c : kCases) {
            const QString tag = QString::fromUtf16(c.tag);
            SCOPED_TRACE((QString::fromUtf16(c.table) + u' ' + QString::number(c.key) + u" <"_s + tag + u'>')
                             .toStdString());
            const QString written = textOf(game, c), read = textOf(back, c);
            const bool same = TagsInCapitals(written) == TagsInCapitals(read);
            if (Expected(route, tag) == Comes::Back) {
                EXPECT_TRUE(same) << written.toStdString() << " read back as " << read.toStdString() << '\n'
                                  << w.status.toStdString();
                continue;
            }
            EXPECT_FALSE(same) << written.toStdString();
            QStringList lines;
            EXPECT_EQ(appliedText(written, c, out.causes, lines), read)
                << "no line of the report names the loss of <" << tag.toStdString() << "> so\n"
                << w.status.toStdString();
            for (const QString &line : std::as_const(lines))
                EXPECT_TRUE(w.status.contains(line)) << line.toStdString();
        }
        const QStringList commands{u"look"_s, u"read"_s, u"get lamp"_s, u"look"_s, u"read"_s};
        const test::PlayComparison played = test::ComparePlay(game, back, commands, out.causes, w.status);
        EXPECT_TRUE(played.failure.isEmpty()) << played.failure.toStdString();
    }
};

TEST_F(TagsThroughWriters, AnOrvGameKeepsOrNamesEachTag)
{
    const QString game = imported(u"PCORV"_s, u"tags.sce"_s, Source(false), u"orvtags.tqx"_s);
    for (const TagCase &c : kCases)
        ASSERT_EQ(TagsInCapitals(textOf(game, c)), TagsInCapitals(QString::fromUtf16(c.text)));
    drawn(game);
    for (const Route &route : {kProgramFile, kExtract, kPcOrv, kAce})
        throughRoute(game, route);
}

TEST_F(TagsThroughWriters, AnOrvixGameKeepsOrNamesEachTag)
{
    const QString game = imported(u"ACE"_s, u"tags.txt"_s, Source(true), u"orvixtags.tqx"_s);
    for (const TagCase &c : kCases)
        ASSERT_EQ(TagsInCapitals(textOf(game, c)), TagsInCapitals(QString::fromUtf16(c.text)));
    drawn(game);
    for (const Route &route : {kProgramFile, kExtract, kPcOrv, kAce})
        throughRoute(game, route);
}

} // namespace
