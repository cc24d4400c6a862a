// Sources in two encodings: a UTF-8 mark over Windows-1252 text, or UTF-8
// letters beside a byte that is not UTF-8, are refused naming the first line
// that breaks the rule and saying why; a source wholly in Windows-1252 is read.

#include "ExtractFixture.h"

#include "formats/PcSource.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// A PC Orv source small enough to show where a wrong byte stands: its
// word ANGEL and its message are edited per case (line 5 and line 9).
QByteArray Source(const QByteArray &word, const QByteArray &message)
{
    return "/CTL\r\n_\r\n/VOC\r\nN 2 noun\r\n" + word + " 50 noun\r\nGET 20 verb\r\n/STX\r\n/0\r\n" + message
           + "\r\n/MTX\r\n/0\r\nHello.\r\n/OTX\r\n/LTX\r\n/0\r\nA hall.\r\n/CON\r\n/0\r\n/OBJ\r\n/PRO 0\r\n";
}

using MixedEncoding = ExtractTest;

TEST_F(MixedEncoding, ASourceInTwoEncodingsIsRefusedNamingTheLine)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char16_t *said; // nullptr: read, with the word as given
        const char16_t *word;
    } cases[] = {
        {"UTF-8 letters and a stray byte", Source("\xC3\x85NGEL", "Caf\xE9."),
         u"mixed.sce line 9: the line holds the byte 0xE9, which is not UTF-8, though the file's other letters beyond ASCII are UTF-8",
         nullptr},
        {"a UTF-8 mark over Windows-1252", "\xEF\xBB\xBF" + Source("\xC5NGEL", "Dark."),
         u"mixed.sce line 5: the line holds the byte 0xC5, which is not UTF-8, though the file starts with the UTF-8 byte-order mark",
         nullptr},
        {"all Windows-1252", Source("\xC5NGEL", "Caf\xE9."), nullptr, u"\u00c5NGEL"},
        {"all UTF-8", Source("\xC3\x85NGEL", "Caf\xC3\xA9."), nullptr, u"\u00c5NGEL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = writeFile(tempPath(u"src/mixed.sce"_s), c.bytes);
        RecordingReporter r;
        const auto result = formats::ImportPcSource(source, tempPath(u"games/new.tqx"_s), formats::SourceKind::PcOrv, r);
        if (!c.said) {
            ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
            EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE vocnum = 50 AND Word = ?"_s,
                             {QString::fromUtf16(c.word).left(5)})
                          .toInt(),
                      1);
            core::CloseDatabase();
            QFile::remove(tempPath(u"games/new.tqx"_s));
            continue;
        }
        EXPECT_FALSE(result.ok());
        const QString said = QString::fromUtf16(c.said);
        EXPECT_TRUE(result.message.startsWith(said)) << result.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tempPath(u"games/new.tqx"_s)));
    }
}

} // namespace
