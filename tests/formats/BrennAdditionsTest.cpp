// What an import adds to a Brenn game of its own (the control words NORM,
// SCRI, GRAP, ON and OFF, and the entries that take them) changes nothing
// the game does, and it adds no other word. Under the Brenn rules a word is its number,
// whatever its type: an added word stands on a number no word of the game
// holds, so every sentence of the game's own words answers as before, and
// an export of the game to the Orv rules keeps the game's entries.

#include "ExtractFixture.h"

#include "support/PlayHarness.h"

#include "adventure/SystemNumbers.h"
#include "formats/OrvExtract.h"
#include "formats/PcSource.h"
#include "import/ImportBrennListing.h"
#include "import/ImportReporter.h"

#include <QRegularExpression>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// A listing written by hand whose verbs DROP, WEAR and LOOK stand on their
// usual numbers 21, 22 and 25, and which lacks the control words: the
// numbers an import handing out the first free noun numbers would give them.
// Its system messages and pictures are those of the import tests' listing.
QByteArray DressingListing()
{
    const QByteArray game =
        "Response [Event] table\r\n"
        "0000: GET  LAMP\r\n    :               PRESENT 0\r\n    :               GET 0\r\n    :               OK\r\n"
        "0001: DROP KEY\r\n    :               DROP 1\r\n    :               OK\r\n"
        "0002: DROP BOOK\r\n    :               DROP 2\r\n    :               MESSAGE 0\r\n"
        "    :               DONE\r\n"
        "0003: DROP CLOA\r\n    :               DROP 3\r\n    :               OK\r\n"
        "0004: WEAR BOOK\r\n    :               MESSAGE 1\r\n    :               DONE\r\n"
        "0005: WEAR CLOA\r\n    :               WEAR 3\r\n    :               OK\r\n"
        "0006: LOOK _\r\n    :               DESC\r\n"
        "0007: I    _\r\n    :               INVEN\r\n"
        "Process [Status] table\r\n"
        "0008: *    _\r\n    :               AT 0\r\n    :               PLUS 11 1\r\n"
        "There are 4 Objects.\r\n\r\n"
        "0000: Object 0\r\n      A brass lamp.\r\n0001: Object 1\r\n      A small key.\r\n"
        "0002: Object 2\r\n      A red book.\r\n0003: Object 3\r\n      A woollen cloak.\r\n"
        "There are 2 Locations.\r\n\r\n"
        "0000: Location 0\r\n      You are in a dark cave. A passage leads north.\r\n"
        "0001: Location 1\r\n      A narrow passage.\r\n"
        "There are 2 Messages.\r\n\r\n"
        "0000: Message 0\r\n      The book falls open.\r\n"
        "0001: Message 1\r\n      A book is not worn.\r\n"
        "0000: Connections from 0\r\n      N    to 1\r\n0001: Connections from 1\r\n      S    to 0\r\n"
        "0000: Word   2: N\r\n0000: Word   3: S\r\n0000: Word  20: GET\r\n0000: Word  21: DROP\r\n"
        "0000: Word  22: WEAR\r\n0000: Word  24: I\r\n0000: Word  25: LOOK\r\n0000: Word  40: LOAD\r\n"
        "0000: Word  50: LAMP\r\n0000: Word  51: KEY\r\n0000: Word  52: BOOK\r\n0000: Word  53: CLOA\r\n"
        "0000: Object   0 is initially in room 0.\r\n0001: Object   1 is initially carried.\r\n"
        "0002: Object   2 is initially carried.\r\n0003: Object   3 is initially carried.\r\n"
        "0000: Object   0 named LAMP\r\n0001: Object   1 named KEY\r\n0002: Object   2 named BOOK\r\n"
        "0003: Object   3 named CLOA\r\n";
    return BrennListingWith("Response [Event] table", "There are 23 System messages.", game);
}

const QString Dash(74, u'-');

