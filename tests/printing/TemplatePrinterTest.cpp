#include "PrintAdventure.h"
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "printing/ReportTarget.h"
#include "printing/TemplatePrinter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class TemplatePrinterTest : public ::testing::Test
{
protected:
    void TearDown() override { core::CloseDatabase(); }

    // The codes of each glyph row printed from the file.
    static std::vector<std::vector<int>> rowsOf(const QByteArray &file)
    {
        writeFile(tempPath(u"Case.tpl"_s), file);
        RecordingTarget out;
        EXPECT_TRUE(PrintTemplateFile(out, u"Case"_s));
        std::map<int, std::vector<int>> rows;
        for (const RecordedGlyph &g : out.glyphs())
            rows[g.y].push_back(g.code);
        std::vector<std::vector<int>> result;
        for (auto &[y, codes] : rows)
            result.push_back(codes);
        return result;
    }
};

TEST_F(TemplatePrinterTest, FileCommands)
{
    PrintAdventure a;
    a.templatesTable = false;
    UsePrintAdventure(a);
    using Rows = std::vector<std::vector<int>>;
    const std::pair<QByteArray, Rows> cases[] = {
        {"- 1\r\n2 65\r\n0 0", {{65, 65}}},               // the last line is executed
        {"3 65\r\n0 0", {}},                              // a print before any count
        {"- 2\r\n1 A\r\n0 0\r\n", {{65}, {65}}},          // the count prints the row twice
        {"- 1\r\n2\r\n0 0\r\n", {{32, 32}}},              // no second word: blanks
        {"- 1\r\n0 65\r\n1 66\r\n0 0\r\n", {{66}}},       // n = 0 appends nothing
        {"\t! comment\r\n- 1\r\n1 67\r\n0 0\r\n", {{67}}}, // a tab-led comment is skipped
        {"- 1\r\n1 65\r\n0 0\r\n1 66\r\n0 0\r\n", {{65}, {65, 66}}}, // a print keeps the row
    };
    for (const auto &[file, rows] : cases)
        EXPECT_EQ(rowsOf(file), rows) << file.toStdString();
}

TEST_F(TemplatePrinterTest, ABrokenCommandIsReportedAndTheDocumentDiscarded)
{
    PrintAdventure a;
    a.templatesTable = false;
    UsePrintAdventure(a);
    for (const QByteArray &file : {QByteArray("- X\r\n"), QByteArray("1A 65\r\n"), QByteArray("- 1\r\n1 200\r\n0 0"), QByteArray()}) {
        writeFile(tempPath(u"Bad.tpl"_s), file);
        RecordingTarget out;
        if (file.isEmpty()) {
            EXPECT_TRUE(PrintTemplateFile(out, u"Bad"_s));
            continue;
        }
        EXPECT_THROW(PrintTemplateFile(out, u"Bad"_s), core::OrvixError) << file.toStdString();
        EXPECT_EQ(out.killDocCalls(), 1);
        EXPECT_EQ(out.endDocCalls(), 0);
    }
    // A missing file is found before the document begins.
    RecordingTarget missing;
    EXPECT_THROW(PrintTemplateFile(missing, u"Nowhere"_s), core::OrvixError);
    EXPECT_EQ(missing.printedLines(), 0);
}

TEST_F(TemplatePrinterTest, StoredTemplatesAreUsedWhenTheTableExists)
{
    UsePrintAdventure({});
    RecordingTarget out;
    out.setFontSize(7);
    EXPECT_TRUE(PrintTemplate(out, u"Char1125"_s));
    // The start: three empty lines at 10 points, cells of size code 10.
    EXPECT_EQ(out.pages().front(), (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(out.fontSize(), 10);
    EXPECT_EQ(core::coreState().GlyphSize, 120);
    EXPECT_EQ(core::coreState().InkIndex, 0);
    EXPECT_EQ(out.glyphs().size(), 6u);
    EXPECT_EQ(out.endDocCalls(), 1);

    // A name without a row is found before the document begins.
    RecordingTarget none;
    prompts().expectMessage(u"Char1500 is not available"_s);
    EXPECT_FALSE(PrintTemplate(none, u"Char1500"_s));
    EXPECT_EQ(none.printedLines(), 0);
    EXPECT_EQ(none.endDocCalls(), 0);
}

} // namespace
