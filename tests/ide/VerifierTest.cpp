// The adventure verifier: its findings by adventure type, and its window
// reached from File > Verify and File > Run & Test.

#include "IdeWindowFixture.h"
#include "VerifierFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/gui/StatusReport.h"
#include "adventure/CondActText.h"
#include "VerifierText.h"
#include "ide/AdventureVerifier.h"
#include "ide/RunAndTest.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/StatusLogView.h"
#include "ide/frmVerify.h"
#include "engine/AdventureLoader.h"
#include "engine/Engine.h"
#include "engine/ui/frmOrvEngMain.h"
#include "engine/ui/RichTextScreen.h"

#include <QRegularExpression>
#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextBlock>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

using orvix::test::Verifier;

TEST_F(Verifier, NewAdventurePassesAndTheLimitsFollowTheType)
{
    auto [ok, lines] = verify();
    EXPECT_TRUE(ok) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.first(), u"Verifying Check.tqx as an Orvix Adventure"_s);
    EXPECT_EQ(lines.last(), u"No Errors Found"_s);

    db().execute(u"INSERT INTO Locations (locnum) VALUES (300)"_s);
    // Flags run without a gap, as the player needs them.
    db().execute(u"WITH RECURSIVE n(v) AS (SELECT (SELECT max(flgnum) + 1 FROM Flags) UNION ALL SELECT v + 1 FROM n "
                 u"WHERE v < 1025) INSERT INTO Flags (flgnum) SELECT v FROM n"_s);
    EXPECT_TRUE(verify().first) << "an Orvix adventure has no classic limits";
    // Its locations run to the 999 its editors number them to.
    db().execute(u"INSERT INTO Locations (locnum) VALUES (1000)"_s);
    std::tie(ok, lines) = verify();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(lines.contains(u"Extended location 1000 not allowed in Orvix type Adventure"_s))
        << lines.join(u'\n').toStdString();
    db().execute(u"DELETE FROM Locations WHERE locnum = 1000"_s);

    makeOrv();
    std::tie(ok, lines) = verify();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(lines.contains(u"Extended location 300 not allowed in ORV type Adventure"_s));
    EXPECT_TRUE(lines.contains(u"Extended Flags 1025 not allowed in ORV type Adventure"_s));
    EXPECT_EQ(lines.last(), u"Verify Completed"_s);

    // A target holds the limits of the type its reader reads the file as
    // (ORV but for the program's own file), and a target without a column
    // (a value an import left) is no SQL error.
    ide::verifyState().SourceType = u"Import"_s;
    std::tie(ok, lines) = verify();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(lines.contains(u"Extended location 300 not allowed in ORV type Adventure"_s));
    // Every stored type with every target runs without a database error.
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s, u"Unknwn"_s}) {
        for (const QString &target : {QString(), u"UnOrv"_s, u"PCOrv"_s, u"Orvix"_s, u"ACE"_s}) {
            setType(type);
            db().execute(u"UPDATE Adventure SET unbrenned = ?"_s, {target.isEmpty()});
            ide::verifyState().SourceType = target;
            EXPECT_NO_THROW(verify()) << type.toStdString() << " " << target.toStdString();
        }
    }
    db().execute(u"UPDATE Adventure SET unbrenned = 0"_s);
    setType(u"ORV"_s);
    ide::verifyState().SourceType = u"pcorv"_s;
    std::tie(ok, lines) = verify();
    EXPECT_TRUE(lines.contains(u"Verifying Process/Response Tables for PCOrv export"_s));
    EXPECT_TRUE(lines.contains(u"Extended location 300 not allowed in ORV type Adventure"_s));
    // An Orvix adventure's own file keeps its type, and so its numbers.
    setType(u"Orvix"_s);
    ide::verifyState().SourceType = u"Orvix"_s;
    std::tie(ok, lines) = verify();
    EXPECT_FALSE(lines.contains(u"Extended location 300 not allowed in Orvix type Adventure"_s));
    EXPECT_FALSE(lines.join(u'\n').contains(u"Extended location"_s)) << lines.join(u'\n').toStdString();
}

// The export check finds a name the target lacks where an entry or a
// drawstring holds it as a whole word, wherever it stands and in any case
// of A-Z; a name inside a longer word is not its use. Each name is named
// once, in the catalogue's order.
TEST_F(Verifier, ExportCheckNamesEachWholeNameTheTargetLacks)
{
    // LINE is a condact the target lacks, as NEWLINE is not; FILL and SHADE
    // are drawing commands it lacks, as BSHADE is not.
    db().execute(u"INSERT INTO CondActs (canum, catype, caname, canumparam, orvix, orv, brenn, pcorv) "
                 u"VALUES (990, 'Action', 'LINE', 0, 1, 0, 0, 0)"_s);
    db().execute(u"UPDATE CondActs SET orv = 1 WHERE caname = 'NEWLINE'"_s);
    db().execute(u"UPDATE Commands SET orv = 0 WHERE coname IN ('SHADE', 'FILL')"_s);
    db().execute(u"UPDATE Commands SET orv = 1 WHERE coname = 'BSHADE'"_s);
    struct Case
    {
        QString condacts;   // the one entry's text; empty: no entry
        QString drawstring; // the one picture's; empty: no picture
        QStringList found;  // the names it makes findings of
    };
    const Case cases[] = {
        {u"NEWLINE DESC"_s, {}, {}},                    // LINE ends NEWLINE
        {u"DESC NEWLINE"_s, {}, {}},                    // ... also at the end of the text
        {u"DESC LINE"_s, {}, {u"LINE"_s}},              // a name at the end
        {u"LINE DESC"_s, {}, {u"LINE"_s}},              // a name at the start
        {u"MESF 3 MESF 4 DONE"_s, {}, {u"MESF"_s}},     // used twice, named once
        {u"AT 1 xbright 2 DONE"_s, {}, {}},             // the end of a longer word
        {u"AT 1 BRIGHTEN 2 DONE"_s, {}, {}},            // the start of a longer word
        {u"AT 1 oops"_s, {}, {u"OOPS"_s}},              // at the end, in lower case
        {u"AT 1 FLASH\t1\r\nINVERSE 1"_s, {}, {u"FLASH"_s, u"INVERSE"_s}}, // tabs and line ends part words
        {u"AT 1 Ov\u00c9R 2"_s, {}, {}},                // only A-Z change case
        {u"INVERSE 1 BRIGHT 1 MESF 2"_s, {}, {u"BRIGHT"_s, u"INVERSE"_s, u"MESF"_s}}, // the catalogue's order
        {{}, u"ABSMOVE 1 2 Fill 3 4 END"_s, {u"FILL"_s}},
        {{}, u"ABSMOVE 1 2 BSHADE 1 2 3 4 END"_s, {}},  // SHADE ends BSHADE
        {{}, u"ABSMOVE 1 2 SHADE"_s, {u"SHADE"_s}},     // a command at the end
        {{}, u"ABSMOVE 1 2 LINE 3 4 END"_s, {}},        // a condact's name is no drawing command
        // Only a condact's place holds a condact's name: a word parameter is
        // a word, whatever it spells.
        {u"PREP OVER MESSAGE 0 DONE"_s, {}, {}},
        {u"NOUN2 LINE DONE"_s, {}, {}},
        {u"ADJECT1 oops ADVERB Inverse FLASH 1"_s, {}, {u"FLASH"_s}},
        {u"PREP OVER OVER 1"_s, {}, {u"OVER"_s}},
        {{}, u"ABSMOVE FILL 2 END"_s, {}},              // a parameter's place holds no command
    };
    ide::verifyState().SourceType = u"UnOrv"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.condacts + c.drawstring).toStdString());
        db().execute(u"DELETE FROM ProcessTables"_s);
        db().execute(u"DELETE FROM Pictures"_s);
        if (!c.condacts.isEmpty())
            addEntry(9300, u"*"_s, u"*"_s, c.condacts);
        if (!c.drawstring.isEmpty())
            db().execute(u"INSERT INTO Pictures (locnum, loctype, drawstring) VALUES (0, 'Location', ?)"_s,
                         {c.drawstring});
        const QStringList uses = verify().second.filter(QRegularExpression(u"^Use of "_s));
        QStringList expected;
        for (const QString &name : c.found)
            expected << (c.condacts.isEmpty()
                             ? u"Use of "_s + name + u" Graphics command. This is not a valid Orv Graphics command."_s
                             : u"Use of "_s + name
                                   + u" Condition/Action. This is not a valid Orv Condition/Action."_s);
        EXPECT_EQ(uses.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
}

