// The breaks of a Brenn game's texts through the formats of the Orv rules:
// only those the 32-column layout of a 0.8.2 listing's import made are
// joined; a game typed in the program, a listing of another version, a
// print comma's new line and a text edited after import keep every break
// the author wrote, and the export's report lists what the file holds.

#include "BrennListing.h"
#include "GeneratedPlay.h"

#include "editors/EntryRow.h"

#include <QRegularExpression>

#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::BrennRulesPlay;
using orvix::test::StoredText;
using orvix::test::Typed;

namespace {

const QString Welcome = u"Welcome to my little Brenn game!"_s; // 32 characters

// The items of the report's line that begins with `start`, those of `kind`
// ("Message ") alone.
QStringList Listed(const QString &report, const QString &start, const QString &kind = u"Message "_s)
{
    QStringList out;
    const qsizetype at = report.indexOf(start);
    if (at < 0)
        return out;
    const QString line = report.mid(at + start.size()).section(u"\r\n"_s, 0, 0).section(u'\n', 0, 0);
    for (const QString &item : line.split(u", "_s))
        if (item.startsWith(kind))
            out << item;
    return out;
}
const QString JoinedLine = u"joined again (texts): "_s;
const QString KeptLine = u"kept (texts with breaks): "_s;

// The formats of the Orv rules, each with its file and the reader of it.
const std::tuple<QString, QString, QString> OrvFormats[] = {
    {u"UnOrv"_s, u".orx"_s, QString()}, {u"PCORV"_s, u".sce"_s, QString()}, {u"ACE"_s, u".txt"_s, u"PCORV"_s}};

// The message texts of the open adventure, breaks as "|", by number.
QStringList MessageTexts()
{
    QStringList out;
    for (const auto &r : core::AdventureConnection().query(u"SELECT msgnum FROM Messages ORDER BY msgnum"_s).rows)
        out << StoredText(u"SELECT msgmsg FROM Messages WHERE msgnum = "_s + r[0].toString());
    return out;
}

// The texts as lines, for a comparison of their breaks and words: what a
// ";" begins on its line is held to each format's own rule for the
// character (tested with the formats), and a tag's letter case is none of
// the text's.
std::string Lines(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts) {
        QStringList lines = text.split(u'|');
        for (QString &line : lines)
            line = line.section(u';', 0, 0).replace(u"<tab>"_s, u"<TAB>"_s);
        out << lines.join(u'|');
    }
    return out.join(u'\n').toStdString();
}

// The messages a writer left out, each holding a character its format
// cannot hold, as the report names them ("Message 0").
QStringList LeftOut(const QString &report)
{
    QStringList out;
    const qsizetype at = report.indexOf(u"text(s) left out"_s);
    if (at < 0)
        return out;
    const QString line = report.mid(at).section(u'\n', 0, 0);
    for (const QString &item : line.section(u"): "_s, 1).split(u", "_s))
        if (item.startsWith(u"Message "_s))
            out << item.section(u' ', 0, 1);
    return out;
}

// What the report says of the messages against what the read-back holds:
// a message is listed as kept exactly when its text there holds a break,
// and as joined exactly when a break of it went.
void ExpectReportIsFile(const QString &report, const QStringList &stored, const QStringList &readBack)
{
    ASSERT_EQ(stored.size(), readBack.size());
    const QStringList kept = Listed(report, KeptLine), joined = Listed(report, JoinedLine);
    const QStringList leftOut = LeftOut(report);
    for (qsizetype n = 0; n < stored.size(); ++n) {
        const QString item = u"Message "_s + QString::number(n);
        if (leftOut.contains(item)) {
            // Named as left out, and only so: the file holds nothing of it to
            // keep or join, and no other line lists it.
            EXPECT_TRUE(readBack.at(n).isEmpty()) << item.toStdString();
            const QRegularExpression named(u"(?<!System )\\b"_s + item + u"\\b"_s);
            for (const QString &line : report.split(u"\r\n"_s))
                EXPECT_FALSE(!line.contains(u"text(s) left out"_s) && line.contains(named))
                    << item.toStdString() << " in: " << line.toStdString();
            continue;
        }
        EXPECT_EQ(kept.contains(item), readBack.at(n).contains(u'|')) << item.toStdString() << "\n"
                                                                      << report.toStdString();
        EXPECT_EQ(joined.contains(item), stored.at(n).count(u'|') > readBack.at(n).count(u'|'))
            << item.toStdString() << "\n" << report.toStdString();
    }
}

