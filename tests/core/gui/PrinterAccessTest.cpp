#include "TestSupport.h"
#include "core/gui/PrinterAccess.h"

#include <QPageLayout>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

TEST(PrinterAccess, AChoiceReachesTheQtPrinterAndComesBack)
{
    PrinterChoice choice;
    choice.outputFile = orvix::test::tempPath(u"out.pdf"_s);
    choice.landscape = true;
    choice.copies = 2;
    choice.fromPage = 2;
    choice.toPage = 3;
    QPrinter printer;
    ApplyPrinterChoice(printer, choice);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), choice.outputFile);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.fromPage(), 2);

    const PrinterChoice back = PrinterChoiceOf(printer, PrinterChoice{});
    EXPECT_EQ(back.outputFile, choice.outputFile);
    EXPECT_TRUE(back.landscape);
    EXPECT_EQ(back.copies, 2);
    EXPECT_EQ(back.fromPage, 2);
    EXPECT_EQ(back.toPage, 3);
}

} // namespace
