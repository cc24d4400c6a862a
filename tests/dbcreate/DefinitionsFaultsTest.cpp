/*
 * Each test hands CreateNewDatabase a definitions text with one deliberate edit, or a target that
 * already exists, and looks at what the build leaves behind. The edits start from the fixture's
 * baseDefinitions and reach the builder through useDefinitions, which writes the file and points
 * the core state at it. A failed or declined build has to leave the old target and the open
 * database's state alone, and a failure's message has to name its cause. The answer to the
 * overwrite question is queued before the build that asks it.
 */
#include "DbCreateFixture.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

using DefinitionsFaults = DbCreateTest;

const QByteArray kOldContent = "an adventure that must survive";

// A file that cannot be opened reads as empty, so a target that vanished fails the comparison with
// kOldContent instead of ending the test.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The 1-based number of the first line of `text` that begins with `start`.
int lineOf(const QString &text, const QString &start)
{
    // The split needs CRLF line ends. A start that no line has gives 0, which is never a real line
    // number.
    const QStringList lines = text.split(u"\r\n"_s);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(start))
            return i + 1;
    }
    return 0;
}

// One kind of damage. The change function gets its own copy of the good text and returns the
// damaged one, and type is the adventure type the build is run for.
struct Fault
{
    const char *name;
    QString type;
    std::function<QString(QString)> change;
    QStringList mentions; // what the message must name
};

// The block is taken out before it is put in again, otherwise the removal would take the new copy
// too. It must match the text exactly: a block that is not found is still inserted behind the
// anchor.
QString moved(QString text, const QString &block, const QString &after)
{
    text.remove(block);
    return text.replace(after, after + block);
}

// This has to equal the section in the test definitions byte for byte, CRLF included, or moved()
// would add a second copy instead of moving the first.
const QString kBrennLocations = u"::BRENNLOCATIONS\r\n/0\r\n0|||||The start\r\nA\r\nB\r\n::END\r\n"_s;

// The edits work by exact replacement, so each one depends on the wording of the test definitions
// file and must be adapted when that wording changes.
std::vector<Fault> Faults()
{
    // The two table counts differ for a reason: Tables=19 is read and reported as 19, while
    // TABLES=20 is not recognised as the key and is reported as 0.
    return {
        {"missing layout section", u"ORV"_s, [](QString t) { return t.replace(u"::ORVSOUNDSDB"_s, u"::ORVSOUNDDB"_s); },
         {u"::ORVSOUNDSDB"_s}},
        {"missing row section read over", u"ORV"_s,
         [](QString t) { return t.remove(u"::ORVPACKAGE\r\nThis line is passed over.\r\n::END\r\n"_s); },
         {u"::ORVPACKAGE"_s}},
        {"row section out of order", u"Brenn"_s,
         [](QString t) { return moved(t, kBrennLocations, u"::ORVMESSAGESDB\r\n"_s); }, {u"::ORVMESSAGESDB"_s}},
        {"unknown type word", u"ORV"_s, [](QString t) { return t.replace(u"sndfreq|addouble"_s, u"sndfreq|adfloat"_s); },
         {u"Invalid option: adfloat"_s, u"::ORVSOUNDSDB"_s}},
        {"bad value in a row", u"ORV"_s,
         [](QString t) { return t.replace(u"System|Flag|1|False"_s, u"System|Flag|one|False"_s); },
         {u"\"one\""_s, u"::ORVFLAGS"_s}},
        {"bad dictionary attribute", u"ORV"_s,
         [](QString t) { return t.replace(u"msgnum|adsmallint|0|Y|1|"_s, u"msgnum|adsmallint|0|Y|x|"_s); },
         {u"\"x\""_s, u"::ORVMESSAGESDB"_s}},
        {"encoding that the lines do not have", u"ORV"_s, [](QString t) { return u"SCRAMBLED"_s + t; },
         {u"::INFO"_s}},
        {"column name that is not an identifier", u"ORV"_s,
         [](QString t) { return t.replace(u"objdesc|"_s, u"objdesc\" TEXT); DROP TABLE Tables; --|"_s); },
         {u"DROP TABLE"_s, u"::ORVOBJECTDB"_s}},
        {"too few tables", u"ORV"_s, [](QString t) { return t.replace(u"Tables=20"_s, u"Tables=19"_s); },
         {u"names 19 tables"_s}},
        {"key in another case", u"ORV"_s, [](QString t) { return t.replace(u"Tables=20"_s, u"TABLES=20"_s); },
         {u"names 0 tables"_s}},
        {"glyph row that is not hexadecimal", u"ORV"_s, [](QString t) { return t.replace(u"|7E|"_s, u"|7G|"_s); },
         {u"7G"_s, u"::ORVCHARACTERS"_s}},
        {"system message without text", u"ORV"_s,
         [](QString t) { return t.replace(u"/1\r\nb\r\nc\r\n"_s, u"/1\r\n"_s); },
         {u"System message 1"_s, u"::ORVSYSMESS"_s}},
        {"header without a slash", u"ORV"_s,
         [](QString t) { return t.replace(u"::ORVMESSAGES\r\n/0"_s, u"::ORVMESSAGES\r\n0"_s); },
         {u"::ORVMESSAGES"_s}},
        {"catalogue entry outside the slots", u"ORV"_s,
         [](QString t) { return t.replace(u"/34\r\nPictures"_s, u"/40\r\nPictures"_s); }, {u"40"_s, u"::ORVDATABASE"_s}},
        {"location numbered as a place", u"ORV"_s,
         [](QString t) { return t.replace(u"::ORVLOCATIONS\r\n/0"_s, u"::ORVLOCATIONS\r\n/253"_s); },
         {u"Location 253 cannot be made: 252 to 255 stand for places"_s, u"::ORVLOCATIONS"_s}},
        {"unknown condact in a default entry", u"ORV"_s,
         [](QString t) { return t.replace(u"|1|DONE"_s, u"|1|DONNE"_s); }, {u"DONNE"_s}},
    };
}

