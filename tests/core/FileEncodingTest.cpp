/*
 * Checks how a file's bytes are judged to be Windows-1252 or UTF-8, and how a comment line naming
 * the encoding is found. The first test runs a table of byte strings through ChooseEncoding, some
 * with a ready-made mark, and compares either the refusal and its line or the choice and its
 * explanation. The second builds a finder with CommentedEncodingMark and feeds it header text.
 */
#include "core/FileEncoding.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

// The one rule: a mark first, then the letters; each refusal at its line,
// naming the mark's line where a mark is contradicted.
TEST(FileEncoding, AFileIsReadByWhatItSaysThenByOneRule)
{
    const EncodingMark windows{2, u"Windows-1252"_s}, utf8{2, u"utf-8"_s};
    const struct
    {
        const char *what;
        // A hex escape takes in every hex digit after it, so a literal is split where the next
        // letter is one: unsplit, \x96 and BAR would run together as \x96BA.
        QByteArray bytes;
        std::optional<EncodingMark> mark;
        int read;            // 0 Windows-1252, 1 UTF-8, -1 refused
        int line;            // of the refusal
        const char16_t *said; // in the refusal or the reading
    } cases[] = {
        {"ASCII alone", "one\r\ntwo\r\n", std::nullopt, 0, 0, nullptr},
        {"CAFÉ–BAR in Windows-1252: C9 96, the UTF-8 letter ɖ", "x\r\nCAF\xC9\x96" "BAR\r\n", std::nullopt, 0, 0,
         u"line 2: \"CAF\u00c9\u2013BAR\" would read \"CAF\u0256BAR\""},
        {"OLÉ… in Windows-1252", "OL\xC9\x85\r\n", std::nullopt, 0, 0, u"would read"},
        {"a byte not UTF-8", "caf\xE9\r\n", std::nullopt, 0, 0, u"line 1 holds the byte 0xE9"},
        {"UTF-8 letters of Windows-1252", "B\xC3\xA4" "ckerei \xE2\x80\x93 \xC5\x82\r\n", std::nullopt, 1, 0,
         u"the first at line 1"},
        {"Greek letters in UTF-8", "\xCE\x9B\xCE\xA5\xCE\xA1\xCE\x91\r\n", std::nullopt, 1, 0, u"\u039b\u03a5\u03a1\u0391"},
        {"two encodings", "B\xC3\xA4" "ckerei\r\ncaf\xE9\r\n", std::nullopt, -1, 2,
         u"the byte 0xE9, which is not UTF-8, though the file's other letters beyond ASCII are UTF-8 (line 1: "
         u"\"B\u00e4ckerei\")"},
        {"the byte-order mark", "\xEF\xBB\xBF" "CAF\xC9\x96" "BAR\r\n", std::nullopt, 1, 0, u"byte-order mark"},
        {"a byte not UTF-8 after the mark", "\xEF\xBB\xBF" "x\r\ncaf\xE9\r\n", std::nullopt, -1, 2,
         u"though the file starts with the UTF-8 byte-order mark"},
        {"named Windows-1252", "x\r\n; mark\r\nCAF\xC9\x96" "BAR\r\n", windows, 0, 0,
         u"Its line 2 names that encoding."},
        {"named Windows-1252, saved in UTF-8", "x\r\n; mark\r\nok\r\nB\xC3\xA4" "ckerei\r\n", windows, -1, 4,
         u"the line holds \"B\u00c3\u00a4ckerei\" in Windows-1252, which line 2 names as the file's encoding, yet "
         u"its letters are UTF-8 (\"B\u00e4ckerei\")"},
        {"named Windows-1252 under the byte-order mark", "\xEF\xBB\xBF" "x\r\n; mark\r\n", windows, -1, 2,
         u"yet it starts with the UTF-8 byte-order mark"},
        {"named UTF-8", "x\r\n; mark\r\nCAF\xC9\x96" "BAR\r\n", utf8, 1, 0, u"Its line 2 names that encoding."},
        {"named UTF-8, a byte not UTF-8", "x\r\n; mark\r\ncaf\xE9\r\n", utf8, -1, 3, u"though line 2 names UTF-8"},
        {"another name", "x\r\n; mark\r\n", EncodingMark{2, u"Latin-1"_s}, -1, 2, u"names the encoding \"Latin-1\""},
        {"UTF-16", "\xFF\xFEx\0", std::nullopt, -1, 1, u"UTF-16"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const EncodingChoice choice = ChooseEncoding(c.bytes, c.mark);
        const QString said = c.said ? QString::fromUtf16(c.said) : QString();
        // For a refused row only the line and the wording count; utf8 and reading are not looked
        // at.
        if (c.read < 0) {
            EXPECT_EQ(choice.faultLine, c.line) << choice.refusal.toStdString();
            EXPECT_TRUE(choice.refusal.contains(said)) << choice.refusal.toStdString();
            continue;
        }
        EXPECT_TRUE(choice.refusal.isEmpty()) << choice.refusal.toStdString();
        EXPECT_EQ(choice.utf8, c.read == 1);
        // Pure ASCII reads the same in both encodings, so no explanation is expected.
        if (!c.said) {
            EXPECT_TRUE(choice.reading.isEmpty()) << choice.reading.toStdString();
            continue;
        }
        // The reading opens with the chosen encoding; the row's own text, checked next, is the
        // ground given for it.
        EXPECT_TRUE(choice.reading.startsWith(c.read == 1 ? u"is read as UTF-8 text."_s
                                                          : u"is read as Windows-1252 text."_s))
            << choice.reading.toStdString();
        EXPECT_TRUE(choice.reading.contains(said)) << choice.reading.toStdString();
    }
}

// The commented mark counts only among the lines before the first section.
TEST(FileEncoding, TheMarkLineIsReadAmongTheHeaderLines)
{
    // The finder gets the comment sign and a test for the line that ends the header, here one
    // starting with a slash.
    const EncodingMarkFinder find =
        CommentedEncodingMark(u";"_s, [](QByteArrayView line) { return line.startsWith('/'); });
    EXPECT_EQ(EncodingMarkLine(u";"_s, u"Windows-1252"_s), u"; This file is written in Windows-1252."_s);
    const auto found = find("; Exported\r\n  ; THIS FILE IS WRITTEN IN utf-8\r\n/CTL\r\n");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->line, 2);
    EXPECT_EQ(found->name, u"utf-8"_s);
    const auto bom = find("\xEF\xBB\xBF; This file is written in Windows-1252.\r\n/CTL\r\n");
    ASSERT_TRUE(bom);
    EXPECT_EQ(bom->line, 1);
    EXPECT_FALSE(find("/CTL\r\n; This file is written in UTF-8.\r\n"));
    EXPECT_FALSE(find("# This file is written in UTF-8.\r\n"));
}

} // namespace