// The object editor takes weights 0 to 63: a weight outside them is a
// finding for every adventure, whatever made it.
TEST_F(Verifier, AWeightTheObjectEditorRefusesIsAFindingForEveryAdventure)
{
    const struct
    {
        const char16_t *type;
        bool decompiled;
    } adventures[] = {{u"Orvix", false}, {u"ORV", false}, {u"ORV", true}, {u"Brenn", false}};
    for (const auto &a : adventures) {
        SCOPED_TRACE(QString::fromUtf16(a.type).toStdString() + (a.decompiled ? " decompiled" : ""));
        setType(QString::fromUtf16(a.type));
        db().execute(u"UPDATE Adventure SET unbrenned = ?"_s, {a.decompiled});
        for (const auto &[weight, finding] : {std::pair{64, u"Object # 0 has a weight > 63."_s},
                                              std::pair{-1, u"Object # 0 has a weight < 0."_s}}) {
            core::Connection::Transaction transaction(db());
            db().execute(u"UPDATE Objects SET objweight = ? WHERE objnum = 0"_s, {weight});
            const auto [ok, lines] = verify();
            EXPECT_FALSE(ok);
            EXPECT_EQ(lines.count(finding), 1) << lines.join(u'\n').toStdString();
        }
        db().execute(u"UPDATE Objects SET objweight = 63 WHERE objnum = 0"_s);
        EXPECT_FALSE(verify().second.join(u'\n').contains(u"has a weight"_s));
    }
}

// An adventure kept from before the About page refused them: a line break in
// its name, save name or version, a control character in any of its texts,
// is named; a line break in its description is its own.
TEST_F(Verifier, TheAdventuresNameSaveNameAndVersionHoldOneLineAndNoControlCharacter)
{
    setType(u"Orvix"_s);
    const struct
    {
        const char16_t *column;
        QString stored;
        const char16_t *named; // empty: nothing is named
    } cases[] = {
        {u"savename", u"Castle\r\nPart 1"_s, u"the adventure's Save Name: the text holds a line break"},
        {u"advname", u"Castle\nPart 1"_s, u"the adventure's Adventure Name: the text holds a line break"},
        {u"version", u"1.0\t"_s, u"the adventure's Adventure Version: the text holds a TAB"},
        {u"author", u"Ann\u0007"_s, u"the adventure's Author: the text holds the control character 0x07"},
        {u"advdesc", u"A game."_s + QChar(core::StoredNewlineMark) + u"Play it."_s, u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.column).toStdString());
        core::Connection::Transaction transaction(db());
        db().execute(u"UPDATE Adventure SET "_s + QString::fromUtf16(c.column) + u" = ?"_s, {c.stored});
        const auto [ok, lines] = verify();
        const QString named = QString::fromUtf16(c.named);
        if (named.isEmpty()) {
            EXPECT_TRUE(ok) << lines.join(u'\n').toStdString();
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(lines.filter(u"Table Adventure: "_s + named).size(), 1) << lines.join(u'\n').toStdString();
    }
}

// A word holding a character the input line turns into a blank, and a
// character set's name no set file can hold, are each named at their row; a
// word the input line splits at a sentence mark or a blank is named as a
// note, and Verify passes.
TEST_F(Verifier, AWordNoOneCanTypeAndASetNameNoFileHoldsAreNamed)
{
    const int set = db().scalar(u"SELECT max(charset) FROM Characters"_s).toInt();
    const struct
    {
        const char *what;
        QString statement;
        QVariantList values;
        QString named;
        bool passes = false;
    } cases[] = {
        {"a word with \u20ac", u"INSERT INTO Vocabulary (vocindex, word, vocnum, voctypen, voctype) "
                               u"SELECT max(vocindex)+1, ?, 60, 2, 'Noun' FROM Vocabulary"_s,
         {u"\u00C9T\u00C9\u00DF\u00B5\u20AC"_s},
         u"Table Vocabulary: the word \u00C9T\u00C9\u00DF\u00B5\u20AC holds the character \u20AC, which the "
         u"input line takes for a blank: the player cannot type it (Noun 60)."_s},
        {"a word with a full stop", u"INSERT INTO Vocabulary (vocindex, word, vocnum, voctypen, voctype) "
                                    u"SELECT max(vocindex)+1, ?, 60, 2, 'Noun' FROM Vocabulary"_s,
         {u"GO.N"_s},
         u"Table Vocabulary: the word GO.N holds \".\", where the input line ends a sentence: the player cannot "
         u"type it (Noun 60) (a note, not an error)."_s,
         true},
        {"a word with a blank", u"INSERT INTO Vocabulary (vocindex, word, vocnum, voctypen, voctype) "
                                u"SELECT max(vocindex)+1, ?, 60, 2, 'Noun' FROM Vocabulary"_s,
         {u"ICE CREAM"_s},
         u"Table Vocabulary: the word ICE CREAM holds a blank, where the input line parts words: the player cannot "
         u"type it (Noun 60) (a note, not an error)."_s,
         true},
        {"a set name with a BEL", u"UPDATE Characters SET charsetname = ? WHERE charset = ?"_s,
         {u"Runes\u0007"_s, set},
         u"Table Characters: the name of Character Set "_s + QString::number(set)
             + u": the text holds the control character 0x07, which no text may hold."_s},
        {"a set name with \u0152", u"UPDATE Characters SET charsetname = ? WHERE charset = ?"_s,
         {u"Runes\u0152"_s, set},
         u"Table Characters: the name of Character Set "_s + QString::number(set)
             + u": the letter \u0152 cannot be kept in this field"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        core::Connection::Transaction transaction(db());
        db().execute(c.statement, c.values);
        const auto [ok, lines] = verify();
        EXPECT_EQ(ok, c.passes);
        EXPECT_EQ(lines.filter(c.named).size(), 1) << lines.join(u'\n').toStdString();
    }
}

TEST_F(Verifier, DecompiledAdventureChecksWordsAndStopsOnBadVocabulary)
{
    makeOrv();
    db().execute(u"UPDATE Adventure SET unbrenned = 1"_s);
    db().execute(u"DELETE FROM ProcessTables"_s); // the new adventure's entries use Orvix's own condacts
    addWord(u"NINETEEN"_s, 19, 2);
    addWord(u"TWENTY"_s, 20, 2);
    addEntry(9001, u"NINETEEN"_s, u"LAMP"_s, u"DONE"_s);
    auto [ok, lines] = verify();
    EXPECT_TRUE(ok) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"Verifying Status/Response Tables"_s));

    addEntry(9002, u"TWENTY"_s, u"LAMP"_s, u"DONE"_s);
    addEntry(9003, u"NOWORD"_s, u"LAMP"_s, u"DONE"_s);
    std::tie(ok, lines) = verify();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(lines.contains(u"Process Table 0 Entry # 9002 (TWENTY LAMP DONE)"_s));
    EXPECT_TRUE(lines.contains(u"Process Table 0 Entry # 9003 (NOWORD LAMP DONE)"_s)) << "a word with no row";

    // Listed in the vocabulary view's order (type, number, word), not as stored.
    addWord(u"ODD"_s, 5, 9);
    addWord(u"EVEN"_s, 4, 9);
    addWord(u"ALSO"_s, 4, 8);
    std::tie(ok, lines) = verify();
    EXPECT_FALSE(ok);
    const qsizetype at = lines.indexOf(u"Word ALSO has an invalid Word Type."_s);
    ASSERT_GE(at, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.mid(at, 3), (QStringList{u"Word ALSO has an invalid Word Type."_s,
                                             u"Word EVEN has an invalid Word Type."_s,
                                             u"Word ODD has an invalid Word Type."_s}));
    EXPECT_EQ(lines.last(), u"There may be more errors in the Process Tables."_s);
    EXPECT_FALSE(lines.contains(u"Verifying Status/Response Tables"_s));
}

