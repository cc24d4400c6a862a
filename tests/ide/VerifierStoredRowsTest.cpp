// The adventure verifier's findings on stored rows: numbers, texts, names
// and settings an editor, a save, an export or the player cannot take.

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

// An entry in a process table the engine does not play is named with its
// entry, for playing and for an export alike.
TEST_F(Verifier, AProcessTableTheEngineCannotPlayIsNamed)
{
    makeOrv();
    const int canum = db().scalar(u"SELECT max(canum) + 1 FROM ProcessTables"_s).toInt();
    db().execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, condacts, numericcondacts) "
                 u"VALUES (?, 300, 'LOOK', '_', 26, 255, 1, 'DONE', '')"_s,
                 {canum});
    const QString finding = u"Table ProcessTables: entry "_s + QString::number(canum)
                            + u" (LOOK _) is in process table 300, which the engine cannot play (process tables are "_s
                              u"numbered 0 to 256)."_s;
    for (const QString &source : {QString(), u"UnOrv"_s}) {
        SCOPED_TRACE(source.toStdString());
        ide::verifyState().SourceType = source;
        const auto [ok, lines] = verify();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(lines.contains(finding)) << lines.join(u'\n').toStdString();
    }
    ide::verifyState().SourceType.clear();
}

// A number its column cannot hold (an entry numbered past 32767, left by an
// older import) is named before an export or save fails on it.
TEST_F(Verifier, ANumberPastItsColumnsRangeIsNamed)
{
    makeOrv();
    db().execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, condacts, numericcondacts) "
                 u"SELECT 39999, estype, w1, w2, w1num, w2num, numcas, condacts, numericcondacts FROM ProcessTables "
                 u"ORDER BY canum LIMIT 1"_s);
    db().execute(u"UPDATE Objects SET objweight = 40000 WHERE objnum = 0"_s);
    // Named by window, entry and box, as the editors show them.
    const QString findings[] = {
        u"Process Table Editor, entry 39999, Record Key holds 39999, outside -32768 to 32767, the numbers it holds: "_s
        u"no save or export can write it."_s,
        u"Objects, object 0, Weight holds 40000, outside -32768 to 32767, the numbers it holds: no save or export "_s
        u"can write it."_s};
    for (const QString &source : {QString(), u"PCORV"_s}) {
        SCOPED_TRACE(source.toStdString());
        ide::verifyState().SourceType = source;
        const auto [ok, lines] = verify();
        EXPECT_FALSE(ok);
        for (const QString &finding : findings)
            EXPECT_EQ(lines.count(finding), 1) << lines.join(u'\n').toStdString();
    }
    ide::verifyState().SourceType.clear();
    db().execute(u"UPDATE ProcessTables SET canum = 32767 WHERE canum = 39999"_s);
    db().execute(u"UPDATE Objects SET objweight = 1 WHERE objnum = 0"_s);
    EXPECT_FALSE(verify().second.join(u'\n').contains(u"the numbers it holds"_s));
}

// Whatever the player would refuse to load is a finding: an adventure the
// verifier passes starts.
TEST_F(Verifier, WhatThePlayerRefusesToLoadIsAFinding)
{
    makeOrv(); // the player reads an ORV adventure's messages
    db().execute(u"DELETE FROM ProcessTables WHERE condacts LIKE 'OOPS%' OR condacts LIKE 'AGAIN%'"_s);
    const struct
    {
        const char16_t *sql, *finding;
    } cases[] = {
        {u"DELETE FROM Messages WHERE msgnum = 0", u"message "},
        {u"INSERT INTO Objects (objnum, objdesc, objloc) VALUES (300, 'A key.', 252)",
         u"are missing (the numbers must run from 0 to 300 without gaps)"},
        // The gaps are named, not the number above them.
        {u"DELETE FROM SystemMessages WHERE smsgnum IN (14, 32)", u"system messages 14 and 32 are missing"},
        {u"DELETE FROM SystemMessages WHERE smsgnum = 7", u"system message 7 is missing"},
        {u"UPDATE Objects SET objweight = 40000 WHERE objnum = 0", u"ObjWeight 40000"},
        {u"INSERT INTO SystemMessages (smsgnum, smsgmsg) SELECT max(smsgnum) + 1, 'x' FROM SystemMessages "
         u"UNION ALL SELECT max(smsgnum) + 1, 'y' FROM SystemMessages",
         u"appears twice"},
    };
    ASSERT_TRUE(verify().first) << verify().second.join(u'\n').toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.sql).toStdString());
        core::Connection::Transaction transaction(db());
        db().execute(QString::fromUtf16(c.sql));
        const auto [ok, lines] = verify();
        EXPECT_FALSE(ok);
        const auto finding = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
            return line.startsWith(u"The adventure cannot be played: "_s);
        });
        ASSERT_NE(finding, lines.end()) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(finding->contains(QString::fromUtf16(c.finding))) << finding->toStdString();
        // The player gives the same reason.
        engine::EngineState state;
        const engine::LoadOutcome load = engine::LoadAdventureData(db(), state);
        EXPECT_FALSE(load.ok);
        EXPECT_TRUE(finding->endsWith(load.error)) << load.error.toStdString();
    }
    // An export's check is of its format: it may carry the adventure away.
    {
        core::Connection::Transaction transaction(db());
        db().execute(u"DELETE FROM Messages WHERE msgnum = 0"_s);
        ide::verifyState().SourceType = u"Orvix"_s;
        for (const QString &line : verify().second)
            EXPECT_FALSE(line.startsWith(u"The adventure cannot be played: "_s)) << line.toStdString();
        ide::verifyState().SourceType.clear();
    }
    // Nothing of the cases stayed: the adventure passes and the player loads it.
    ASSERT_TRUE(verify().first);
    engine::EngineState state;
    EXPECT_TRUE(engine::LoadAdventureData(db(), state).ok);
}