// The same game as an extract of the decompiler's Brenn layout written by
// hand: the words' numbers in columns 6-8, their types after them.
QStringList DressingExtract()
{
    const auto word = [](const QString &w, int n, const QString &type) {
        return w.leftJustified(6, u' ') + QString::number(n).rightJustified(3, u' ') + u"  "_s + type;
    };
    const auto entry = [](const QString &w1, const QString &w2, const QStringList &condacts) {
        QStringList out{w1.leftJustified(6, u' ') + w2.leftJustified(11, u' ') + condacts.first()};
        for (qsizetype i = 1; i < condacts.size(); ++i)
            out << QString(17, u' ') + condacts.at(i);
        return out << QString();
    };
    QStringList l{u"Brenn Database : DRESSING.SNA"_s, u"Extracted by DiRodi for ORVS v2.1"_s, u"General data"_s,
                  u"Locations 2"_s, u"Objects 4"_s, u"Conveyable objects 4"_s, Dash, u"Vocabulary"_s, u"----------"_s};
    for (const auto &[w, n] : std::vector<std::pair<QString, int>>{
             {u"N"_s, 2}, {u"S"_s, 3}, {u"LAMP"_s, 50}, {u"KEY"_s, 51}, {u"BOOK"_s, 52}, {u"CLOA"_s, 53}})
        l << word(w, n, u"Noun"_s);
    for (const auto &[w, n] : std::vector<std::pair<QString, int>>{
             {u"GET"_s, 20}, {u"DROP"_s, 21}, {u"WEAR"_s, 22}, {u"I"_s, 24}, {u"LOOK"_s, 25}, {u"LOAD"_s, 40}})
        l << word(w, n, u"Verb"_s);
    l << word(u"_"_s, 255, u"RESERVED"_s) << Dash;
    l << u"MESSAGES"_s << u"Message   0"_s << u"The book falls open."_s << u""_s << u"Message   1"_s
      << u"A book is not worn."_s << u""_s << Dash;
    l << u"SYSTEM MESSAGES"_s << u"System Message   0"_s << u"It is too dark to see."_s << Dash;
    l << u"LOCATIONS"_s << u"Location   0"_s << u"You are in a dark cave. A passage leads north."_s << u""_s
      << u"Location   1"_s << u"A narrow passage."_s << Dash;
    l << u"CONNECTIONS"_s << u"Location   0:  N      1"_s << u""_s << u"Location   1:  S      0"_s << u""_s << Dash;
    l << u"OBJECT NAMES"_s;
    const QStringList names{u"A brass lamp."_s, u"A small key."_s, u"A red book."_s, u"A woollen cloak."_s};
    for (qsizetype i = 0; i < names.size(); ++i)
        l << u"Object   "_s + QString::number(i) << names.at(i) << u""_s;
    l << Dash << u"OBJECT WORDS"_s << u"Object   0    LAMP   50"_s << u"Object   1    KEY    51"_s
      << u"Object   2    BOOK   52"_s << u"Object   3    CLOA   53"_s << Dash;
    l << u"INITIALLY AT"_s << u"Object   0  0"_s << u"Object   1  C"_s << u"Object   2  C"_s << u"Object   3  C"_s
      << Dash;
    l << u"RESPONSE TABLE"_s << entry(u"GET"_s, u"LAMP"_s, {u"PRESENT 0"_s, u"GET 0"_s, u"OK"_s})
      << entry(u"DROP"_s, u"KEY"_s, {u"DROP 1"_s, u"OK"_s})
      << entry(u"DROP"_s, u"BOOK"_s, {u"DROP 2"_s, u"MESSAGE 0"_s, u"DONE"_s})
      << entry(u"DROP"_s, u"CLOA"_s, {u"DROP 3"_s, u"OK"_s}) << entry(u"WEAR"_s, u"BOOK"_s, {u"MESSAGE 1"_s, u"DONE"_s})
      << entry(u"WEAR"_s, u"CLOA"_s, {u"WEAR 3"_s, u"OK"_s}) << entry(u"LOOK"_s, u"_"_s, {u"DESC"_s})
      << entry(u"I"_s, u"_"_s, {u"INVEN"_s}) << Dash;
    l << u"PROCESS TABLE"_s << u"-------------"_s << entry(u"_"_s, u"_"_s, {u"AT 0"_s, u"PLUS 11 1"_s}) << Dash;
    l << u"GRAPHICS DATA"_s << u"-------------"_s << u"Location   0 graphics flags: Picture.   Ink=7 Paper=0 Bit6=0"_s
      << u"     FILL       003  004"_s << u"     END"_s << Dash;
    l << u"Charset 0"_s << u"static char udg_bits[] = {"_s;
    for (int i = 0; i < 21; ++i)
        l << u" 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08"_s + (i < 20 ? u","_s : u"};"_s);
    return l;
}