TEST_F(Verifier, BadCondActTextIsAFindingWithItsReason)
{
    addEntry(9100, u"*"_s, u"*"_s, u"NOSUCHCONDACT 3"_s);
    addEntry(9101, u"*"_s, u"*"_s, u"MESSAGE 999 DONE"_s);
    auto [ok, lines] = verify();
    EXPECT_FALSE(ok);
    // The entry, then on a line of its own the condact, the reason and the missing row.
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(u"Process Table 0 Entry # 9100 (* * NOSUCHCONDACT 3)\n"
                             "    NOSUCHCONDACT: NOSUCHCONDACT is an invalid Condition/Action"_s))
        << all.toStdString();
    EXPECT_TRUE(all.contains(u"Process Table 0 Entry # 9101 (* * MESSAGE 999 DONE)\n"
                             "    MESSAGE 999: Invalid number for parameter 1 (no message 999)\n"_s))
        << all.toStdString();
    EXPECT_EQ(all.count(u"Entry # 9101"_s), 1) << "the reference step does not report it again";
}

// The engine runs the stored numeric form: one the text does not give is
// named with what the text gives (its location words as numbers, as the
// entry editor stores it); a form alike by value, or the text's own
// reading of its location words, is none.
TEST_F(Verifier, ANumericFormItsTextDoesNotGiveIsNamed)
{
    const auto gives = [](const QString &text, bool locationNumbers) {
        bool ok = true;
        QString message;
        return adventure::CondActsToNumeric(locationNumbers ? adventure::LocationWordsToNumbers(text) : text, ok,
                                            message);
    };
    const QString place = u"PLACE 1 CARRIED DONE"_s;
    const QString tabbed = u"PLACE 1\tCARRIED DONE"_s; // no plain words: its location word stays a word
    // The same numbers, one written with a leading zero, parted by two blanks.
    QStringList items = gives(place, true).split(u' ');
    items.replace(items.indexOf(u"1"_s), u"01"_s);
    const QString byValue = u"  "_s + items.join(u"  "_s);
    struct Case
    {
        int canum;
        QString text, stored;
        bool named;
    } cases[] = {
        {9500, place, gives(place, true), false},
        {9501, place, gives(place, false), false},
        {9502, place, byValue, false},
        {9503, place, u"1 2 3"_s, true},
        {9504, tabbed, gives(tabbed, false), false},
        {9505, tabbed, gives(place, true), true},
    };
    for (const Case &c : cases) {
        addEntry(c.canum, u"*"_s, u"*"_s, c.text);
        db().execute(u"UPDATE ProcessTables SET numericcondacts = ? WHERE canum = ?"_s, {c.stored, c.canum});
    }
    auto [ok, lines] = verify();
    EXPECT_FALSE(ok);
    const QString all = lines.join(u'\n');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.canum);
        const QString finding = u"Process Table 0 Entry # "_s + QString::number(c.canum) + u" (* * "_s + c.text
                                + u")\n    the numeric form "_s + c.stored + u" does not match its text, which gives "_s
                                + gives(c.text, true) + u"\n"_s;
        EXPECT_EQ(all.contains(finding), c.named) << all.toStdString();
        EXPECT_EQ(all.count(u"Entry # "_s + QString::number(c.canum)), c.named ? 1 : 0) << all.toStdString();
    }
}

// Past the tables only the four places stand for something: a location or
// system message past the last is a finding, and each such number the
// entry names is named, also after the condact the check refused.
TEST_F(Verifier, NumbersPastTheTablesAreEachNamed)
{
    const QString past = u"PRESENT 0 PLACE 0 300 SYSMESS 400 ISAT 0 256 DONE"_s;
    addEntry(9400, u"*"_s, u"*"_s, past);
    addEntry(9401, u"*"_s, u"*"_s, u"PLACE 0 CARRIED LISTAT 255 ISNOTAT 0 252 DONE"_s);
    auto [ok, lines] = verify();
    EXPECT_FALSE(ok);
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(u"Process Table 0 Entry # 9400 (* * "_s + past + u")\n"_s
                             u"    PLACE 0 300: Invalid number for parameter 2 (no location 300)\n"_s
                             u"    SYSMESS 400: no system message 400\n"_s
                             u"    ISAT 0 256: no location 256\n"_s))
        << all.toStdString();
    EXPECT_EQ(all.count(u"Entry # 9400"_s), 1) << all.toStdString();
    EXPECT_FALSE(all.contains(u"Entry # 9401"_s)) << all.toStdString();
}

// What the engine would follow to a row that is not there: exits, start
// locations and condact parameters, also where the condact check cannot see
// it (a gap in the numbers) and in the check before an export.
TEST_F(Verifier, ReferencesToMissingRowsAreFindings)
{
    // A message after a gap: the gap is within the row count, so only the
    // reference step can tell it is missing.
    const int gap = db().scalar(u"SELECT max(msgnum) FROM Messages"_s).toInt() + 1;
    db().execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, 'after the gap')"_s, {gap + 1});
    db().execute(u"UPDATE Locations SET exits = 'NORTH 9', numericexits = '2 9', numexits = 2 WHERE locnum = 0"_s);
    db().execute(u"UPDATE Objects SET objloc = 50 WHERE objnum = 1"_s);
    const QString n = QString::number(gap);
    const QString entry = u"PRESENT 1 MESSAGE "_s + n + u" PLACE 1 CARRIED MES "_s + n + u" DONE"_s;
    addEntry(9200, u"*"_s, u"*"_s, entry);
    const QStringList expected = {
        u"Verifying References to Locations, Messages and Objects"_s,
        u"Table Locations, location 0: the exit NORTH leads to location 9, which does not exist."_s,
        u"Table Objects, object 1: its start location 50 does not exist."_s,
        u"Process Table 0 Entry # 9200 (* * "_s + entry + u")"_s,
        u"    MESSAGE "_s + n + u": no message "_s + n,
        u"    MES "_s + n + u": no message "_s + n,
        u"Verify Completed"_s,
    };
    for (const QString &target : {QString(), u"Orvix"_s}) {
        SCOPED_TRACE(target.toStdString());
        ide::verifyState().SourceType = target;
        auto [ok, lines] = verify();
        EXPECT_FALSE(ok);
        // For a target, its file is not tried while there are findings.
        QStringList whole = expected;
        if (!target.isEmpty())
            whole = expected.mid(0, expected.size() - 1)
                    + QStringList{u"Verifying that the file of the Orvix export reads back"_s,
                                  u"The file is written and read back once the findings above are mended."_s,
                                  expected.last()};
        EXPECT_EQ(lines.mid(lines.size() - whole.size()).join(u'\n').toStdString(), whole.join(u'\n').toStdString());
    }
}