TEST_F(DefinitionsFaults, FaultsStopTheBuildAndLeaveTheTargetAsItWas)
{
    // The target exists beforehand, so a build that writes straight into it, or deletes it too
    // early, is noticed.
    const QString target = writeFile(tempPath(u"games/Castle.tqx"_s), kOldContent);
    for (const Fault &fault : Faults()) {
        SCOPED_TRACE(fault.name);
        const QString definitions = fault.change(baseDefinitions);
        // A replacement that matched nothing would build from good definitions, so the case stops
        // here rather than failing later for a misleading reason.
        ASSERT_NE(definitions, baseDefinitions);
        useDefinitions(definitions);
        chooseType(fault.type);
        // Marker values stand in for another open database. They are set again for each case, so a
        // build that changes the path, the password or slot 1 and does not put them back is caught
        // in its own case.
        databaseState().DatabasePath = u"/elsewhere/Open.tqx"_s;
        databaseState().DatabasePassword = u"secret"_s;
        TableSlots(1).TableName = u"before"_s;

        // The answer is Yes, so the old file survives because the build failed and not because the
        // user refused.
        test::prompts().expectMessage(u"All information in "_s + target + u" will be deleted."_s, PromptAnswer::Yes);
        const auto result = dbcreate::CreateNewDatabase(false, target);
        EXPECT_EQ(result.status, dbcreate::CreateStatus::Failed);
        for (const QString &mention : fault.mentions)
            EXPECT_TRUE(result.message.contains(mention)) << result.message.toStdString();

        EXPECT_EQ(bytesOf(target), kOldContent);
        // Hidden files are listed as well, so a half-built file left beside the target under
        // another name would show.
        EXPECT_EQ(QDir(tempPath(u"games"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"Castle.tqx"_s});
        EXPECT_EQ(databaseState().DatabasePath, u"/elsewhere/Open.tqx"_s);
        EXPECT_EQ(databaseState().DatabasePassword, u"secret"_s);
        EXPECT_EQ(TableSlots(1).TableName, u"before"_s);
        EXPECT_TRUE(caption.isEmpty());
        EXPECT_EQ(coreState().SharedTextStream, nullptr);
    }
}

TEST_F(DefinitionsFaults, MessagesNameTheLineOfTheFault)
{
    // QString::replace works in place, hence the copy: baseDefinitions stays undamaged.
    const QString definitions = QString(baseDefinitions).replace(u"sndfreq|addouble"_s, u"sndfreq|adfloat"_s);
    useDefinitions(definitions);
    const auto result = dbcreate::CreateNewDatabase(false, tempPath(u"Castle.tqx"_s));
    // The whole message is compared. The expected line number is looked up in the edited text, so
    // lines added to the definitions file do not upset it.
    EXPECT_EQ(result.message, u"Invalid option: adfloat (section ::ORVSOUNDSDB, line "_s
                                  + QString::number(lineOf(definitions, u"sndfreq|"_s)) + u" of "_s
                                  + coreState().DefinitionsPath + u")"_s);
}

// A line of megabytes is quoted by its start only, and the message names its line.
TEST_F(DefinitionsFaults, LongLinesAreQuotedByTheirStart)
{
    // The filler is far longer than the 600 characters allowed below, so a message that quotes it
    // whole cannot pass. A lineStart that includes some of the filler, such as "sndfreqo", matches
    // the damaged line and not the original one.
    const QString longText(200000, u'o');
    const struct
    {
        const char *name;
        QString from;
        QString to;
        QString lineStart; // the line the message must name; "" when it names the entry instead
        int linesAfter = 0; // a row of several lines is reported at its last line
    } cases[] = {
        {"bad value in a row", u"System|Flag|1|False"_s, u"System|Flag|1"_s + longText + u"|False"_s,
         u"System|Flag|1o"_s, 1},
        {"header without a slash", u"::ORVMESSAGES\r\n/0"_s, u"::ORVMESSAGES\r\n0"_s + longText, u"0ooo"_s},
        {"header number", u"::ORVMESSAGES\r\n/0"_s, u"::ORVMESSAGES\r\n/0"_s + longText, u"/0ooo"_s},
        {"unknown type word", u"sndfreq|addouble"_s, u"sndfreq|ad"_s + longText, u"sndfreq|"_s},
        {"unknown condact in a default entry", u"|1|DONE"_s, u"|1|DONE "_s + longText, QString()},
        // A column name of any length is a name; a fault of its column quotes its start.
        {"long column name, size not a number", u"sndfreq|addouble|0|"_s,
         u"sndfreq"_s + longText + u"|addouble|x|"_s, u"sndfreqo"_s},
        {"long column name, negative size", u"sndfreq|addouble|0|"_s, u"sndfreq"_s + longText + u"|addouble|-1|"_s,
         u"sndfreqo"_s},
        {"long column name declared twice", u"sndfreq|addouble|0|Y"_s,
         u"sndfreq"_s + longText + u"|addouble|0|Y|1|0|N|Y|Y|Y|Y|N|N|Y|Y|N|N|Y|0|1|x|N\r\nsndfreq"_s + longText
             + u"|addouble|0|Y"_s,
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString definitions = QString(baseDefinitions).replace(c.from, c.to);
        ASSERT_NE(definitions, baseDefinitions);
        useDefinitions(definitions);
        const auto result = dbcreate::CreateNewDatabase(false, tempPath(u"Castle.tqx"_s));
        EXPECT_EQ(result.status, dbcreate::CreateStatus::Failed);
        // The printed text is cut as well, so a failure does not put 200000 characters into the
        // log.
        EXPECT_LT(result.message.size(), 600) << result.message.left(600).toStdString();
        if (!c.lineStart.isEmpty()) {
            EXPECT_TRUE(result.message.contains(u"line "_s + QString::number(lineOf(definitions, c.lineStart) + c.linesAfter) + u' '))
                << result.message.left(600).toStdString();
        }
    }
}

TEST_F(DefinitionsFaults, MissingDefinitionsFileIsNamed)
{
    // Neither the file nor its folder exists, and the message must still give the full path.
    coreState().DefinitionsPath = tempPath(u"nowhere/Orvix.ini"_s);
    const auto result = dbcreate::CreateNewDatabase(false, tempPath(u"Castle.tqx"_s));
    EXPECT_EQ(result.status, dbcreate::CreateStatus::Failed);
    EXPECT_TRUE(result.message.contains(coreState().DefinitionsPath)) << result.message.toStdString();
    EXPECT_FALSE(QFile::exists(tempPath(u"Castle.tqx"_s)));
}

TEST_F(DefinitionsFaults, NoKeepsTheExistingFileAndYesReplacesIt)
{
    const QString target = writeFile(tempPath(u"games/Castle.tqx"_s), kOldContent);
    databaseState().DatabasePath = u"/elsewhere/Open.tqx"_s;
    test::prompts().expectMessage(u"Warning"_s, PromptAnswer::No);
    const auto declined = dbcreate::CreateNewDatabase(false, target);
    // Declined is a status apart from Failed, so a caller can tell a refusal by the user from a
    // fault.
    EXPECT_EQ(declined.status, dbcreate::CreateStatus::Declined);
    EXPECT_EQ(bytesOf(target), kOldContent);
    EXPECT_EQ(databaseState().DatabasePath, u"/elsewhere/Open.tqx"_s);
    EXPECT_TRUE(caption.isEmpty());
    EXPECT_EQ(treeLoads, 0);

    // create() builds games/Castle.tqx, the same path as target, so the question comes a second
    // time and needs its own answer.
    test::prompts().expectMessage(u"All information in "_s + target + u" will be deleted."_s, PromptAnswer::Yes);
    create();
    EXPECT_NE(bytesOf(target), kOldContent);
    EXPECT_EQ(count(u"Sounds"_s), 120);
}

TEST_F(DefinitionsFaults, ReplacesTheOpenDatabase)
{
    // The first database is read before the second build, so its connection is in use when the
    // file is replaced. The last query must then see the Brenn text; a connection still on the old
    // file would give the ORV location.
    create();
    EXPECT_EQ(count(u"Locations"_s), 1);
    chooseType(u"Brenn"_s);
    test::prompts().expectMessage(u"Warning"_s, PromptAnswer::Yes);
    create();
    EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations"_s).toString(), u"A B"_s);
}

} // namespace