// The words of the game as its author wrote them (the extract holds "_" besides).
const QStringList AuthorWords{u"BOOK"_s, u"CLOA"_s, u"DROP"_s, u"GET"_s, u"I"_s,    u"KEY"_s,
                              u"LAMP"_s, u"LOAD"_s, u"LOOK"_s, u"N"_s,   u"S"_s,    u"WEAR"_s};

// The words of the listing, as a player types them.
const QStringList GameWords{u"N"_s,    u"S"_s,   u"GET"_s, u"DROP"_s, u"WEAR"_s, u"I"_s,
                            u"LOOK"_s, u"LOAD"_s, u"LAMP"_s, u"KEY"_s, u"BOOK"_s, u"CLOAK"_s};

// Every sentence of the game's own words: each word alone and every two.
QStringList GameSentences()
{
    QStringList out;
    for (const QString &first : GameWords) {
        out << first;
        for (const QString &second : GameWords)
            out << first + u' ' + second;
    }
    return out;
}

// The words the control entries of a Brenn game's import take, in the
// order either reader adds them.
const QStringList ControlWords{u"SCRI"_s, u"ON"_s, u"OFF"_s, u"GRAP"_s, u"NORM"_s};

// The words the status names as added.
QStringList NamedAdditions(const QString &status)
{
    static const QRegularExpression added(u"The word (\\S+?)(?: \\(\\d+\\))?, which [^\\r\\n]*?, was added as"_s);
    QStringList words;
    for (auto it = added.globalMatch(status); it.hasNext();)
        words << it.next().captured(1);
    return words;
}

// The texts of the open game's words in capitals, in order; with `once`,
// each text once.
QStringList WordTexts(bool once = false)
{
    QStringList texts;
    for (const auto &r : core::AdventureConnection()
                             .query(u"SELECT "_s + (once ? u"DISTINCT "_s : QString())
                                    + u"upper(Word) FROM Vocabulary ORDER BY 1"_s)
                             .rows)
        texts << r[0].toString();
    return texts;
}

class BrennAdditions : public ExtractTest
{
protected:
    // Imports `bytes` as a listing into games/`name`, which is then open.
    QString importListing(const QByteArray &bytes, const QString &name)
    {
        const QString file = writeFile(tempPath(u"src/"_s + name + u".unb"_s), bytes);
        const QString game = tempPath(u"games/"_s + name + u".tqx"_s);
        import::StatusLog log;
        import::ImportOptions options;
        options.showLoadedMessage = false;
        const auto result = import::ImportBrennListing(file, game, log, options);
        EXPECT_TRUE(result.ok()) << result.message.toStdString() << log.text.toStdString();
        status = log.text;
        return game;
    }

    // Imports `lines` as an extract into games/`name`, which is then open.
    QString importExtract(const QStringList &lines, const QString &name)
    {
        RecordingReporter read;
        const QString game = tempPath(u"games/"_s + name + u".tqx"_s);
        const auto result = formats::ImportOrvExtract(writeExtract(name + u".uno"_s, lines), game, read);
        EXPECT_TRUE(result.ok()) << result.message.toStdString() << read.status.toStdString();
        EXPECT_EQ(core::coreState().AdventureType, u"Brenn"_s);
        status = read.status;
        return game;
    }

    // The open game without what the import added: the game as its author
    // wrote it, where the control words are no words at all.
    static void removeAdditions()
    {
        exec(u"DELETE FROM ProcessTables WHERE w1 IN ('SCRI', 'GRAP') OR (w1 = 'LOAD' AND w2 = 'SCRI')"_s);
        exec(u"DELETE FROM Vocabulary WHERE Word IN ('GRAP', 'ON', 'OFF', 'NORM', 'SCRI')"_s);
    }

