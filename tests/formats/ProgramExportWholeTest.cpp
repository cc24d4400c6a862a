// The export file is taken whole or refused at its line: over one small
// adventure's file as the program writes it, each row the writer always
// writes taken out, and each setting with a range left without a value.

#include "ExtractFixture.h"

#include "formats/ProgramExport.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

class ProgramExportWhole : public ExtractTest
{
protected:
    void SetUp() override
    {
        ExtractTest::SetUp();
        create(u"ORV"_s, u"whole.tqx"_s);
        // A flag of the author's, as the flag editor documents it.
        core::AdventureConnection().execute(
            u"UPDATE Flags SET flgdesc = 'Custom flag 500: the bell count', flguse = 'Counter' WHERE flgnum = 500"_s);
        // A picture whose room was never given (a row added by hand): written as none, -1.
        core::AdventureConnection().execute(u"UPDATE Pictures SET RoomPicNum = NULL WHERE LocNum = 1"_s);
        const QString file = tempPath(u"src/whole.ext"_s);
        QDir().mkpath(tempPath(u"src"_s));
        RecordingReporter out;
        ASSERT_TRUE(formats::ExportProgramFile(file, out)) << out.messages.join(u'\n').toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (QByteArray line : f.readAll().split('\n'))
            if (!line.isEmpty())
                m_lines << (line.endsWith('\r') ? line.chopped(1) : line);
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/whole.tqx"_s));
    }

    // The index of the first line that begins `start` (any case).
    int find(const QByteArray &start) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (m_lines.at(i).toLower().startsWith(start.toLower()))
                return int(i);
        ADD_FAILURE() << "no line " << start.toStdString();
        return -1;
    }

    // The file without the row whose key line is `keyLine`: that line and
    // the lines of its fields, up to the next key line of its table. `at`:
    // the line (1 first) that then stands where the row stood.
    QList<QByteArray> withoutRow(const QByteArray &keyLine, int &at) const
    {
        QList<QByteArray> lines = m_lines;
        qsizetype i = -1;
        for (qsizetype n = 0; n < lines.size(); ++n)
            if (lines.at(n).toLower() == keyLine.toLower())
                i = n;
        EXPECT_GE(i, 0) << keyLine.toStdString();
        const QByteArray table = keyLine.left(keyLine.indexOf('|') + 1);
        const QByteArray key = keyLine.left(keyLine.lastIndexOf('|') + 1).toLower();
        qsizetype end = i + 1;
        while (end < lines.size() && lines.at(end).startsWith(table) && !lines.at(end).toLower().startsWith(key))
            ++end;
        lines.remove(i, end - i);
        at = int(i) + 1;
        return lines;
    }

    // The file with line `start` (the first that begins so) given `value`;
    // `at` its line (1 first).
    QList<QByteArray> withValue(const QByteArray &start, const QByteArray &value, int &at) const
    {
        QList<QByteArray> lines = m_lines;
        const int i = find(start);
        if (i >= 0)
            lines[i] = lines.at(i).left(lines.at(i).lastIndexOf('|') + 1) + value;
        at = i + 1;
        return lines;
    }

    // Imports the lines: the refusal ("" when loaded); nothing is left in the games folder on one.
    QString import(const QList<QByteArray> &lines)
    {
        const QString file = writeFile(tempPath(u"src/changed.ext"_s), lines.join("\r\n") + "\r\n");
        RecordingReporter r;
        const auto result = formats::ImportProgramFile(file, tempPath(u"games/back.tqx"_s), r);
        core::CloseDatabase();
        if (result.ok()) {
            QFile::remove(tempPath(u"games/back.tqx"_s));
            return QString();
        }
        EXPECT_TRUE(gamesFolder().isEmpty()) << gamesFolder().join(u' ').toStdString();
        return result.message;
    }

    QList<QByteArray> m_lines;
};