// The reference findings come in the table's order (process, verb, noun,
// entry number, a Null first) whatever order the rows were stored in.
TEST_F(Verifier, ReferenceFindingsFollowTheTableOrder)
{
    const int gap = db().scalar(u"SELECT max(msgnum) FROM Messages"_s).toInt() + 1;
    db().execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, 'after the gap')"_s, {gap + 1});
    const QString condacts = u"MESSAGE "_s + QString::number(gap);
    bool converted = true;
    QString message;
    const QString numeric = adventure::CondActsToNumeric(condacts, converted, message);
    ASSERT_TRUE(converted) << message.toStdString();
    const QVariantList rows[] = {
        {9301, 2, 5, 1}, {9302, 0, 7, 3}, {9303, 0, QVariant(), 3}, {9304, 0, 7, 3}, {9300, 0, 7, 3},
        {9305, 1, 1, 200}, {9306, 1, 1, 4},
    };
    for (const QVariantList &r : rows)
        db().execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts, numericcondacts) "
                     "VALUES (?, ?, 'W', 'N', ?, ?, ?, ?)"_s,
                     r + QVariantList{condacts, numeric});
    QStringList expected;
    for (const auto &row : db().query(u"SELECT estype, canum FROM ProcessTables WHERE condacts = ? "
                                      "ORDER BY estype, w1num, w2num, canum"_s,
                                      {condacts})
                               .rows)
        expected << u"Process Table "_s + row[0].toString() + u" Entry # "_s + row[1].toString() + u" (W N "_s
                        + condacts + u")"_s;
    ASSERT_EQ(expected.size(), 7);
    const auto [ok, lines] = verify();
    EXPECT_FALSE(ok);
    EXPECT_EQ(lines.filter(u"Process Table "_s).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// The system messages the engine prints of its own accord are findings when
// missing, as missing locations are; the Brenn rules print no input mark.
TEST_F(Verifier, SystemMessagesTheEnginePrintsAreFindingsWhenMissing)
{
    db().execute(u"DELETE FROM SystemMessages WHERE smsgnum IN (1, 14, 34)"_s);
    const QString heading = u"Table SystemMessages: system message 1, which the engine uses for the heading of the "
                            "object list, does not exist."_s;
    const QString cursor =
        u"Table SystemMessages: system message 34, which the engine uses for the cursor, does not exist."_s;
    struct Case
    {
        const char16_t *type;
        bool cursorReported;
    };
    for (const Case c : {Case{u"Orvix", true}, Case{u"ORV", true}, Case{u"Brenn", false}}) {
        SCOPED_TRACE(QString::fromUtf16(c.type).toStdString());
        setType(QString::fromUtf16(c.type));
        auto [ok, lines] = verify();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(lines.contains(heading)) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.contains(cursor), c.cursorReported);
        // Message 14 is the engine's to print only when a table names it.
        EXPECT_FALSE(lines.join(u'\n').contains(u"system message 14,"_s));
    }
}

// A script text on a number the engine prints of its own accord (left there
// by an earlier import) is a finding: the player would read it instead of
// the engine's text. Where the engine does not print, it is none.
TEST_F(Verifier, AScriptTextWhereTheEnginePrintsIsAFinding)
{
    makeOrv();
    ASSERT_TRUE(verify().second.filter(u"script text"_s).isEmpty());
    db().execute(u"UPDATE SystemMessages SET smsgmsg = 'Script IS on.' WHERE smsgnum = 36"_s);
    db().execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (200, 'Script IS off.')"_s);
    const auto [ok, lines] = verify();
    EXPECT_FALSE(ok);
    EXPECT_EQ(lines.filter(u"script text"_s),
              QStringList{u"Table SystemMessages: system message 36, which the engine uses for an object action's "
                          u"answer, holds the script text \"Script IS on.\"."_s});
}

// Words that read the same in the letters the type reads but stand for
// different words: the player cannot type them apart. A word that is both a
// verb and a noun, or two spellings of one word, are no finding; a group
// holding both is, when a spelling of the one reads the same as the other
// (LIGHTS the verb against LIGHT the noun). Groups in the order the engine
// reads their first word.
TEST_F(Verifier, WordsTheSameInTheLettersTheTypeReadsAreFindings)
{
    addWord(u"LIGHT"_s, 40, 0);
    addWord(u"LIGHTS"_s, 40, 0);
    addWord(u"LIGHT"_s, 60, 2);
    addWord(u"LANTERN"_s, 61, 2);
    addWord(u"LANTERNS"_s, 61, 2);
    struct Case
    {
        const char16_t *type;
        QStringList findings;
    };
    const QString apart = u" letters, all the engine reads of a typed word: the player cannot type them apart."_s;
    const QString light = u"Table Vocabulary: LIGHT (type 0 40), LIGHTS (type 0 40) and LIGHT (type 2 60) are the same "_s
                          u"in their first "_s;
    const Case cases[] = {
        {u"Orvix", {}},
        {u"ORV",
         {light + u"5"_s + apart,
          u"Table Vocabulary: NORTH (Noun 2), NORTHEAST (Noun 6) and NORTHWEST (Noun 7) are the same in their first 5"_s
              + apart,
          u"Table Vocabulary: SOUTH (Noun 3), SOUTHEAST (Noun 8) and SOUTHWEST (Noun 9) are the same in their first 5"_s
              + apart}},
        {u"Brenn",
         {light + u"4"_s + apart,
          u"Table Vocabulary: NORTH (Noun 2), NORTHEAST (Noun 6) and NORTHWEST (Noun 7) are the same in their first 4"_s
              + apart,
          u"Table Vocabulary: SOUTH (Noun 3), SOUTHEAST (Noun 8) and SOUTHWEST (Noun 9) are the same in their first 4"_s
              + apart}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.type).toStdString());
        setType(QString::fromUtf16(c.type));
        auto [ok, lines] = verify();
        QStringList findings;
        for (const QString &line : lines)
            if (line.startsWith(u"Table Vocabulary"_s))
                findings << line;
        EXPECT_EQ(findings.join(u'\n').toStdString(), c.findings.join(u'\n').toStdString());
        EXPECT_EQ(ok, c.findings.isEmpty()) << lines.join(u'\n').toStdString();
    }
}