// A Brenn game typed in the program: message 0 a line of exactly 32
// characters, a break, more lines, and "Examine" spelled only after a
// break. Through the extract, PC Orv, ACE and the program's own file every
// break stays where the author typed it, the report lists message 0 as kept
// and joins nothing, and EXAMINE CHEST finds its five-letter form.
TEST_F(BrennRulesPlay, AGameTypedInTheEditorKeepsEveryBreakAndPlaysWholeWords)
{
    const QString game = create(u"Brenn"_s, u"typed.tqx"_s);
    {
        // As the Messages editor stores what the author typed in its box.
        editors::EntryRow row;
        row.open(u"messages"_s, u"msgnum"_s, 0);
        ASSERT_TRUE(editors::StoreEntry(row, true, [&] {
            row.setText(u"msgmsg"_s, Welcome + u"\r\nwhich I typed in the editor.\r\nExamine the chest, then GET it."_s);
        }));
        core::CloseDatabase();
    }
    const QString written = Welcome + u"|which I typed in the editor.|Examine the chest, then GET it."_s;
    const QStringList commands{u"help"_s, u"north"_s, u"examine chest"_s, u"get notebook"_s, u"examine chest"_s};
    std::vector<std::tuple<QString, QString, QString>> formats(std::begin(OrvFormats), std::end(OrvFormats));
    formats.emplace_back(u"Orvix"_s, u".ext"_s, QString());
    for (const auto &[format, extension, readAs] : formats) {
        SCOPED_TRACE(format.toStdString());
        const ReadBack back = readBack(game, format, u"typed"_s + extension, readAs);
        ASSERT_TRUE(ide::OpenAdventure(back.path).ok);
        EXPECT_EQ(StoredText(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).trimmed(), written);
        core::CloseDatabase();
        if (format != u"Orvix"_s) {
            EXPECT_TRUE(Listed(back.report, KeptLine).contains(u"Message 0"_s)) << back.report.toStdString();
            EXPECT_FALSE(back.report.contains(JoinedLine)) << back.report.toStdString();
            EXPECT_TRUE(back.report.contains(u"EXAMI (EXAM)"_s)) << back.report.toStdString();
        }
        const test::PlayComparison compared = test::ComparePlay(game, back.path, commands, back.causes, back.report);
        EXPECT_TRUE(compared.failure.isEmpty()) << compared.failure.toStdString();
        const walkthrough::ReplayOutcome played = walkthrough::Replay(Typed(commands), back.path);
        ASSERT_TRUE(played.error.isEmpty()) << played.error.toStdString();
        ASSERT_EQ(played.turns.size(), size_t(commands.size() + 1));
        EXPECT_TRUE(played.turns.at(1).present.contains(u"Brenn game!\nwhich I typed"_s))
            << played.turns.at(1).present.toStdString();
        EXPECT_TRUE(played.turns.at(3).present.contains(u"A small notebook lies in the chest."_s))
            << played.turns.at(3).present.toStdString();
        EXPECT_TRUE(played.turns.at(5).present.contains(u"The chest is empty."_s))
            << played.turns.at(5).present.toStdString();
    }
}

// A listing of the texts the author laid out in lines of their own, one a
// line of 32 characters ended by <BR>, one a print comma right after a full
// line, one with a ";", under the first line `version` names.
QByteArray BreaksListing(const QString &version)
{
    test::Listing l;
    test::Entries response;
    for (const auto &[word, message] : {std::pair{u"HELP"_s, 0}, std::pair{u"LIGH"_s, 1}, std::pair{u"COMM"_s, 2}})
        response.add(word, u"_"_s, {u"MESSAGE "_s + QString::number(message), u"DONE"_s});
    l.response = response.text;
    l.objects = {u"A lamp."_s};
    l.nouns = {u"LAMP"_s};
    l.starts = {0};
    l.locations = {u"A cloakroom."_s};
    l.connections = {QString()};
    l.messages = {Welcome + u"\r\n      which I wrote; in a listing.<BR>Bye."_s,
                  u"You strike a match and the lantern flares into life."_s,
                  u"This line is 32 characters long.<,>comma word."_s};
    l.words = {{u"HELP"_s, 20}, {u"LIGH"_s, 21}, {u"COMM"_s, 22}, {u"LAMP"_s, 50}};
    QByteArray text = l.text();
    return text.replace("UnBrenn 0.8.2", "UnBrenn " + version.toLatin1());
}