TEST_F(ProgramExportWhole, EachRowTheWriterAlwaysWritesIsRefusedWhenMissing)
{
    ASSERT_EQ(import(m_lines), QString());
    EXPECT_FALSE(m_lines.contains("34|RoomPicNum|"));
    struct Case
    {
        QByteArray keyLine;
        QString named;
    } cases[] = {
        {"9|flgnum|500", u"the file lacks flag 500"_s},
        {"7|smsgnum|53", u"the file lacks system message 53"_s},
        {"7|smsgnum|7", u"the file lacks system message 7"_s},
        {"33|charkey|5", u"the file lacks glyph 5 of the character sets"_s},
        {"34|locnum|0", u"the file lacks picture 0"_s},
        {"15|pmsgnum|1", u"the file lacks the description of process 1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyLine.toStdString());
        int at = 0;
        const QList<QByteArray> lines = withoutRow(c.keyLine, at);
        const QString refusal = import(lines);
        EXPECT_TRUE(refusal.startsWith(u"Line "_s + QString::number(at) + u": "_s + c.named)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(u"its lines belong before this line"_s)) << refusal.toStdString();
    }
    // All the settings lines, the end mark still there: refused where they belong, before the words.
    QList<QByteArray> lines;
    for (const QByteArray &line : std::as_const(m_lines))
        if (!line.startsWith("5|"))
            lines << line;
    const int words = int(lines.indexOf(m_lines.at(find("8|")))) + 1;
    const QString refusal = import(lines);
    EXPECT_TRUE(refusal.startsWith(u"Line "_s + QString::number(words) + u": the file lacks the adventure's settings"_s))
        << refusal.toStdString();
}

TEST_F(ProgramExportWhole, AnEmptyValueWhereTheFieldHasARangeIsRefusedAtItsLine)
{
    struct Case
    {
        QByteArray start;
        QString named;
    };
    std::vector<Case> cases;
    for (const char *setting : {"adventype", "maxobj", "maxweight", "startloc", "defprintwidth", "textcolor",
                                "BackColor", "Font", "FontSize", "advnum", "defsndchan", "defsnddev", "defsndvoice",
                                "defsndvol", "defsndbal", "defsndbass"})
        cases.push_back({"5|" + QByteArray(setting) + '|',
                         u"the setting "_s + QString::fromLatin1(setting) + u" holds no value"_s});
    cases.push_back({"8|Word|", u"the word holds no letters"_s});
    // A picture's room: empty, or a location the file holds none of (-1 is none, as written).
    cases.push_back({"34|RoomPicNum|", u"the field RoomPicNum of table Pictures: \"\" is not a whole number from -1"_s});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        int at = 0;
        const QString refusal = import(withValue(c.start, QByteArray(), at));
        EXPECT_TRUE(refusal.startsWith(u"Line "_s + QString::number(at) + u": "_s + c.named, Qt::CaseInsensitive))
            << refusal.toStdString();
    }
}

// A value that names what the file lacks is refused at its line.
TEST_F(ProgramExportWhole, AValueNamingWhatTheFileLacksIsRefusedAtItsLine)
{
    const struct
    {
        QByteArray start, value;
        QString named;
    } cases[] = {
        {"5|startloc|", "999", u"the start location 999 names no location"_s},
        {"34|RoomPicNum|", "999", u"picture 0 is the room picture of location 999, which the file holds no location"_s},
        {"34|RoomPicNum|", "-2", u"the field RoomPicNum of table Pictures: \"-2\" is not a whole number from -1"_s},
        // A verb no word gives: no sentence reaches the entry, as Verify says.
        // A word the entry stores no text of is named by its number.
        {"6|w1num|", "200",
         u"the entry word 200 BOOK of process 0: No sentence reaches this entry: word 200: no verb or noun numbered "_s
         u"below 20 is numbered 200;"_s},
        // An exit whose word no word the player types gives: never taken, and no box shows it.
        {"1|numericexits|", "200 1",
         u"Locations, location 0, Combined Exits: the exit to location 1 is word 200, and no verb and no noun below "_s
         u"20 of the vocabulary is numbered so"_s},
        {"1|numericexits|", "255 1",
         u"Locations, location 0, Combined Exits: the exit to location 1 is word 255, the \"_\" of no word"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.toStdString() + c.value.toStdString());
        int at = 0;
        const QString refusal = import(withValue(c.start, c.value, at));
        EXPECT_TRUE(refusal.startsWith(u"Line "_s + QString::number(at) + u": "_s + c.named)) << refusal.toStdString();
    }
    // A room the file holds is taken; so is an object's noun no word gives,
    // which Verify takes too: the player can never type it, and it matches nothing.
    int at = 0;
    EXPECT_EQ(import(withValue("34|RoomPicNum|", "1", at)), QString());
    EXPECT_EQ(import(withValue("4|objnumnoun|", "200", at)), QString());
}

} // namespace
