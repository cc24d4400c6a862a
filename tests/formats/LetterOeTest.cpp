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
        const QString text = good(kind).join(u"\r\n"_s) + u"\r\n"_s;
        ASSERT_TRUE(text.contains(u"You cannot go that way."_s)) << int(kind);
        for (const bool utf8 : {false, true}) {
            SCOPED_TRACE(std::to_string(int(kind)) + (utf8 ? " in UTF-8" : " in Windows-1252"));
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

} // namespace