// A word given twice of one type: typing it always finds the first, in
// every type; the same word of two types is no finding.
TEST_F(Verifier, AWordGivenTwiceOfOneTypeIsAFinding)
{
    // The new adventure's CHEST is noun 52.
    addWord(u"CHEST"_s, 190, 2);
    addWord(u"CHEST"_s, 53, 0);
    for (const char16_t *type : {u"Orvix", u"ORV", u"Brenn"}) {
        SCOPED_TRACE(QString::fromUtf16(type).toStdString());
        setType(QString::fromUtf16(type));
        const auto [ok, lines] = verify();
        EXPECT_FALSE(ok);
        EXPECT_EQ(lines.filter(u"one word given twice"_s),
                  QStringList{u"Table Vocabulary: CHEST (Noun 52) and CHEST (type 2 190) are one word given twice "_s
                              u"of one type: typing CHEST always finds 52, so the player cannot type the other."_s})
            << lines.join(u'\n').toStdString();
    }
}

// What the flag editor cannot show of a flag, a set past the last Add
// gives, and a set number text not its set's, are findings: no export
// could be read back as it stands.
TEST_F(Verifier, AFlagOrSetTheEditorsCannotShowIsAFinding)
{
    const auto [passes, before] = verify();
    ASSERT_TRUE(passes) << before.join(u'\n').toStdString();
    const struct
    {
        const char16_t *change, *undo, *finding;
    } cases[] = {
        {u"UPDATE Flags SET flgnum = -1 WHERE flgnum = 100", u"UPDATE Flags SET flgnum = 100 WHERE flgnum = -1",
         u"Table Flags: flag -1 is numbered below 0, where the flags begin."},
        {u"UPDATE Flags SET flgmod = 64 WHERE flgnum = 100", u"UPDATE Flags SET flgmod = 2 WHERE flgnum = 100",
         u"Table Flags: flag 100: the flag's flgmod \"64\" is none of 0 (the flag cannot be edited), 1 (its "
         u"description may be changed) and 2 (its description and its use)."},
        {u"UPDATE Flags SET flgtype = 'Bogus' WHERE flgnum = 100",
         u"UPDATE Flags SET flgtype = 'User' WHERE flgnum = 100",
         u"Table Flags: flag 100: the flag type \"Bogus\" is none of System and User."},
        {u"UPDATE Characters SET charsetnum = 'SET 1024' WHERE charkey = 65",
         u"UPDATE Characters SET charsetnum = 'SET 0000' WHERE charkey = 65",
         u"Table Characters: character 65 of set 0 has the set number text \"SET 1024\", where its set's is "
         u"\"SET 0000\"."},
        {u"UPDATE Characters SET charset = 33, charsetnum = 'SET 0033' WHERE charkey = 65",
         u"UPDATE Characters SET charset = 0, charsetnum = 'SET 0000' WHERE charkey = 65",
         u"Table Characters: character 65 is of set 33, outside 0 to 32, the sets an adventure holds."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.change).toStdString());
        ASSERT_EQ(db().execute(QString::fromUtf16(c.change)), 1);
        const auto [ok, lines] = verify();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(lines.contains(QString::fromUtf16(c.finding))) << lines.join(u'\n').toStdString();
        ASSERT_EQ(db().execute(QString::fromUtf16(c.undo)), 1);
    }
    EXPECT_TRUE(verify().first);
}

// An entry whose words no sentence brings to match under the adventure's
// rules is named with the reason; a condact that sets the sentence's words,
// and a table run from processes 1 and 2 (every entry runs there), bring an
// entry within reach.
TEST_F(Verifier, AnEntryNoSentenceReachesIsNamed)
{
    addWord(u"HINT"_s, 60, 2); // a noun numbered 20 or more, as every word of a Brenn game
    addWord(u"CLUE"_s, 61, 0);
    // GO copies the noun into the verb, which brings every noun within reach.
    ASSERT_EQ(db().execute(u"DELETE FROM ProcessTables WHERE condacts LIKE '%COPYFF 34 33%'"_s), 1);
    struct Entry
    {
        int table;
        const char16_t *w1;
        int w1num;
        const char16_t *w2;
        int w2num;
        const char16_t *condacts;
    };
    struct Case
    {
        const char16_t *type;
        std::vector<Entry> entries;
        QString reason; // empty: no finding
    };
    const QString hint = u"No sentence reaches this entry: HINT is a noun numbered 20 or more; under the Orv rules a "_s
                         u"sentence's verb is never a noun."_s;
    const Entry hintEntry{0, u"HINT", 60, u"_", 255, u"MESSAGE 0 DONE"};
    const Case cases[] = {
        {u"ORV", {hintEntry}, hint},
        {u"Orvix", {hintEntry}, hint},
        {u"Brenn", {hintEntry}, {}}, // a Brenn sentence's first word may be any noun
        {u"ORV", {hintEntry, {1, u"_", 255, u"_", 255, u"AT 0 LET 33 60"}}, {}},
        {u"ORV", {hintEntry, {0, u"GO", 32, u"_", 255, u"COPYFF 34 33"}}, {}},
        {u"ORV", {{5, u"HINT", 60, u"_", 255, u"MESSAGE 0 DONE"}, {1, u"_", 255, u"_", 255, u"PROCESS 5"}}, {}},
        {u"ORV", {{5, u"HINT", 60, u"_", 255, u"MESSAGE 0 DONE"}, {0, u"_", 255, u"_", 255, u"PROCESS 5"}}, hint},
        {u"ORV", {{0, u"_", 255, u"HINT", 60, u"MESSAGE 0 DONE"}}, {}},
        {u"ORV",
         {{0, u"GET", 20, u"CLUE", 61, u"MESSAGE 0 DONE"}},
         u"No sentence reaches this entry: CLUE is a verb and no noun is numbered 61; under the Orv rules a "_s
         u"sentence's noun is never a verb."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.type).toStdString() + " " + QString::fromUtf16(c.entries.front().w1).toStdString());
        setType(QString::fromUtf16(c.type));
        db().execute(u"DELETE FROM ProcessTables WHERE canum >= 9000"_s);
        int canum = 9000;
        for (const Entry &e : c.entries) {
            bool ok = true;
            QString message;
            const QString condacts = QString::fromUtf16(e.condacts);
            db().execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts, numericcondacts) "
                         "VALUES (?,?,?,?,?,?,?,?)"_s,
                         {canum++, e.table, QString::fromUtf16(e.w1), QString::fromUtf16(e.w2), e.w1num, e.w2num,
                          condacts, adventure::CondActsToNumeric(condacts, ok, message)});
        }
        const QStringList lines = verify().second;
        const QStringList named = lines.filter(u"No sentence reaches this entry"_s);
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(named.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_EQ(named.front().trimmed(), c.reason);
        const qsizetype at = lines.indexOf(named.front());
        EXPECT_TRUE(lines.at(at - 1).startsWith(u"Process Table "_s)) << lines.at(at - 1).toStdString();
    }
}

