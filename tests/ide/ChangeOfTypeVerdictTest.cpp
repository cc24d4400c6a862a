// The verdicts on the turns of a Brenn game written to a format of the Orv
// rules: a change of type applied by converting the copy as the writer
// converts it, beside it each line applied as the read-back holds what it
// names.

#include "BrennListing.h"
#include "ReadBackVerdictFixture.h"

#include "core/Connection.h"
#include "formats/ExportReadBack.h"
#include "walkthrough/ExportPlay.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;
using test::ExplainingLine;
using test::QuotedLines;
using test::ReadBackVerdicts;

namespace {

// A Brenn game through both formats of the Orv rules: the turn of two
// sentences is explained by the change of type and its reason, the note
// that one sentence is played per input; INVENTORY typed whole, which the
// Orv rules read as INVEN and so move the player west, by lines that name
// INVE. No other line stands beside them but those of the rows the type
// applies (the conversion's, which converting the copy applies, and the
// messages the reading adds, without which the converted copy does not
// play). DROP ROPES, which no five-letter form finds, is the words of four
// letters' doing, not the entries' written for the Orv rules (DROP ROPE
// plays alike).
TEST_F(ReadBackVerdicts, AChangeOfTypeIsNamedWithTheRuleThatCoversTheTurn)
{
    const QString game = imported(u"UnBrenn"_s, u"cellar.unb"_s, test::CellarListing(), u"cellar.tqx"_s);
    drawn(game);
    // Each in a walkthrough of its own: the first moves the player on the
    // read-back, which parts the games.
    ASSERT_NO_FATAL_FAILURE(record(game, "DROP ROPE. DROP SACKS\n", u"drop"_s));
    ASSERT_NO_FATAL_FAILURE(record(game, "inventory WEST\n", u"west"_s));
    ASSERT_NO_FATAL_FAILURE(record(game, "GET ROPE\nDROP ROPES\n", u"ropes"_s));
    for (const auto &[format, file] : {std::pair{u"PCORV"_s, u"cellar.sce"_s}, std::pair{u"UnOrv"_s, u"cellar.orx"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const Exported out = exported(game, format, file);
        const auto verdictOn = [&out](const QString &input) {
            const QString head = u"(> "_s + input + u"): "_s;
            for (const QString &line : out.status.split(u"\r\n"_s))
                if (const qsizetype at = line.indexOf(head); line.startsWith(u"    turn "_s) && at > 0)
                    return line.mid(at + head.size());
            return QString();
        };
        const QString sentences = verdictOn(u"DROP ROPE. DROP SACKS"_s), inventory = verdictOn(u"inventory WEST"_s);
        EXPECT_TRUE(sentences.contains(u"\"one sentence is played per input"_s)) << out.status.toStdString();
        // Beside the type, the lines of the rows it applies besides.
        const auto typesRows = [](const QString &line) {
            return line.contains(u"adventure type Brenn as ORV"_s) || line.contains(u"system messages the reading adds"_s)
                   || line.startsWith(u"  - "_s);
        };
        // SACKS is a form the read-back holds: the words of four letters
        // are no reason of this turn.
        for (const QString &line : QuotedLines(sentences, out.status))
            EXPECT_TRUE(typesRows(line) || line.contains(u"one sentence is played"_s))
                << line.toStdString() << "\n" << out.status.toStdString();
        EXPECT_TRUE(inventory.contains(QRegularExpression(u"\\bINVE\\b"_s))) << out.status.toStdString();
        const QStringList lines = QuotedLines(inventory, out.status);
        EXPECT_FALSE(lines.isEmpty()) << out.status.toStdString();
        for (const QString &line : lines)
            EXPECT_TRUE(typesRows(line) || line.contains(QRegularExpression(u"\\bINVE\\b"_s)))
                << line.toStdString() << "\n" << out.status.toStdString();
        // Of the conversion's lines, only those the turn needs: not the
        // whole section the change of type applies.
        const QStringList all = out.status.split(u"\r\n"_s);
        const qsizetype from = all.indexOf(
            u"The game is written to play under the Orv rules as it did under the Brenn rules:"_s);
        ASSERT_GE(from, 0) << out.status.toStdString();
        qsizetype section = 0;
        while (from + 1 + section < all.size() && all.at(from + 1 + section).startsWith(u"  - "_s))
            ++section;
        const auto conversionLines = [](const QStringList &quoted) {
            return std::count_if(quoted.begin(), quoted.end(), [](const QString &l) { return l.startsWith(u"  - "_s); });
        };
        EXPECT_LT(conversionLines(lines), std::max<qsizetype>(section, 2)) << inventory.toStdString();
        // DROP ROPE plays alike; ROPES, which no form finds, is the words
        // of four letters' doing, not the entries written as calls.
        const QString ropes = verdictOn(u"DROP ROPES"_s);
        EXPECT_TRUE(ropes.contains(u"words of four letters"_s) && ropes.contains(QRegularExpression(u"\\bROPE\\b"_s)))
            << ropes.toStdString() << "\n" << out.status.toStdString();
        EXPECT_FALSE(ropes.contains(u"process entries"_s)) << ropes.toStdString();
        EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    }
}

// A Brenn game (its print width 35, as a listing's import sets it, which no
// format of the Orv rules carries) with a long crypt below its hall. Two
// sentences typed there: the Brenn game plays the first alone, the
// read-back both. Each such turn is explained by the change of type, its
// reason the note that one sentence is played per input, beside the lines
// of the conversion the turn needs, in every format alike.
// `dark`: the way down sets the darkness flag, and the game's system
// messages are those the import adds.
QByteArray CryptListing(bool dark = false)
{
    test::Listing l;
    test::Entries response;
    if (dark)
        response.add(u"DOWN"_s, u"_"_s, {u"AT 0"_s, u"SET 0"_s, u"GOTO 1"_s, u"DESC"_s});
    else
        response.add(u"DOWN"_s, u"_"_s, {u"AT 0"_s, u"GOTO 1"_s, u"DESC"_s});
    response.add(u"LOOK"_s, u"_"_s, {u"DESC"_s});
    response.add(u"I"_s, u"_"_s, {u"INVEN"_s});
    response.add(u"WAIT"_s, u"_"_s, {u"MESSAGE 0"_s, u"DONE"_s});
    response.add(u"SCOR"_s, u"_"_s, {u"SCORE"_s, u"DONE"_s});
    l.response = response.text;
    l.parts.systemMessages = !dark; // dark: the messages the import adds
    l.objects = {u"A bell."_s};
    l.nouns = {u"BELL"_s};
    l.starts = {0};
    QString crypt = u"The crypt."_s;
    for (int i = 0; i < 24; ++i)
        crypt += u" Niche "_s + QString::number(i + 1) + u" holds a stone coffin, its lid carved with a knight."_s;
    l.locations = {u"A hall. Steps lead down into the dark."_s, crypt};
    l.connections = {u""_s, u"UP   to 0"_s};
    l.messages = {u"Time passes."_s};
    l.words = {{u"UP"_s, 10}, {u"DOWN"_s, 11}, {u"WAIT"_s, 20}, {u"SCOR"_s, 21}, {u"LOOK"_s, 22}, {u"I"_s, 23}, {u"BELL"_s, 50}};
    return l.text();
}

TEST_F(ReadBackVerdicts, TwoSentencesAreExplainedByTheRuleInEveryFormat)
{
    const QString game = imported(u"UnBrenn"_s, u"crypt.unb"_s, CryptListing(), u"crypt.tqx"_s);
    drawn(game);
    ASSERT_NO_FATAL_FAILURE(record(game, "DOWN\nWAIT. SCOR\nWAIT. LOOK\nSCOR. LOOK\n"));
    for (const auto &[format, file] : {std::pair{u"PCORV"_s, u"crypt.sce"_s}, std::pair{u"ACE"_s, u"crypt.txt"_s},
                                       std::pair{u"UnOrv"_s, u"crypt.orx"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const Exported out = exported(game, format, file);
        for (const int turn : {2, 3, 4}) {
            const QString verdict = out.verdicts.value(turn);
            if (verdict.isEmpty())
                continue; // answered alike in this format
            EXPECT_TRUE(verdict.startsWith(u"explained by "_s)) << turn << ": " << out.status.toStdString();
            EXPECT_TRUE(verdict.contains(u"\"one sentence is played per input"_s)) << verdict.toStdString();
        }
        EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    }
}

// The crypt dark (flag 0 set on the way down, no light there), the
// game's print width 35, its score said in a line whose "100" ends at the
// 80th column. The Brenn game plays the first sentence alone and shows
// its screen in the letters of its character set; the read-back of a PC
// Orv source, of no character set and 80 columns, plays both and breaks
// the line between "100" and the full stop. The converted copy alone plays
// both without that break, the settings not carried alone play one
// sentence: only the two together, the note that one sentence is played
// per input their reason, give the read-back's answer. The settings line
// names all its settings as one row of the adventure's: each is applied.
TEST_F(ReadBackVerdicts, TwoSentencesInTheDarkAreExplainedByTheRuleAndTheWidth)
{
    const QString game = imported(u"UnBrenn"_s, u"dark.unb"_s, CryptListing(true), u"dark.tqx"_s);
    ASSERT_TRUE(ide::OpenAdventure(game).ok);
    ASSERT_EQ(core::AdventureConnection().execute(
                  u"UPDATE SystemMessages SET smsgmsg = ? WHERE smsgnum = 21"_s,
                  {u"Groping in the dark of the crypt, you reckon that your score now is&sp;"_s}),
              1);
    core::CloseDatabase();
    drawn(game);
    const QStringList inputs{u"WAIT. SCOR"_s, u"SCOR. WAIT"_s, u"I. SCOR"_s};
    for (qsizetype i = 0; i < inputs.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(
            record(game, "DOWN\n" + inputs.at(i).toLatin1() + "\n", u"dark"_s + QString::number(i)));
    for (const auto &[format, file] : {std::pair{u"PCORV"_s, u"dark.sce"_s}, std::pair{u"ACE"_s, u"dark.txt"_s},
                                       std::pair{u"UnOrv"_s, u"dark.orx"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const Exported out = exported(game, format, file);
        for (const QString &input : inputs) {
            const QString head = u"(> "_s + input + u"): "_s;
            QString verdict;
            for (const QString &line : out.status.split(u"\r\n"_s))
                if (const qsizetype at = line.indexOf(head); line.startsWith(u"    turn "_s) && at > 0)
                    verdict = line.mid(at + head.size());
            ASSERT_FALSE(verdict.isEmpty()) << input.toStdString() << ": " << out.status.toStdString();
            EXPECT_TRUE(verdict.startsWith(u"explained by "_s)) << verdict.toStdString();
            EXPECT_TRUE(verdict.contains(u"\"one sentence is played per input"_s)) << verdict.toStdString();
            // The extract carries the character set: the note alone.
            if (format != u"UnOrv"_s)
                EXPECT_TRUE(verdict.contains(u"settings are not carried by "_s)
                            && verdict.contains(u"print width 35 as 80"_s))
                    << verdict.toStdString();
        }
        EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    }
}

// A new Orvix adventure (its UNDO and AGAIN entries deleted, as the PC Orv
// source needs) through the PC Orv source: SCRIPT ON finds SCRIP, a word the
// reading adds, and is explained by that line, not by the type alone, which
// applied to the adventure answers as the adventure does.
TEST_F(ReadBackVerdicts, ANewOrvixGamesScriptIsExplainedByTheWordsTheReadingAdds)
{
    const QString game = create(u"Orvix"_s, u"new.tqx"_s);
    core::AdventureConnection().execute(u"DELETE FROM ProcessTables WHERE upper(w1) IN ('UNDO', 'AGAIN')"_s);
    core::CloseDatabase();
    ASSERT_NO_FATAL_FAILURE(record(game, "SCRIPT ON\n"));
    const Exported out = exported(game, u"PCORV"_s, u"new.sce"_s);
    const QString script = out.verdicts.value(1);
    EXPECT_NE(script, u"explained by \"1 settings change: adventure type Orvix as ORV\""_s) << out.status.toStdString();
    EXPECT_TRUE(script.isEmpty() || script.contains(u"SCRIP"_s)) << out.status.toStdString();
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
}

} // namespace

namespace {

// A Brenn mill up north-east of a yard: HELP, a verb of the game, calls for
// help; LAMP, a noun of the game, lights nothing. No word of the game is
// known to the player but these and the ways; the messages of a sentence
// not understood and of a way that cannot be gone are the same, so that a
// word lost and a way not taken answer alike.
QByteArray MillWithHelp()
{
    test::Listing l;
    test::Entries response;
    response.add(u"HELP"_s, u"_"_s, {u"MESSAGE 0"_s, u"DONE"_s});
    response.add(u"GET"_s, u"LAMP"_s, {u"PRESENT 0"_s, u"GET 0"_s, u"OK"_s});
    l.response = response.text;
    l.objects = {u"A brass lamp."_s};
    l.nouns = {u"LAMP"_s};
    l.starts = {0};
    l.locations = {u"A yard."_s, u"The mill."_s};
    l.connections = {u"NE   to 1"_s, u"SW   to 0"_s};
    l.messages = {u"Nobody hears you."_s, u"You shout."_s};
    l.words = {{u"NE"_s, 6}, {u"SW"_s, 9}, {u"GET"_s, 20}, {u"HELP"_s, 21}, {u"LAMP"_s, 50}};
    return l.text();
}

class MillVerdicts : public ReadBackVerdicts
{
protected:
    static QString mill()
    {
        const QString game = imported(u"UnBrenn"_s, u"mill.unb"_s, MillWithHelp(), u"mill.tqx"_s);
        EXPECT_TRUE(ide::OpenAdventure(game).ok);
        core::AdventureConnection().execute(
            u"UPDATE SystemMessages SET smsgmsg = 'I don''t understand that.' WHERE smsgnum IN (6, 7, 8)"_s);
        core::CloseDatabase();
        return game;
    }
};

// The read-back plays both sentences of HELP LAMP. NE and moves to the mill
// where the Brenn game plays the first alone. NE three turns later moves the
// adventure; the read-back, in the mill, cannot go that way. The line of
// the words not read back names NE as a noun, which the read-back holds as
// a verb (the conversion writes it so): applied as the read-back holds it,
// NE is a verb of the game, which moves it as before, so the line explains
// nothing (the noun taken away alone would answer "I don't understand
// that." by chance). The turn follows from the one the games parted at.
TEST_F(MillVerdicts, AWordHeldAsAVerbIsOneChangeAndATurnAfterThePartingFollowsFromIt)
{
    const QString game = mill();
    ASSERT_NO_FATAL_FAILURE(record(game, "HELP LAMP. NE\nHELP\nHELP LAMP\nNE\n"));
    const Exported out = exported(game, u"PCORV"_s, u"mill.sce"_s);
    ASSERT_TRUE(out.status.contains(u"words not read back: "_s) && out.status.contains(u"NE (noun 6)"_s)
                && out.status.contains(u"NE (verb 6)"_s))
        << out.status.toStdString();
    EXPECT_TRUE(out.verdicts.value(1).startsWith(u"explained by"_s)) << out.status.toStdString();
    EXPECT_EQ(out.verdicts.value(4), u"follows from turn 1"_s) << out.status.toStdString();
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
}

// LAMP HELP: the Brenn game takes LAMP as its verb and cannot do that; the
// read-back, which keeps LAMP a noun and holds HELP as a verb, calls for
// help. The change of type is applied by converting the copy as the writer
// converts it, which applies every line of the conversion, and the copy
// plays only with the messages the reading adds: the verdict quotes them,
// the kept noun LAMP as the reason, and of the conversion's lines only
// those the turn needs: HELP written as a verb, without which the converted
// copy does not call for help; not the input mark written empty.
TEST_F(MillVerdicts, AChangeOfTypeQuotesOnlyTheConversionLinesItsTurnNeeds)
{
    const QString game = mill();
    ASSERT_NO_FATAL_FAILURE(record(game, "LAMP HELP\n"));
    const Exported out = exported(game, u"PCORV"_s, u"mill.sce"_s);
    const QString verdict = out.verdicts.value(1);
    const QStringList quoted = QuotedLines(verdict, out.status);
    const auto quotes = [&quoted](const QString &part) {
        return std::any_of(quoted.begin(), quoted.end(), [&part](const QString &line) { return line.contains(part); });
    };
    EXPECT_TRUE(quotes(u"adventure type Brenn as ORV"_s)) << verdict.toStdString();
    EXPECT_TRUE(quotes(u"system messages the reading adds"_s)) << verdict.toStdString();
    EXPECT_TRUE(quotes(u"kept as nouns"_s) && verdict.contains(QRegularExpression(u"\\bLAMP\\b"_s)))
        << verdict.toStdString();
    EXPECT_TRUE(quotes(u"- written as verbs"_s) && verdict.contains(QRegularExpression(u"\\bHELP\\b"_s)))
        << verdict.toStdString();
    EXPECT_FALSE(quotes(u"system message(s) 33, 34"_s)) << verdict.toStdString();
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
}

// A writer that changes an entry no line of its report names (HELP's
// message read back as another): the converted copy calls for help as the
// adventure does, so the change of type explains nothing of the turn, which
// is unexplained however the read-back's entries would play.
TEST_F(MillVerdicts, AnEntryNoLineNamesLeavesTheTurnUnexplained)
{
    const QString game = mill();
    ASSERT_NO_FATAL_FAILURE(record(game, "HELP\n"));
    const Exported out = exported(game, u"PCORV"_s, u"mill.sce"_s);
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    const QString back = importedBack(u"mill.sce"_s, u"millback.tqx"_s);
    ASSERT_FALSE(back.isEmpty());
    core::Connection &db = core::AdventureConnection();
    const QVariant message = db.scalar(u"SELECT canum FROM CondActs WHERE upper(caname) = 'MESSAGE'"_s);
    const QVariant done = db.scalar(u"SELECT canum FROM CondActs WHERE upper(caname) = 'DONE'"_s);
    ASSERT_EQ(db.execute(u"UPDATE ProcessTables SET CondActs = 'MESSAGE 1 DONE', numericcondacts = ? "_s
                         u"WHERE upper(w1) = 'HELP'"_s,
                         {message.toString() + u" 1 "_s + done.toString()}),
              1);
    core::CloseDatabase();
    const walkthrough::ExportPlay played = walkthrough::JudgeWalkthroughsOnReadBack(game, back, out.outcome.causes);
    const QString lines = played.lines.join(u'\n');
    EXPECT_EQ(played.unexplained, 1) << lines.toStdString();
    EXPECT_TRUE(lines.contains(u"turn 1 (> HELP): unexplained: the adventure answers \"Nobody hears you."_s))
        << lines.toStdString();
}

} // namespace

namespace {

// The copy of a Brenn game converted as the writer converts it is what a
// faithful file reads back as: against the read-back of its own export it
// differs only where the format does not carry a setting, a picture or a
// glyph, where the writer leaves a text out (its own line names it), where
// the format spells an entry's word otherwise, and where the reading adds
// what no file of the format holds (its own words and their entries, the
// system messages of its type, the names of the processes). Anything else
// is a difference the proof would take for the writer's.
class ConvertedCopy : public ReadBackVerdicts
{
protected:
    // The differences between `game` converted for `format` and its export's
    // read-back that a faithful file does not give, as the report's lines
    // would name them.
    static QStringList differences(const QString &game, const QString &format, const QString &file)
    {
        const Exported written = exported(game, format, file);
        const auto rules = std::find_if(written.outcome.causes.begin(), written.outcome.causes.end(),
                                        [](const walkthrough::Cause &c) { return c.conversion != nullptr; });
        EXPECT_NE(rules, written.outcome.causes.end()) << written.status.toStdString();
        if (rules == written.outcome.causes.end())
            return {u"no change of type"_s};
        test::RecordingReporter r;
        const QString back = tempPath(u"games/back"_s + format + u".tqx"_s);
        EXPECT_TRUE(ide::ImportIt(format == u"ACE"_s ? u"PCORV"_s : format, tempPath(u"out/"_s + file), back, r).done)
            << r.status.toStdString();
        core::CloseDatabase();
        // A copy keeps its file's name in a folder of its own: its key is
        // the one its name gives.
        const QString folder = tempPath(u"games/converted"_s + format);
        QDir().mkpath(folder);
        const QString copy = folder + u'/' + QFileInfo(game).fileName();
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(game, copy));
        core::Connection own, converted, read;
        EXPECT_EQ(own.open(game, core::DerivedPassword(game)), core::Connection::OpenStatus::Ok);
        EXPECT_EQ(converted.open(copy, core::DerivedPassword(copy)), core::Connection::OpenStatus::Ok);
        EXPECT_EQ(read.open(back, core::DerivedPassword(back)), core::Connection::OpenStatus::Ok);
        QString error;
        EXPECT_TRUE(rules->conversion->convert(converted, &error)) << error.toStdString();
        QSet<QString> words; // the game's own, as it spells them
        for (const auto &row : own.query(u"SELECT upper(Word) FROM Vocabulary"_s).rows)
            words.insert(row[0].toString());
        const formats::AdventureDifferences found =
            formats::CompareAdventures(converted, read, formats::ReadBackScope(format, converted));
        QSet<QString> respelled; // the entries' words the format spells otherwise
        for (const formats::DifferenceGroup &g : found.groups())
            if (g.kind == u"entry words read back otherwise"_s)
                for (const QString &item : g.items)
                    respelled.insert(item.section(u' ', 0, 0));
        QStringList out;
        for (const formats::DifferenceGroup &g : found.groups())
            if (!Faithful(g, words, respelled, written.status))
                out << formats::GroupLine(g);
        return out;
    }

    static bool Faithful(const formats::DifferenceGroup &g, const QSet<QString> &words, const QSet<QString> &respelled,
                         const QString &status)
    {
        if (g.notCarried || g.kind == u"system messages the reading adds"_s
            || g.kind == u"process tables the reading adds"_s || g.kind == u"entry words read back otherwise"_s)
            return true;
        const auto all = [&g](const auto &fits) { return std::all_of(g.items.begin(), g.items.end(), fits); };
        // A text the writer's own line leaves out.
        if (g.kind == u"texts read back changed"_s) {
            const QStringList lines = status.split(u"\r\n"_s);
            return all([&lines](const QString &item) {
                return std::any_of(lines.begin(), lines.end(), [&item](const QString &line) {
                    return line.contains(u"left out"_s) && line.contains(item + u" ("_s);
                });
            });
        }
        // The reading's own words, and its entries of them; an entry whose
        // word the format spells otherwise.
        if (g.kind == u"words the reading adds"_s || g.kind == u"words not read back"_s)
            return all([&words](const QString &item) { return !words.contains(item.section(u' ', 0, 0)); });
        if (g.kind == u"process entries the reading adds"_s || g.kind == u"process entries not read back"_s)
            return all([&](const QString &item) {
                const QStringList entry = item.section(u": "_s, 1).split(u' ', Qt::SkipEmptyParts);
                return std::any_of(entry.begin(), entry.end(), [&](const QString &w) {
                    return respelled.contains(w) || (w != u"*"_s && w != u"_"_s && !words.contains(w));
                });
            });
        return false;
    }
};

TEST_F(ConvertedCopy, IsWhatAFaithfulFileReadsBackAs)
{
    const QString cellar = imported(u"UnBrenn"_s, u"cellar.unb"_s, test::CellarListing(), u"cellar.tqx"_s);
    const QString mill = imported(u"UnBrenn"_s, u"mill.unb"_s, MillWithHelp(), u"mill.tqx"_s);
    const QString starter = create(u"Brenn"_s, u"starter.tqx"_s);
    core::CloseDatabase();
    for (const QString &game : {cellar, mill, starter})
        for (const auto &[format, file] : {std::pair{u"PCORV"_s, u"game.sce"_s}, std::pair{u"UnOrv"_s, u"game.orx"_s},
                                           std::pair{u"ACE"_s, u"game.txt"_s}}) {
            SCOPED_TRACE((QFileInfo(game).fileName() + u" through "_s + format).toStdString());
            EXPECT_EQ(differences(game, format, file).join(u'\n').toStdString(), std::string());
        }
}

} // namespace