    // The answers of the game at `path` to `commands`, each without the
    // typed line the screen shows first.
    static QStringList answers(const QString &path, const QStringList &commands)
    {
        core::CloseDatabase();
        // The same dice for every game: the prompt the game draws falls alike.
        core::setRandomStart(1);
        PlayHarness harness;
        QString error;
        EXPECT_TRUE(harness.startFile(path, &error)) << error.toStdString();
        harness.output();
        QStringList out;
        for (const QString &command : commands) {
            QString answer = harness.type(command);
            out << answer.mid(answer.indexOf(u'\n') + 1);
        }
        harness.engine.abort();
        core::CloseDatabase();
        return out;
    }

    // Each answer without the prompt after it, which the game draws at
    // random and the Orv rules follow with an input mark.
    static QStringList withoutPrompts(QStringList answers)
    {
        for (QString &answer : answers) {
            while (answer.endsWith(u'\n') || answer.endsWith(u' '))
                answer.chop(1);
            answer.truncate(answer.lastIndexOf(u'\n') + 1);
        }
        return answers;
    }

    // The added words (all of them, the game having pictures) stand on
    // numbers no word of the game holds.
    static void expectFreeNumbers(const QStringList &added)
    {
        for (const QString &word : added) {
            const QVariant number = scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = ?"_s, {word});
            ASSERT_FALSE(number.isNull()) << word.toStdString();
            EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE vocnum = ?"_s, {number}).toInt(), 1)
                << word.toStdString() << " stands on " << number.toInt();
        }
    }

    // Plays the game at `game` and at `authored` (the same game without the
    // additions): every sentence of the game's words answers alike, and the
    // sentences a player types with the control words as the game's
    // refusal, LOOK OFF as LOOK, and none of them moves an object.
    static void expectPlaysAsWritten(const QString &game, const QString &authored)
    {
        const QStringList sentences = GameSentences();
        const QStringList played = answers(game, sentences), written = answers(authored, sentences);
        ASSERT_EQ(played.size(), written.size());
        for (qsizetype i = 0; i < sentences.size(); ++i)
            EXPECT_EQ(played.at(i).toStdString(), written.at(i).toStdString()) << sentences.at(i).toStdString();

        const QStringList typed{u"I"_s,       u"TURN CLOA"_s, u"TURN CLOAK"_s, u"ON KEY"_s, u"OFF BOOK"_s,
                                u"SCRI"_s,    u"NORM"_s,      u"LOOK OFF"_s,   u"LOOK"_s,   u"I"_s,
                                u"KEY LAMP"_s, u"DROP BOOK"_s};
        const QStringList a = withoutPrompts(answers(game, typed));
        // KEY LAMP: no entry of the game takes it, and the engine refuses.
        const QString refusal = a.at(10);
        const QString cannot = scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = ?"_s, {adventure::SysMsg::CannotDoThat}).toString().remove(QChar(core::StoredNewlineMark)).trimmed();
        EXPECT_TRUE(refusal.contains(cannot)) << refusal.toStdString();
        for (qsizetype i = 1; i <= 6; ++i)
            EXPECT_EQ(a.at(i).toStdString(), refusal.toStdString()) << typed.at(i).toStdString();
        EXPECT_EQ(a.at(7).toStdString(), a.at(8).toStdString()) << "LOOK OFF";
        EXPECT_TRUE(a.at(8).contains(u"You are in a dark cave."_s)) << a.at(8).toStdString();
        EXPECT_EQ(a.at(9).toStdString(), a.at(0).toStdString()) << "the inventory changed";
        EXPECT_TRUE(a.at(0).contains(u"a woollen cloak"_s) && a.at(0).contains(u"a red book"_s)
                    && a.at(0).contains(u"a small key"_s))
            << a.at(0).toStdString();
        EXPECT_TRUE(a.at(11).contains(u"The book falls open."_s)) << a.at(11).toStdString();
    }