// The starting adventure's GO _ entry copies the noun into the verb only
// below 14 (LT 34 14): LAMP (noun 50) stays out of the verb's reach. What an
// entry's conditions and words let through before a copy or a sum counts;
// an entry whose conditions cannot all pass writes nothing.
TEST_F(Verifier, TheConditionsBeforeACopyNarrowWhatItBringsWithinReach)
{
    const QString lamp = u"No sentence reaches this entry: LAMP is a noun numbered 20 or more; under the Orv rules a "_s
                         u"sentence's verb is never a noun."_s;
    struct Case
    {
        int table;
        const char16_t *w1, *w2, *condacts;
        bool named;                // whether LAMP _ is still named
        const char16_t *called{}; // an entry _ _ of process 5
    } const cases[] = {
        {0, u"", u"", u"", true}, // the starting adventure and LAMP _ alone
        {0, u"GO", u"_", u"GT 34 40 COPYFF 34 33", false},
        {0, u"GO", u"_", u"LT 34 50 COPYFF 34 33", true},
        {0, u"GO", u"_", u"EQ 34 50 COPYFF 34 33", false},
        {0, u"GO", u"_", u"NOTEQ 34 51 COPYFF 34 33", false},
        {0, u"GO", u"_", u"LT 34 14 PLUS 34 40 COPYFF 34 33", false},
        {0, u"GO", u"_", u"LT 34 14 LET 34 50 COPYFF 34 33", false},
        {0, u"GO", u"_", u"LT 34 14 GT 34 20 LET 33 50", true},
        // What a table called in between writes is not known.
        {0, u"GO", u"_", u"LT 34 14 PROCESS 5 COPYFF 34 33", false, u"LET 34 50"},
        {0, u"GO", u"BOOK", u"COPYFF 34 33", true},                 // the noun is BOOK there
        {0, u"GO", u"LAMP", u"COPYFF 34 33", false},
        {1, u"_", u"_", u"ZERO 34 COPYFF 34 33", true},
        {1, u"_", u"_", u"GT 34 49 LT 34 51 COPYFF 34 33", false},
        {1, u"_", u"_", u"LT 34 14 COPYFF 34 200 COPYFF 200 33", true},
    };
    for (const bool orv : {false, true}) {
        if (orv)
            makeOrv();
        addEntry(9000, u"LAMP"_s, u"_"_s, u"MESSAGE 1 DONE"_s);
        for (const Case &c : cases) {
            SCOPED_TRACE((orv ? "ORV " : "Orvix ") + QString::fromUtf16(c.condacts).toStdString());
            core::Connection::Transaction transaction(db());
            if (*c.condacts) {
                addEntry(9001, QString::fromUtf16(c.w1), QString::fromUtf16(c.w2), QString::fromUtf16(c.condacts));
                db().execute(u"UPDATE ProcessTables SET estype = ? WHERE canum = 9001"_s, {c.table});
            }
            if (c.called) {
                addEntry(9002, u"_"_s, u"_"_s, QString::fromUtf16(c.called));
                db().execute(u"UPDATE ProcessTables SET estype = 5 WHERE canum = 9002"_s);
            }
            const auto [ok, lines] = verify();
            const QStringList named = lines.filter(u"No sentence reaches this entry"_s);
            if (c.named) {
                EXPECT_FALSE(ok);
                ASSERT_EQ(named.size(), 1) << lines.join(u'\n').toStdString();
                EXPECT_EQ(named.front().trimmed(), lamp);
            } else {
                EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();
            }
        }
        db().execute(u"DELETE FROM ProcessTables WHERE canum = 9000"_s);
    }
}

// The help page on Verify says what the window does: an entry no sentence
// reaches is named and holds Run & Test back; a gap in the objects or flags
// (and in an ORV adventure's messages) is named; locations may leave numbers out.
TEST_F(Verifier, TheHelpPageSaysWhatVerifyNames)
{
    QFile file(QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help/verify.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll()).replace(u"&amp;"_s, u"&"_s).replace(u"&gt;"_s, u">"_s)
                             .simplified();
    for (const QString &said :
         {u"process entries that no sentence can reach"_s,
          u"File > Run & Test Adventure</span> does not start the game until it is mended"_s,
          u"a gap in the numbering of the objects or flags, and in an ORV or Brenn adventure of the messages or "
          u"system messages"_s,
          u"Locations may leave numbers out (an Orvix adventure with locations 0 to 8 and 300 plays)"_s,
          u"An import refuses what Verify would name"_s,
          u"reads it back with the export's own writer and reader, the same the export runs"_s,
          u"Tags that differ only in capitals"_s})
        EXPECT_TRUE(page.contains(said)) << said.toStdString();
    // The import's page says the same, and how a finding is named.
    QFile importPage(QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help/import.html"));
    ASSERT_TRUE(importPage.open(QIODevice::ReadOnly));
    const QString imports = QString::fromUtf8(importPage.readAll()).simplified();
    for (const QString &said : {u"Every import refuses what <a href=\"verify.html\">Verify</a> would name."_s,
                                u"naming the line its row came from, quoted as written"_s})
        EXPECT_TRUE(imports.contains(said)) << said.toStdString();

    {
        core::Connection::Transaction transaction(db());
        addEntry(9100, u"LAMP"_s, u"_"_s, u"MESSAGE 1 DONE"_s);
        bool engineShown = false;
        QString shown;
        ide::runTestHooks().onEngineShown = [&engineShown](engine::frmOrvEngMain &eng) {
            engineShown = true;
            eng.close();
        };
        ide::runTestHooks().onVerifierShown = [&shown](QWidget &window) {
            auto &v = static_cast<ide::frmVerify &>(window);
            v.Timer1_Timer();
            shown = v.txtStatus->toPlainText();
            v.close();
        };
        w.action(u"mnuFileRunTest"_s)->trigger();
        EXPECT_FALSE(ide::verifyState().VerifyPassed);
        EXPECT_FALSE(engineShown);
        EXPECT_TRUE(shown.contains(u"No sentence reaches this entry: LAMP is a noun"_s)) << shown.toStdString();
        ide::runTestHooks() = ide::RunTestHooks();
    }
    // Locations 0 to 8 and 300: nothing to name, and the player loads them.
    {
        core::Connection::Transaction transaction(db());
        for (int n = db().scalar(u"SELECT max(locnum) + 1 FROM Locations"_s).toInt(); n <= 8; ++n)
            db().execute(u"INSERT INTO Locations (locnum, locdesc) VALUES (?, 'A room.')"_s, {n});
        db().execute(u"INSERT INTO Locations (locnum, locdesc) VALUES (300, 'A far room.')"_s);
        const auto [ok, lines] = verify();
        EXPECT_TRUE(ok) << lines.join(u'\n').toStdString();
        engine::EngineState state;
        EXPECT_TRUE(engine::LoadAdventureData(db(), state).ok);
    }
    // A row two past the last leaves a gap of one; the player of an Orvix
    // adventure reads its messages as it shows them.
    const struct
    {
        const char16_t *table, *key, *named;
        bool orv;
    } gaps[] = {
        {u"Objects", u"objnum", u"Table Objects cannot be played: object ", false},
        {u"Flags", u"flgnum", u"Table Flags cannot be played: flag ", false},
        {u"Messages", u"msgnum", u"Table Messages cannot be played: message ", true},
        {u"SystemMessages", u"smsgnum", u"Table SystemMessages cannot be played: system message ", true},
    };
    for (const auto &gap : gaps) {
        const QString table = QString::fromUtf16(gap.table), key = QString::fromUtf16(gap.key);
        SCOPED_TRACE(table.toStdString());
        if (gap.orv) {
            makeOrv();
            db().execute(u"DELETE FROM ProcessTables WHERE condacts LIKE 'OOPS%' OR condacts LIKE 'AGAIN%'"_s);
        }
        core::Connection::Transaction transaction(db());
        const int missing = db().scalar(u"SELECT max("_s + key + u") + 1 FROM "_s + table).toInt();
        db().execute(u"INSERT INTO "_s + table + u" ("_s + key + u") VALUES (?)"_s, {missing + 1});
        const auto [ok, lines] = verify();
        EXPECT_FALSE(ok);
        const QString named = QString::fromUtf16(gap.named) + QString::number(missing) + u" is missing"_s;
        EXPECT_TRUE(lines.join(u'\n').contains(named)) << named.toStdString() << "\n"
                                                        << lines.join(u'\n').toStdString();
    }
}

// The starting adventure of every type, pictures and all, as File > New
// Adventure makes it: nothing to report.
TEST(VerifierOnNewAdventures, EveryTypeStartsClean)
{
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        test::rememberProgramFiles();
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        test::createAdventure(w, tempPath(u"games/New"_s + type + u".tqx"_s), {type, true, true});
        ide::verifyState() = ide::VerifyState();
        QString text;
        const bool ok = ide::VerifyAdventure(u"Verifying"_s, [&text](const QString &t, bool) { text += t; });
        EXPECT_TRUE(ok) << text.toStdString();
        core::CloseDatabase();
    }
}