// Listings of 0.8.2, laid out, and of 0.8.3, not: through the extract, PC
// Orv and ACE the read-back holds each message with the breaks the author
// wrote, no line lost at the ";", and the report's lists are what the file
// holds; the 0.8.2 game read back from the program's own file joins the same.
TEST_F(BrennRulesPlay, AListingJoinsOnlyTheBreaksItsLayoutMade)
{
    const QString lines = Welcome + u"|which I wrote; in a listing.|Bye."_s;
    const QString lantern = u"You strike a match and the lantern flares into life."_s;
    // No format of the Orv rules holds the print comma: a blank parts its words.
    for (const auto &[version, comma] : {std::pair{u"0.8.2"_s, u"This line is 32 characters long.|comma word."_s},
                                         std::pair{u"0.8.3"_s, u"This line is 32 characters long. comma word."_s}}) {
        SCOPED_TRACE(version.toStdString());
        const QString game = imported(BreaksListing(version), u"breaks"_s + version.right(1));
        ASSERT_TRUE(ide::OpenAdventure(game).ok);
        const QStringList stored = MessageTexts();
        core::CloseDatabase();
        const QStringList commands{u"help"_s, u"ligh"_s, u"comm"_s};
        for (const auto &[format, extension, readAs] : OrvFormats) {
            SCOPED_TRACE(format.toStdString());
            const ReadBack back = readBack(game, format, u"breaks"_s + extension, readAs);
            ASSERT_TRUE(ide::OpenAdventure(back.path).ok);
            const QStringList texts = MessageTexts();
            core::CloseDatabase();
            QStringList expected{lines, lantern, comma};
            for (const QString &item : LeftOut(back.report))
                expected[item.section(u' ', 1).toInt()].clear();
            EXPECT_EQ(Lines(texts), Lines(expected));
            ExpectReportIsFile(back.report, stored, texts);
            const test::PlayComparison compared = test::ComparePlay(game, back.path, commands, back.causes, back.report);
            EXPECT_TRUE(compared.failure.isEmpty()) << compared.failure.toStdString();
        }
        if (version != u"0.8.2"_s)
            continue;
        // The program's own file carries what the layout made.
        const ReadBack own = readBack(game, u"Orvix"_s, u"breaks.ext"_s);
        ASSERT_TRUE(ide::OpenAdventure(own.path).ok);
        EXPECT_EQ(MessageTexts().join(u'|').toStdString(), stored.join(u'|').toStdString());
        core::CloseDatabase();
        const QString copy = test::tempPath(u"games/breaksOwn.tqx"_s);
        ASSERT_TRUE(QFile::copy(own.path, copy));
        const ReadBack again = readBack(copy, u"PCORV"_s, u"again.sce"_s);
        // Message 0 holds a ";": the source leaves it out, and names it so alone.
        EXPECT_EQ(Listed(again.report, JoinedLine), (QStringList{u"Message 1"_s})) << again.report.toStdString();
        EXPECT_EQ(LeftOut(again.report), (QStringList{u"Message 0"_s})) << again.report.toStdString();
    }
}