// A picture file the game would show that is cut short is named at its row;
// a missing file is not this check's, and where the game keeps its pictures
// in the database the copy it keeps is looked at.
TEST_F(Verifier, APictureFileCutShortIsNamed)
{
    const core::DatabaseState &state = core::databaseState();
    const QString folder =
        state.AdventureFolder.isEmpty() ? QFileInfo(state.DatabasePath).absolutePath() : state.AdventureFolder;
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 10));
    QByteArray whole;
    for (const char *format : {"BMP", "PNG", "JPG"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, format));
        const QString suffix = QString::fromLatin1(format).toLower();
        test::writeFile(folder + u"/cut."_s + suffix, bytes.left(bytes.size() / 2));
        if (whole.isEmpty())
            whole = bytes;
    }
    test::writeFile(folder + u"/whole.bmp"_s, whole);
    QVariantList rooms;
    for (const auto &row : db().query(u"SELECT locnum FROM Locations ORDER BY locnum LIMIT 3"_s).rows)
        rooms << row.front();
    ASSERT_EQ(rooms.size(), 3);
    const QString paths[] = {u"whole.bmp"_s, u"cut.bmp"_s, u"gone.bmp"_s};
    for (int i = 0; i < 3; ++i)
        db().execute(u"UPDATE Locations SET pickey = 'Room', picloc = ? WHERE locnum = ?"_s, {paths[i], rooms[i]});
    db().execute(u"UPDATE Adventure SET defpicloc = 'cut.jpg', advpicloc = 'whole.bmp'"_s);
    db().execute(u"INSERT INTO Pictures (locnum, loctype, drawstring, picname) VALUES (77, 'Picture', 'END', 'cut.png')"_s);

    const auto named = [](const QStringList &lines, const QString &what) {
        return std::any_of(lines.begin(), lines.end(), [&what](const QString &line) { return line.contains(what); });
    };
    auto [ok, lines] = verify();
    EXPECT_FALSE(ok);
    const QString text = lines.join(u'\n');
    for (const QString &what : {u"location "_s + rooms[1].toString() + u": its picture cut.bmp cannot be read as a picture"_s,
                                u"the default picture: its picture cut.jpg cannot be read as a picture"_s,
                                u"picture 77: its picture cut.png cannot be read as a picture"_s})
        EXPECT_TRUE(named(lines, what)) << what.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(named(lines, u"whole.bmp"_s)) << text.toStdString();
    EXPECT_FALSE(named(lines, u"gone.bmp"_s)) << text.toStdString();

    // Kept in the database, a cut copy of the whole file is what is named.
    db().execute(u"UPDATE Adventure SET graphicsindb = 1"_s);
    db().execute(u"UPDATE Locations SET picgraphic = ?, oldpicloc = 'whole.bmp' WHERE locnum = ?"_s,
                 {whole.left(40), rooms[0]});
    std::tie(ok, lines) = verify();
    EXPECT_TRUE(named(lines, u"location "_s + rooms[0].toString() + u": its picture whole.bmp cannot be read"_s))
        << lines.join(u'\n').toStdString();
}