    // The two readers of a Brenn game, each importing the dressing game into
    // games/<prefix>-`name`, which is then open.
    using Import = std::function<QString(const QString &)>;
    std::vector<std::pair<const char *, Import>> readers()
    {
        return {
            {"the listing", [this](const QString &name) { return importListing(DressingListing(), u"unb-"_s + name); }},
            {"the extract", [this](const QString &name) { return importExtract(DressingExtract(), u"uno-"_s + name); }},
        };
    }

    QString status;
};

// The listing's import adds the control words on numbers its words leave
// free, and the game plays as its author wrote it; the Orv extract's reader
// adds the same words to a Brenn game by the same rule. Neither adds a word
// its status does not name: no default word of another type's adventure.
TEST_F(BrennAdditions, AnImportChangesNoSentenceOfTheGame)
{
    for (const auto &[reader, import] : readers()) {
        SCOPED_TRACE(reader);
        const QString game = import(u"dressing"_s);
        const bool listing = QString::fromUtf8(reader) == u"the listing"_s;
        // The listing lacks "_", the extract holds it.
        const QStringList named = NamedAdditions(status);
        EXPECT_EQ(named, (listing ? QStringList{u"_"_s} : QStringList()) + ControlWords) << status.toStdString();
        QStringList expected = AuthorWords + named + (listing ? QStringList() : QStringList{u"_"_s});
        expected.sort();
        EXPECT_EQ(WordTexts(), expected) << status.toStdString();
        expectFreeNumbers(ControlWords);
        core::CloseDatabase();
        const QString authored = import(u"authored"_s);
        removeAdditions();
        expectPlaysAsWritten(game, authored);
        core::CloseDatabase();
    }
}

// The imported game written to the extract by the program's own writer
// (under the Orv rules, as it writes every game) and read back holds the
// game's words, and besides only the five-letter forms the writer names, the
// reserved word * of the entries it adds, and the words of the Orv rules'
// control entries that the reader adds to every Orv game lacking them.
TEST_F(BrennAdditions, TheExtractReadBackHoldsTheGamesWords)
{
    const QStringList orvRules{u"*"_s, u"TURN"_s, u"ON"_s, u"OFF"_s, u"NORMA"_s, u"SCRIP"_s, u"GRAPH"_s};
    for (const auto &[reader, import] : readers()) {
        SCOPED_TRACE(reader);
        const QString name = import(u"trip"_s).section(u'/', -1).section(u'.', 0, 0);
        const QStringList game = WordTexts(true);
        QDir().mkpath(tempPath(u"out"_s));
        const QString file = tempPath(u"out/"_s + name + u".orx"_s);
        RecordingReporter written;
        ASSERT_TRUE(formats::ExportOrvExtract(file, written)) << written.messages.join(u'\n').toStdString();
        core::CloseDatabase();
        RecordingReporter read;
        const auto result = formats::ImportOrvExtract(file, tempPath(u"games/"_s + name + u"-back.tqx"_s), read);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << read.status.toStdString();
        QStringList forms;
        static const QRegularExpression form(u"([A-Z]+) \\([A-Z]+\\)"_s);
        const QString formsLine = written.status.section(u"five-letter forms"_s, 1).section(u'\n', 0, 0);
        for (auto it = form.globalMatch(formsLine); it.hasNext();)
            forms << it.next().captured(1);
        EXPECT_EQ(forms, (QStringList{u"CLOAK"_s, u"SCRIP"_s, u"WEARI"_s})) << written.status.toStdString();
        const QStringList back = WordTexts(true);
        for (const QString &word : game)
            EXPECT_TRUE(back.contains(word)) << "lost " << word.toStdString();
        for (const QString &word : back)
            EXPECT_TRUE(game.contains(word) || forms.contains(word) || orvRules.contains(word))
                << "gained " << word.toStdString() << '\n' << written.status.toStdString();
        core::CloseDatabase();
    }
}