TEST_F(Verifier, ExtractTargetIsKnownInAnyCase)
{
    db().execute(u"DELETE FROM Pictures"_s);
    for (const QString &target : {u"UnOrv"_s, u"UNORV"_s, u"unorv"_s}) {
        ide::verifyState().SourceType = target;
        auto [ok, lines] = verify();
        EXPECT_FALSE(ok) << target.toStdString();
        EXPECT_TRUE(lines.contains(u"There are not the same number of Graphics records as Location records. "
                                   "This is not allowed in "_s + target));
    }
}

// The window shows each line as written, and the check hands the window the event loop on a time
// budget, not at every entry.
TEST_F(Verifier, WindowAppendsLinesAndTheCheckYieldsOnATimeBudget)
{
    ide::frmVerify v;
    v.AddToStatus(u"one"_s);
    v.AddToStatus(u"5 "_s, true);
    v.AddToStatus(u"two\r\nthree"_s);
    EXPECT_EQ(v.txtStatus->toPlainText(), u"one\n5 two\nthree\n"_s);
    EXPECT_EQ(v.statusText(), u"one\r\n5 two\r\nthree\r\n"_s);

    {
        core::Connection::Transaction tx(db());
        for (int i = 0; i < 3000; ++i)
            addEntry(20000 + i, u"*"_s, u"*"_s, u"PRESENT 1 MESSAGE 1 DONE"_s);
        tx.commit();
    }
    int yields = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ide::VerifyAdventure(u"Verifying"_s, [](const QString &, bool) {}, [&yields] { ++yields; }));
    EXPECT_LE(yields, clock.elapsed() / 50 + 1);

    // The window's check shows in its box every line it wrote, and no count
    // of the entries it went through: the box is the list of findings.
    ide::frmVerify checked;
    checked.Timer1_Timer();
    for (const QString &count : {u"5 10 15"_s, u" 3000 "_s})
        EXPECT_FALSE(checked.statusText().contains(count)) << checked.statusText().toStdString();
    EXPECT_TRUE(checked.statusText().endsWith(u"No Errors Found\r\n"_s));
    EXPECT_EQ(checked.txtStatus->toPlainText(), QString(checked.statusText()).replace(u"\r\n"_s, u"\n"_s));

    // Its print (offered when there are errors) proposes a file of its own beside the adventure.
    test::prompts().expectPrinter(std::nullopt);
    checked.cmdPrint_Click();
    EXPECT_TRUE(test::prompts().lastPrinterOffer().proposedFile.endsWith(u" - Verify Errors.pdf"_s))
        << test::prompts().lastPrinterOffer().proposedFile.toStdString();
}

// The text of a PDF print, as pdftotext reads it off the pages; empty when
// the tool is missing.
QString PrintedText(const QString &pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (pdftotext.isEmpty())
        return QString();
    QProcess p;
    p.start(pdftotext, {u"-layout"_s, pdf, u"-"_s});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Print Errors wraps a long finding at the report's width, as the status
// window's print does, and a line the page cannot hold goes on below it:
// every word is on the page.
TEST_F(Verifier, PrintErrorsWrapsALongFindingOntoThePage)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << u"word"_s + QString::number(i);
    const QString finding = words.join(u' ');
    ide::frmVerify v;
    v.AddToStatus(u"Error in process 0, entry 3: "_s + finding);
    core::PrinterChoice choice;
    choice.outputFile = tempPath(u"Verify Errors.pdf"_s);
    test::prompts().expectPrinter(choice);
    v.cmdPrint_Click();
    test::prompts().verifyAllMet();
    const QString text = PrintedText(choice.outputFile);
    EXPECT_TRUE(text.simplified().contains(finding)) << text.toStdString();
    int lines = 0;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.trimmed().isEmpty())
            continue;
        ++lines;
        EXPECT_LE(line.trimmed().size(), 70) << line.toStdString();
    }
    EXPECT_GE(lines, 6) << text.toStdString();

    // A line no report wraps, one word wider than any page.
    const QString wide = QString(300, u'x') + u"END"_s;
    choice.outputFile = tempPath(u"Wide.pdf"_s);
    QString error;
    ASSERT_TRUE(core::PrintTextLines({wide, u"after"_s}, choice, &error)) << error.toStdString();
    QString printed = PrintedText(choice.outputFile);
    printed.remove(QRegularExpression(u"\\s"_s));
    EXPECT_EQ(printed, wide + u"after"_s);
}

// File > Verify Adventure keeps a passing check open with its lines until
// its OK (nothing to print: Print Errors stays off).
TEST_F(Verifier, WindowFromFileVerifyThatPassesStaysOpenUntilItsOk)
{
    bool checked = false;
    ide::runTestHooks().onVerifierShown = [&checked](QWidget &window) {
        auto &v = static_cast<ide::frmVerify &>(window);
        v.Timer1_Timer();
        EXPECT_TRUE(v.statusText().endsWith(u"No Errors Found\r\n"_s));
        EXPECT_TRUE(v.cmdOK->isEnabled());
        EXPECT_FALSE(v.cmdPrint->isEnabled());
        EXPECT_TRUE(v.isVisible());
        EXPECT_TRUE(ide::verifyState().VerifyPassed);
        checked = true;
        v.cmdOK->click();
        EXPECT_FALSE(v.isVisible());
        if (v.isVisible())
            v.close();
    };
    ide::verifyState().SourceType = u"UnOrv"_s;
    w.action(u"mnuFileVerify"_s)->trigger();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(ide::verifyState().SourceType.isEmpty());
}

TEST_F(Verifier, RunAndTestWithAFindingDoesNotPlayAndClosingEndsTheWait)
{
    addEntry(9100, u"*"_s, u"*"_s, u"NOSUCHCONDACT 3"_s);
    bool engineShown = false;
    ide::runTestHooks().onEngineShown = [&engineShown](engine::frmOrvEngMain &) { engineShown = true; };
    ide::runTestHooks().onVerifierShown = [](QWidget &window) {
        auto &v = static_cast<ide::frmVerify &>(window);
        v.Timer1_Timer();
        EXPECT_TRUE(v.cmdOK->isEnabled());
        v.close(); // the close box, not OK
    };
    w.action(u"mnuFileRunTest"_s)->trigger();
    EXPECT_TRUE(ide::verifyState().VerifyDone);
    EXPECT_FALSE(ide::verifyState().VerifyPassed);
    EXPECT_FALSE(engineShown);
}