// Texts an upgrade kept longer than their field, as the open names them:
// each named with its length, as a note (the game shows it whole); before
// an export that carries it, the read-back refuses the file at its line.
TEST_F(Verifier, ATextLongerThanItsFieldIsNamed)
{
    const QString description = u"A keeper's night. "_s.repeated(17).left(305);
    db().execute(u"UPDATE Adventure SET advdesc = ?"_s, {description});
    // Made in the store as an upgrade makes it: no box or reader lets it in.
    db().execute(u"UPDATE Objects SET objdesc = objdesc || ? WHERE objnum = 0"_s,
                 {QString(256 - db().scalar(u"SELECT length(objdesc) FROM Objects WHERE objnum = 0"_s).toInt(), u'x')});
    ASSERT_EQ(db().scalar(u"SELECT length(objdesc) FROM Objects WHERE objnum = 0"_s).toInt(), 256);
    const QStringList named{u"Adventure Settings, 'About' Settings page, Adventure Desc is longer than its box stores (305 characters for 255)"_s,
                            u"Objects, object 0, Description is longer than its box stores (256 characters for 255)"_s};
    const auto [played, forPlay] = verify();
    EXPECT_TRUE(played) << forPlay.join(u'\n').toStdString();
    for (const QString &line : named)
        EXPECT_TRUE(forPlay.contains(line + u": shorten it (a note, not an error)."_s)) << forPlay.join(u'\n').toStdString();
    const auto [exported, forExport] = test::VerifierText(u"Orvix"_s);
    EXPECT_FALSE(exported);
    for (const QString &line : named)
        EXPECT_TRUE(forExport.contains(line + u": shorten it (a note, not an error)."_s)) << forExport.toStdString();
    EXPECT_TRUE(forExport.contains(u"The field advdesc is too small to accept the amount of data (305 characters for 255)"_s))
        << forExport.toStdString();
}

// Every table's texts are held to their field: a character set's name and
// a picture's file name too.
TEST_F(Verifier, ALongSetNameAndPictureNameAreNamed)
{
    const QString set = db().scalar(u"SELECT min(charkey) FROM Characters"_s).toString();
    const QString picture = db().scalar(u"SELECT min(locnum) FROM Pictures"_s).toString();
    // Made in the store as an upgrade makes it: no box or reader lets it in.
    db().execute(u"UPDATE Characters SET charsetname = substr(replace(hex(zeroblob(45)), '0', 'n'), 1, 45) "
                 u"WHERE charkey = ?"_s,
                 {set});
    db().execute(u"UPDATE Pictures SET picname = substr(replace(hex(zeroblob(300)), '0', 'p'), 1, 300) "
                 u"WHERE locnum = ?"_s,
                 {picture});
    const auto [ok, lines] = verify();
    // Named where the author types them: the set once, by its number.
    const QString setNumber = db().scalar(u"SELECT charset FROM Characters WHERE charkey = ?"_s, {set}).toString();
    for (const QString &line :
         {u"Character Sets, character set "_s + setNumber + u", Set Name is longer than its box stores (45 characters for 40)"_s,
          u"Graphics Editor, picture "_s + picture
              + u", Save Picture Information, File Name is longer than its box stores (300 characters for 255)"_s})
        EXPECT_EQ(lines.count(line + u": shorten it (a note, not an error)."_s), 1) << lines.join(u'\n').toStdString();
}