// The imported game written as a PC Orv source keeps its DROP, WEAR and LOOK
// entries: read back, LOOK and DROP BOOK answer as in the adventure.
TEST_F(BrennAdditions, ThePcOrvReadBackKeepsTheGamesEntries)
{
    const QString game = importListing(DressingListing(), u"dressing"_s);
    const auto entries = [] {
        return scalar(u"SELECT group_concat(w1 || ' ' || w2, ', ') FROM (SELECT DISTINCT w1, w2 FROM ProcessTables "
                      u"WHERE w1 IN ('DROP', 'WEAR', 'LOOK') ORDER BY canum)"_s)
            .toString();
    };
    EXPECT_EQ(entries(), u"DROP KEY, DROP BOOK, DROP CLOA, WEAR BOOK, WEAR CLOA, LOOK _"_s);
    const QString source = tempPath(u"src/dressing.sce"_s);
    QDir().mkpath(tempPath(u"src"_s));
    RecordingReporter written;
    ASSERT_TRUE(formats::ExportPcSource(source, written)) << written.messages.join(u'\n').toStdString();
    core::CloseDatabase();
    RecordingReporter read;
    const QString back = tempPath(u"games/dressing-back.tqx"_s);
    const auto result = formats::ImportPcSource(source, back, formats::SourceKind::PcOrv, read);
    ASSERT_TRUE(result.ok()) << result.message.toStdString() << read.status.toStdString();
    EXPECT_EQ(entries(), u"DROP KEY, DROP BOOK, DROP CLOA, WEAR BOOK, WEAR CLOA, LOOK _"_s) << written.status.toStdString();
    const QStringList commands{u"LOOK"_s, u"DROP BOOK"_s};
    const QStringList a = withoutPrompts(answers(game, commands)), b = withoutPrompts(answers(back, commands));
    EXPECT_TRUE(a.at(0).contains(u"You are in a dark cave."_s)) << a.at(0).toStdString();
    EXPECT_TRUE(a.at(1).contains(u"The book falls open."_s)) << a.at(1).toStdString();
    // The adventure shows its texts as the listing laid them out in 32
    // columns; the read-back shows their words, in lines of its own width.
    const auto words = [](const QStringList &answers) { return answers.join(u"|"_s).replace(u'\n', u' ').simplified(); };
    EXPECT_TRUE(words(a).contains(u"A passag e leads"_s)) << words(a).toStdString();
    EXPECT_EQ(words(b).toStdString(), words(a).replace(u"A passag e leads"_s, u"A passage leads"_s).toStdString())
        << written.status.toStdString();
}

// Where every number a word can take holds a word of the game, nothing is
// added on one: the entries that need a control word are left out, named.
TEST_F(BrennAdditions, NoFreeNumberLeavesTheEntriesOutNamed)
{
    QByteArray bytes = DressingListing();
    QByteArray words;
    for (int n = 21; n <= 254; ++n)
        if (n != 21 && n != 22 && n != 24 && n != 25 && n != 40 && (n < 50 || n > 53))
            words += "0000: Word " + QByteArray::number(n).rightJustified(3, ' ') + ": W" + QByteArray::number(n)
                     + "\r\n";
    bytes.replace("0000: Word  53: CLOA\r\n", "0000: Word  53: CLOA\r\n" + words);
    importListing(bytes, u"crowded"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE Word IN ('TURN', 'GRAP', 'ON', 'OFF', 'NORM', 'SCRI')"_s)
                  .toInt(),
              0);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE w1 IN ('SCRI', 'GRAP') OR w2 = 'SCRI'"_s).toInt(), 0);
    for (const QString &word : ControlWords)
        EXPECT_TRUE(status.contains(u"No word number from 21 to 254 is free for "_s + word
                                    + u" (under the Brenn rules a word is its number, whatever its type): the "_s
                                      u"entries that need it are not added."_s))
            << word.toStdString() << '\n'
            << status.toStdString();
    for (const QString &entry : {u"SCRI OFF"_s, u"SCRI ON"_s, u"LOAD SCRI"_s, u"GRAP OFF"_s, u"GRAP ON"_s, u"GRAP NORM"_s})
        EXPECT_TRUE(status.contains(u"no entry "_s + entry + u" was added."_s)) << entry.toStdString() << '\n'
                                                                                 << status.toStdString();
}

} // namespace