// The print comma through the formats of the Orv rules, none of which holds
// it: a blank keeps apart the words it parted, the new line it began past
// column 16 stays, the report names each text, and the read-back plays as
// the report says; the program's own file keeps the tag.
TEST_F(BrennRulesPlay, APrintCommaLeavesItsWordsApartInEveryFormat)
{
    test::Listing l;
    test::Entries response;
    for (const auto &[word, message] : {std::pair{u"KEYS"_s, 0}, std::pair{u"UP"_s, 1}})
        response.add(word, u"_"_s, {u"MESSAGE "_s + QString::number(message), u"DONE"_s});
    l.response = response.text;
    l.objects = {u"A lamp."_s};
    l.nouns = {u"LAMP"_s};
    l.starts = {0};
    l.locations = {u"A cloakroom."_s};
    l.connections = {QString()};
    l.messages = {u"Keys<,>Lamp"_s, u"Up<,>Down<,>Left"_s};
    l.words = {{u"KEYS"_s, 20}, {u"UP"_s, 21}, {u"LAMP"_s, 50}};
    const QString game = imported(l.text(), u"comma"_s);
    ASSERT_TRUE(ide::OpenAdventure(game).ok);
    const QStringList stored = MessageTexts();
    core::CloseDatabase();
    ASSERT_EQ(stored, (QStringList{u"Keys<half>Lamp"_s, u"Up<half>Down|Left"_s}));
    const QStringList commands{u"keys"_s, u"up"_s};
    for (const auto &[format, extension, readAs] : OrvFormats) {
        SCOPED_TRACE(format.toStdString());
        const ReadBack back = readBack(game, format, u"comma"_s + extension, readAs);
        ASSERT_TRUE(ide::OpenAdventure(back.path).ok);
        EXPECT_EQ(MessageTexts(), (QStringList{u"Keys Lamp"_s, u"Up Down|Left"_s}));
        core::CloseDatabase();
        EXPECT_TRUE(back.report.contains(u"<half> tag (the print comma), a blank in its place"_s))
            << back.report.toStdString();
        const test::PlayComparison compared = test::ComparePlay(game, back.path, commands, back.causes, back.report);
        EXPECT_TRUE(compared.failure.isEmpty()) << compared.failure.toStdString();
        const walkthrough::ReplayOutcome played = walkthrough::Replay(Typed(commands), back.path);
        ASSERT_TRUE(played.error.isEmpty()) << played.error.toStdString();
        ASSERT_EQ(played.turns.size(), size_t(commands.size() + 1));
        EXPECT_TRUE(played.turns.at(1).present.contains(u"Keys Lamp"_s)) << played.turns.at(1).present.toStdString();
        EXPECT_TRUE(played.turns.at(2).present.contains(u"Up Down\nLeft"_s))
            << played.turns.at(2).present.toStdString();
    }
    const ReadBack own = readBack(game, u"Orvix"_s, u"comma.ext"_s);
    ASSERT_TRUE(ide::OpenAdventure(own.path).ok);
    EXPECT_EQ(MessageTexts(), stored);
    core::CloseDatabase();
}

// A text edited after import holds the author's breaks only: the break the
// layout made inside "lantern" stays once the author changed the text, in
// the file and in the report; an adventure imported before the program
// recorded its layout keeps every break, and the report says why.
TEST_F(BrennRulesPlay, ATextEditedAfterImportKeepsItsBreaks)
{
    const QString game = imported(BreaksListing(u"0.8.2"_s), u"edited"_s);
    ASSERT_TRUE(ide::OpenAdventure(game).ok);
    {
        editors::EntryRow row;
        row.open(u"messages"_s, u"msgnum"_s, 1);
        const QString shown = row.shownText(u"msgmsg"_s);
        ASSERT_TRUE(shown.contains(u"lante\r\nrn"_s)) << shown.toStdString();
        ASSERT_TRUE(editors::StoreEntry(row, true, [&] { row.setText(u"msgmsg"_s, shown + u" It burns."_s); }));
    }
    const QStringList stored = MessageTexts();
    core::CloseDatabase();
    ReadBack back = readBack(game, u"PCORV"_s, u"edited.sce"_s);
    ASSERT_TRUE(ide::OpenAdventure(back.path).ok);
    QStringList texts = MessageTexts();
    core::CloseDatabase();
    EXPECT_EQ(texts.value(1), u"You strike a match and the lante|rn flares into life. It burns."_s);
    ExpectReportIsFile(back.report, stored, texts);
    // The joined message 0 holds a ";": the source leaves it out, named so alone.
    EXPECT_TRUE(Listed(back.report, JoinedLine).isEmpty()) << back.report.toStdString();
    EXPECT_EQ(LeftOut(back.report), QStringList{u"Message 0"_s}) << back.report.toStdString();
    // The extract holds it, joined; the edited message 1 keeps its break.
    const ReadBack extract = readBack(game, u"UnOrv"_s, u"edited.orx"_s);
    EXPECT_EQ(Listed(extract.report, JoinedLine), QStringList{u"Message 0"_s}) << extract.report.toStdString();

    // The record gone, as in an adventure imported by an earlier program.
    ASSERT_TRUE(ide::OpenAdventure(game).ok);
    core::AdventureConnection().execute(u"DROP TABLE LaidOutBreaks"_s);
    core::CloseDatabase();
    back = readBack(game, u"PCORV"_s, u"unrecorded.sce"_s);
    ASSERT_TRUE(ide::OpenAdventure(back.path).ok);
    texts = MessageTexts();
    core::CloseDatabase();
    QStringList expected = stored;
    for (const QString &item : LeftOut(back.report))
        expected[item.section(u' ', 1).toInt()].clear();
    EXPECT_EQ(Lines(texts), Lines(expected));
    ExpectReportIsFile(back.report, stored, texts);
    EXPECT_TRUE(back.report.contains(u"before the program recorded which breaks"_s)) << back.report.toStdString();
}

} // namespace