// A picture linked to a room the adventure lacks is named at the picture
// editor's room box: the export file's reader refuses it. -1 and none are no room.
TEST_F(Verifier, APictureLinkedToAMissingRoomIsNamed)
{
    const QString picture = db().scalar(u"SELECT min(locnum) FROM Pictures"_s).toString();
    const QString finding = u"Graphics Editor, picture "_s + picture
                            + u", Save Picture Information, Save as a Room Picture for Room #: room 999 names no "_s
                              u"location: link the picture to a location the adventure holds, or clear the box."_s;
    const QString room = db().scalar(u"SELECT min(locnum) FROM Locations"_s).toString();
    const struct
    {
        QVariant room;
        bool named;
    } cases[] = {{999, true}, {-1, false}, {QVariant(), false}, {room.toInt(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room.toString().toStdString());
        db().execute(u"UPDATE Pictures SET roompicnum = ? WHERE locnum = ?"_s, {c.room, picture});
        const auto [ok, lines] = verify();
        EXPECT_EQ(lines.contains(finding), c.named) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(!c.named || !ok);
    }
}

// An exit is taken when the sentence's verb is its word: one whose word
// number no word the player types gives is named at the location's exits
// box, under the rules of the adventure's type (Brenn takes any noun as the
// verb, the Orv rules a noun below 20 only); 255 is no word's.
TEST_F(Verifier, AnExitWhoseWordNoTypedWordGivesIsNamed)
{
    addWord(u"CHEST"_s, 60, 2);
    addWord(u"LEAP"_s, 61, 0);
    const struct
    {
        QString type, numbers;
        bool named;
    } cases[] = {
        {u"Orvix"_s, u"200 1"_s, true}, {u"Orvix"_s, u"255 1"_s, true}, {u"Orvix"_s, u"60 1"_s, true},
        {u"Orvix"_s, u"61 1"_s, false}, {u"Orvix"_s, u"2 1"_s, false},  {u"Brenn"_s, u"60 1"_s, false},
        {u"Brenn"_s, u"200 1"_s, true},
    };
    const QString rules[] = {u"no verb and no noun below 20"_s, u"no verb, noun or reserved word"_s};
    for (const auto &c : cases) {
        SCOPED_TRACE((c.type + u' ' + c.numbers).toStdString());
        setType(c.type);
        db().execute(u"UPDATE Locations SET exits = 'NORTH 1', numericexits = ?, numexits = 2 WHERE locnum = 0"_s,
                     {c.numbers});
        const QString word = c.numbers.section(u' ', 0, 0);
        const QString finding = u"Locations, location 0, Combined Exits: the exit to location 1 is word "_s + word
                                + (word == u"255"_s ? u", the \"_\" of no word"_s
                                                    : u", and "_s + rules[c.type == u"Brenn"_s]
                                                          + u" of the vocabulary is numbered so"_s)
                                + u": no sentence takes it, and the box shows it as its number. Give it a word the "_s
                                  u"vocabulary holds, or remove it."_s;
        const auto [ok, lines] = verify();
        EXPECT_EQ(lines.count(finding), c.named ? 1 : 0) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(!c.named || !ok);
    }
}

// The settings the game is played by: a type, the most objects carried (the
// first GET is refused without it), a print width, a start location there.
TEST_F(Verifier, SettingsTheGameCannotPlayByAreFindings)
{
    const auto kept = db().query(u"SELECT adventype, maxobj, defprintwidth, startloc FROM Adventure"_s).rows.front();
    struct Case
    {
        QString set;
        QString named;
    } cases[] = {
        {u"adventype = ''"_s, u"the setting adventype holds no value: the game has no rules to play by"_s},
        {u"adventype = NULL"_s, u"the setting adventype holds no value: the game has no rules to play by"_s},
        {u"adventype = 'Zork'"_s, u"the adventure type \"Zork\" is none of Brenn, ORV and Orvix"_s},
        {u"maxobj = NULL"_s, u"the setting maxobj holds no value: the player's first GET answers \"Your hands are full.\""_s},
        {u"defprintwidth = NULL"_s, u"the setting defprintwidth holds no value: the game prints a word a line"_s},
        {u"textcolor = NULL"_s, u"the setting textcolor holds no value, which the export file's reader refuses"_s},
        {u"startloc = 999"_s, u"the start location 999 names no location"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        db().execute(u"UPDATE Adventure SET "_s + c.set);
        const auto [ok, lines] = verify();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(lines.contains(u"Table Adventure: "_s + c.named + u"."_s)) << lines.join(u'\n').toStdString();
        db().execute(u"UPDATE Adventure SET adventype = ?, maxobj = ?, defprintwidth = ?, startloc = ?, textcolor = 0"_s,
                     {kept[0], kept[1], kept[2], kept[3]});
    }
    EXPECT_TRUE(verify().first);
}

// A picture file name holding a control character (a line feed pasted in)
// names no file: it is named at its row.
TEST_F(Verifier, APictureFileNameWithALineFeedIsNamed)
{
    const QVariant room = db().scalar(u"SELECT min(locnum) FROM Locations"_s);
    db().execute(u"UPDATE Locations SET pickey = 'Room', picloc = ? WHERE locnum = ?"_s, {u"hall\n.bmp"_s, room});
    db().execute(u"UPDATE Adventure SET defpicloc = ?"_s, {u"\ndefault.bmp"_s});
    const auto [ok, lines] = verify();
    EXPECT_FALSE(ok);
    for (const QString &what : {u"Table Locations: location "_s + room.toString()
                                    + u": its picture file name holds the control character 0x0A"_s,
                                u"Table Adventure: the default picture: its picture file name holds the control character 0x0A"_s})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(what); }))
            << what.toStdString() << "\n" << lines.join(u'\n').toStdString();
}

} // namespace
