// The letter Œ (Windows-1252 code 140) in a text of each format's file, as
// an author's editor saves it in Windows-1252 or in UTF-8: every reader takes
// it as the letter, stored apart from the line break whose mark is the same
// character, and the text keeps one line.

#include "DamagedFilesFixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using namespace orvix::test::damaged;

namespace {

TEST_F(DamagedFilesTest, TheLetterOeInEachReadersFileIsTheLetter)
{
    const QString written = u"The \u0152uvre of a master."_s;
    for (const Kind kind : {Kind::Extract, Kind::ExportFile, Kind::PcOrv, Kind::Ace}) {
        const QStringList lines = good(kind);
        for (const bool utf8 : {false, true}) {
            SCOPED_TRACE(std::to_string(int(kind)) + (utf8 ? " in UTF-8" : " in Windows-1252"));
            // An export file that names Windows-1252 is read so: in UTF-8, one that names none.
            const QString text = (utf8 ? WithoutEncodingLine(lines) : lines).join(u"\r\n"_s) + u"\r\n"_s;
            ASSERT_TRUE(text.contains(u"You cannot go that way."_s)) << int(kind);
            QByteArray bytes = text.toLatin1();
            bytes.replace("You cannot go that way.", utf8 ? written.toUtf8() : QByteArray("The \x8Cuvre of a master."));
            RecordingReporter r;
            const auto result = read(kind, writeFile(tempPath(u"src/oe.txt"_s), bytes), r);
            ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
            EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 1"_s).toString().toStdString(),
                      "The <#=140>uvre of a master.");
            takeImported();
        }
    }
}

// A flag's description takes no tags: the letter Œ there is refused at the
// line that holds it, never stored as the line-break mark whose character
// it shares. The file's own breaks (^{7}, <CR>) stay the stored mark.
TEST_F(DamagedFilesTest, TheLetterOeInAFlagDescriptionIsRefusedAtItsLine)
{
    for (const Kind kind : {Kind::Extract, Kind::ExportFile}) {
        SCOPED_TRACE(int(kind));
        const QStringList lines = good(kind);
        qsizetype at = -1;
        for (qsizetype i = 0; i + 1 < lines.size() && at < 0; ++i) {
            if (kind == Kind::Extract && lines.at(i).startsWith(u"; Flag "_s))
                at = i + 1;
            else if (kind == Kind::ExportFile && lines.at(i).startsWith(u"9|flgdesc|"_s, Qt::CaseInsensitive))
                at = i;
        }
        ASSERT_GE(at, 0);
        const QString prefix = kind == Kind::Extract ? u"; "_s : lines.at(at).left(lines.at(at).indexOf(u'|', 2) + 1);
        const QString breakMark = kind == Kind::Extract ? u"^{7}"_s : u"<CR>"_s;

        QStringList broken = lines;
        broken[at] = prefix + u"Lit "_s + breakMark + u"by day"_s;
        RecordingReporter r;
        ASSERT_TRUE(import(kind, broken, r).ok()) << r.status.toStdString();
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Flags WHERE flgdesc = ?"_s,
                         {u"Lit "_s + QChar(core::StoredNewlineMark) + u"by day"_s})
                      .toInt(),
                  1);
        takeImported();

        broken[at] = prefix + u"The \u0152uvre"_s;
        const auto result = import(kind, broken, r);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(at + 1) + u": "_s))
            << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(u"The letter \u0152 cannot be kept in this description"_s))
            << result.message.toStdString();
    }
}

// The letter Œ in the adventure's name, in the program's own file: the name
// takes no tags, so the letter is refused at its own line, as the About page
// refuses it typed, never at a later line.
TEST_F(DamagedFilesTest, TheLetterOeInTheAdventuresNameIsRefusedAtItsLine)
{
    QStringList lines = good(Kind::ExportFile);
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
        if (lines.at(i).startsWith(u"5|advname|"_s, Qt::CaseInsensitive))
            at = i;
    ASSERT_GE(at, 0);
    lines[at] = lines.at(at).left(lines.at(at).indexOf(u'|', 2) + 1) + u"\u0152uvre"_s;
    RecordingReporter r;
    const auto result = import(Kind::ExportFile, lines, r);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(at + 1) + u": The letter \u0152 cannot be "
                                          u"kept in the field advname"_s))
        << result.message.toStdString();
    expectAsItWas();
}

} // namespace