// The program quitting ends the verifier's loop from outside, without a
// verdict: Run & Test returns at once and plays nothing.
TEST_F(Verifier, RunAndTestEndsWhenTheProgramQuitsOverTheVerifier)
{
    bool engineShown = false;
    ide::runTestHooks().onEngineShown = [&engineShown](engine::frmOrvEngMain &) { engineShown = true; };
    ide::runTestHooks().onVerifierShown = [](QWidget &) { QCoreApplication::exit(7); };
    w.action(u"mnuFileRunTest"_s)->trigger();
    EXPECT_TRUE(ide::verifyState().VerifyDone);
    EXPECT_FALSE(ide::verifyState().VerifyPassed);
    EXPECT_FALSE(engineShown);
    // The quit holds until the application's own loop runs once more.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(Verifier, RunAndTestPlaysThePassingAdventureAndComesBack)
{
    ide::runTestHooks().onVerifierShown = [](QWidget &window) {
        auto &v = static_cast<ide::frmVerify &>(window);
        v.Timer1_Timer(); // passes, and closes itself
        EXPECT_FALSE(v.isVisible());
    };
    bool played = false;
    ide::runTestHooks().onEngineShown = [&played](engine::frmOrvEngMain &eng) {
        EXPECT_TRUE(eng.startedFromIde());
        (void)QTest::qWaitFor([&eng] { return eng.engine().loaded(); }, 5000);
        EXPECT_TRUE(eng.engine().loaded());
        EXPECT_TRUE(eng.toolbarButton(u"Debug"_s)->isVisible());
        EXPECT_TRUE(ide::blnEngLoaded());
        played = !eng.RichTextBox1->toPlainText().isEmpty();
        eng.close();
    };
    core::databaseState().VocabularyOrder = u"vocnum"_s;
    db().execute(u"UPDATE Adventure SET sortvocabulary = 'Word, VocTypeN'"_s);
    w.action(u"mnuFileRunTest"_s)->trigger();
    EXPECT_TRUE(played);
    EXPECT_TRUE(ide::verifyState().StartedFromIDE);
    EXPECT_FALSE(ide::blnEngLoaded());
    EXPECT_EQ(core::databaseState().VocabularyOrder, u"Word, VocTypeN"_s) << "orders follow the Adventure row";
    EXPECT_EQ(core::coreState().RunMode, u"IDE"_s);
}

} // namespace

#include "core/gui/HelpWindow.h"

#include <QTextBrowser>
#include <QTextFragment>
#include <QWindow>

namespace {

// Clicks `target` of the help window as the window system would hand the
// click over: a window that a modal one blocks drops it.
void clickThroughWindow(core::HelpWindow &help, QWidget *target, QPoint at)
{
    QWindow *window = help.windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(target->mapToGlobal(at)));
}

// Where the first link of the shown page lies in the browser's view.
QPoint firstLink(QTextBrowser &browser)
{
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor()) {
                QTextCursor cursor(browser.document());
                cursor.setPosition(it.fragment().position() + 1);
                return browser.cursorRect(cursor).center();
            }
        }
    }
    return {-1, -1};
}

// Help asked for during a game of Run & Test opens over the game and takes
// clicks while the game goes on, and after it: a link, then Back.
TEST_F(Verifier, HelpDuringRunAndTestTakesClicks)
{
    core::coreState().HelpFilePath = QString::fromUtf8(ORVIX_BUILT_HELP_FILE);
    ide::runTestHooks().onVerifierShown = [](QWidget &window) {
        static_cast<ide::frmVerify &>(window).Timer1_Timer();
    };
    auto linkThenBack = [](core::HelpWindow &help) {
        auto *browser = help.findChild<QTextBrowser *>(u"txtHelp"_s);
        auto *back = help.findChild<QPushButton *>(u"cmdBack"_s);
        const QUrl contents = browser->source();
        const QPoint link = firstLink(*browser);
        EXPECT_GE(link.y(), 0) << "the contents page has links";
        clickThroughWindow(help, browser->viewport(), link);
        EXPECT_NE(browser->source(), contents) << "the link was followed";
        EXPECT_TRUE(back->isEnabled());
        clickThroughWindow(help, back, back->rect().center());
        EXPECT_EQ(browser->source(), contents) << "Back went back";
    };
    QPointer<core::HelpWindow> help;
    ide::runTestHooks().onEngineShown = [&](engine::frmOrvEngMain &eng) {
        (void)QTest::qWaitFor([&eng] { return eng.engine().loaded(); }, 5000);
        eng.findChild<QAction *>(u"mnuHelpDoc"_s)->trigger();
        help = core::OpenHelpWindow();
        if (help && QTest::qWaitForWindowExposed(help)) {
            EXPECT_EQ(help->window()->parentWidget(), &eng) << "in front of the game";
            linkThenBack(*help);
        } else {
            ADD_FAILURE() << "no help window";
        }
        EXPECT_TRUE(eng.isVisible());
        eng.close();
    };
    w.action(u"mnuFileRunTest"_s)->trigger();
    ASSERT_TRUE(help) << "the help window stays when the game ends";
    EXPECT_TRUE(help->isVisible());
    linkThenBack(*help);
    help->close();
}

// In an adventure drawn with its own character sets, each text holding a
// letter the sets draw as a glyph of theirs is named with its letters; a
// glyph's tag and a line break are the author's and are not. The game
// plays: the letters are named as a warning.
TEST_F(Verifier, NamesTheLettersTheCharacterSetsDrawAsGlyphs)
{
    core::coreState().UseCharSets = true;
    db().execute(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 1"_s, {u"Caf\u00e9 in the Stra\u00dfe."_s});
    db().execute(u"UPDATE Locations SET locdesc = ? WHERE locnum = 1"_s,
                 {u"One"_s + QChar(core::StoredNewlineMark) + u"Two <#=140> glyph."_s});
    const auto [ok, lines] = verify();
    {
        // The window's list holds the warning, so Print Errors prints it.
        ide::frmVerify window;
        window.Timer1_Timer();
        EXPECT_TRUE(ide::verifyState().VerifyPassed);
        EXPECT_TRUE(window.statusText().contains(u"The character sets draw"_s));
        EXPECT_TRUE(window.cmdPrint->isEnabled());
    }
    core::coreState().UseCharSets = false;
    EXPECT_TRUE(ok);
    const QStringList named = lines.filter(u"The character sets draw"_s);
    ASSERT_EQ(named.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(named[0].startsWith(
        u"Messages, message 1, Text: The character sets draw \u00e9 as nothing, \u00df as nothing, not as the "_s
        u"letters: write the tag of a glyph the sets hold, <#=0> to <#=15> or <#=32> to <#=164>."_s))
        << named[0].toStdString();
    EXPECT_TRUE(lines.contains(u"    \"Caf\u00e9 in the Stra\u00dfe.\""_s)) << lines.join(u'\n').toStdString();
    // Under a heading of its own, not under the check printed before it.
    const qsizetype at = lines.indexOf(named[0]);
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines.at(at - 1),
              u"Verifying every text for letters the character sets draw as glyphs (named, not errors)"_s);
}

} // namespace
