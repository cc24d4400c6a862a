// Every kind of listing printed to a PDF file as the print options dialog
// prints it: nothing on any page lies within 14 points (5 mm) of an edge,
// where an ordinary printer cannot print, and every page is there.

#include "PrintAdventure.h"
#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/gui/PrinterAccess.h"
#include "printing/PreviewSession.h"
#include "printing/ui/PrintRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

constexpr double EdgePoints = 14.0;

struct Listing
{
    QString name;
    int set;
    int printType;
    bool special = false;
    bool complete = false;
    QString txtNum = {};
    QString verb = {};
    QString noun = {};
    int esNum = 0;
};

class PrintMarginsTest : public ShippedListingTest
{
protected:
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        m_pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        m_pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
        if (m_pdftotext.isEmpty() || m_pdftoppm.isEmpty())
            GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is not installed";
    }

    QString run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // What the print options dialog hands the print run for the listing.
    static PrintDialogValues values(const Listing &l, bool preview = false)
    {
        PrintDialogValues v;
        v.previewFlag = preview;
        v.choice.CurrentSet = l.set;
        v.choice.CurrentESNum = l.esNum;
        v.choice.PrintType = l.printType;
        v.choice.Special = l.special;
        v.choice.Complete = l.complete;
        v.choice.TxtNum = l.txtNum;
        v.txtNumActive = !l.txtNum.isEmpty();
        v.verb = l.verb;
        v.noun = l.noun;
        return v;
    }

    // Prints the listing to its PDF file through the print run.
    QString print(const Listing &l)
    {
        const QString path = tempPath(u"pdf/"_s + l.name + u".pdf"_s);
        QDir().mkpath(tempPath(u"pdf"_s));
        PrintDialogValues v = values(l);
        core::PrinterChoice file;
        file.outputFile = path;
        prompts().expectPrinter(file);
        PrintRunHooks hooks;
        hooks.askTemplateSize = [] { return u"Char1125"_s; };
        EXPECT_EQ(RunPrint(v, hooks), PrintOutcome::Printed) << l.name.toStdString();
        prompts().verifyAllMet();
        return path;
    }

    // Every word's box lies 14 points or more inside every edge; the pages counted.
    int checkText(const QString &name, const QString &path)
    {
        const QString boxes = run(m_pdftotext, {u"-bbox"_s, path, u"-"_s});
        static const QRegularExpression page(u"<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"_s);
        static const QRegularExpression word(
            u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
        int pages = 0;
        double width = 0, height = 0;
        for (const QString &line : boxes.split(u'\n')) {
            if (const auto p = page.match(line); p.hasMatch()) {
                ++pages;
                width = p.captured(1).toDouble();
                height = p.captured(2).toDouble();
                continue;
            }
            const auto w = word.match(line);
            if (!w.hasMatch())
                continue;
            const double left = w.captured(1).toDouble(), top = w.captured(2).toDouble();
            const double right = w.captured(3).toDouble(), bottom = w.captured(4).toDouble();
            const double edge = std::min({left, top, width - right, height - bottom});
            EXPECT_GE(edge, EdgePoints) << name.toStdString() << " page " << pages << ": \""
                                        << w.captured(5).toStdString() << "\" at " << left << "," << top << " - "
                                        << right << "," << bottom;
        }
        return pages;
    }

    // The words pdftotext finds in the file, in reading order.
    QStringList words(const QString &path)
    {
        static const QRegularExpression word(u"<word [^>]*>([^<]*)</word>"_s);
        QStringList found;
        for (auto it = word.globalMatch(run(m_pdftotext, {u"-bbox"_s, path, u"-"_s})); it.hasNext();)
            found << it.next().captured(1).replace(u"&amp;"_s, u"&"_s);
        return found;
    }

    // The ink of a page (glyph pictures too) keeps off the edge band: the
    // page drawn at 72 dots an inch is white there.
    void checkInk(const QString &name, const QString &path, int page)
    {
        const QString stem = tempPath(u"pdf/"_s + name + u"-ink"_s);
        run(m_pdftoppm, {u"-r"_s, u"72"_s, u"-gray"_s, u"-f"_s, QString::number(page), u"-l"_s,
                         QString::number(page), u"-singlefile"_s, path, stem});
        const QImage image(stem + u".pgm"_s);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        expectBandWhite(name + u" page "_s + QString::number(page), image);
    }

    // A page drawn at 72 dots an inch is white within the edge band.
    static void expectBandWhite(const QString &name, const QImage &image)
    {
        const int band = int(EdgePoints);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool inBand = x < band || y < band || x >= image.width() - band || y >= image.height() - band;
                inked += inBand && qGray(image.pixel(x, y)) < 160;
            }
        EXPECT_EQ(inked, 0) << name.toStdString();
    }

    void checkListing(const Listing &l)
    {
        const QString path = print(l);
        const int pages = checkText(l.name, path);
        ASSERT_GT(pages, 0) << l.name.toStdString();
        checkInk(l.name, path, 1);
        if (pages > 1)
            checkInk(l.name, path, pages);
    }

    QString m_pdftotext;
    QString m_pdftoppm;
};

// Every listing the print options dialog prints from the shipped adventure
// (the glyph listings apart).
std::vector<Listing> everyListing()
{
    return {
        {u"locations-nonverbose"_s, 1, RegularFirst},
        {u"locations-verbose"_s, 1, RegularSecond},
        {u"locations-brief"_s, 1, RegularThird},
        {u"locations-exits-nonverbose"_s, 1, RegularFirst, true},
        {u"locations-exits-verbose"_s, 1, RegularSecond, true},
        {u"messages"_s, 2, RegularFirst},
        {u"messages-brief"_s, 2, RegularSecond},
        {u"objects"_s, 4, RegularFirst},
        {u"objects-verbose"_s, 4, RegularSecond},
        {u"objects-brief"_s, 4, RegularThird},
        {u"settings"_s, 5, RegularFirst},
        {u"process-nonverbose"_s, 6, RegularFirst},
        {u"process-verbose"_s, 6, RegularSecond},
        {u"process-words"_s, 6, RegularSecond, true, false, u"0"_s, u"GET"_s, u"NOTEBOOK"_s},
        {u"other-process-tables"_s, 6, RegularSecond, false, false, u"3-4"_s, {}, {}, 3},
        {u"system-messages"_s, 7, RegularFirst},
        {u"system-messages-brief"_s, 7, RegularSecond},
        {u"vocabulary"_s, 8, RegularFirst},
        {u"vocabulary-by-word"_s, 8, RegularThird},
        {u"vocabulary-one-type"_s, 8, RegularFirst, true, false, {}, u"Verb"_s},
        {u"flags"_s, 9, RegularFirst},
        {u"flags-brief"_s, 9, RegularSecond},
        {u"flag-notes"_s, 9, RegularThird, false, false, u"10"_s},
        {u"process-descriptions"_s, 15, RegularFirst},
        {u"process-description-notes"_s, 15, RegularThird, false, false, u"10"_s},
        {u"graphics"_s, 34, RegularFirst},
        {u"complete-nonverbose"_s, 1, CompleteNonVerbose, false, true},
        {u"complete-verbose"_s, 1, CompleteVerbose, false, true},
        {u"complete-brief"_s, 1, CompleteBrief, false, true},
    };
}

// How often `target` stands whole in the words: the pieces a word was cut
// into at the margin follow one another, whatever other columns' words
// stand between them. A start shorter than a line is no start.
int wholeOccurrences(const QStringList &words, const QString &target)
{
    int found = 0;
    qsizetype at = 0;
    for (const QString &w : words) {
        if (w.isEmpty())
            continue;
        if (at > 0 && QStringView(target).sliced(at).startsWith(w))
            at += w.size();
        else if (w.size() >= 10 && target.startsWith(w))
            at = w.size();
        else
            continue;
        if (at == target.size()) {
            ++found;
            at = 0;
        }
    }
    return found;
}

TEST_F(PrintMarginsTest, EveryListingKeepsOffTheEdges)
{
    createAdventure(u"Orvix"_s, false, true);
    core::coreState().UseCharSets = true;
    for (const int table : {3, 4})
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts) "
             u"VALUES (?, ?, '_', '_', 255, 255, 'AT 1 MESSAGE 1 DONE')"_s,
             {900 + table, table});
    for (const Listing &l : everyListing())
        checkListing(l);

    // The glyph listings and the keypad template, on an adventure with a keypad.
    UsePrintAdventure({});
    for (const Listing &l : {Listing{u"characters"_s, 33, RegularFirst}, Listing{u"characters-full"_s, 33, RegularSecond},
                             Listing{u"keypad-template"_s, 33, RegularFirst, true}})
        checkListing(l);
}

// A word longer than a listing's column, an address or a made-up word of 93
// letters, is cut at the column's end and goes on on the next line: every
// word stays inside the margin, on paper and in the preview, and each text
// is there whole in every listing that shows it (a brief listing shows the
// start of a text only, as its one line).
TEST_F(PrintMarginsTest, LongWordsAreCutInsideTheMarginWithNothingLost)
{
    const QString address = u"https://adventures.example.org/the-lost-workshop/walkthrough-and-contact.html"_s;
    QString word = u"Unbreakable"_s;
    for (int i = 0; word.size() < 93; ++i)
        word += QChar(u'a' + (i * 7) % 26);
    createAdventure(u"Orvix"_s, false, true);
    const QString text = u"Write to "_s + address + u" or shout "_s + word;
    for (const auto &[table, column] : {std::pair{u"locations"_s, u"locdesc"_s}, {u"messages"_s, u"msgmsg"_s},
                                        {u"objects"_s, u"objdesc"_s}, {u"systemmessages"_s, u"smsgmsg"_s},
                                        {u"ProcDesc"_s, u"pmsgmsg"_s}})
        exec(u"UPDATE "_s + table + u" SET "_s + column + u" = ?"_s, {text});
    exec(u"UPDATE flags SET flgdesc = ? WHERE flgdesc <> ''"_s, {text});
    exec(u"UPDATE adventure SET advdesc = ?, advcontactinfo = ?, author = ?"_s, {text, address, word});
    for (const int table : {3, 4})
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts) "
             u"VALUES (?, ?, '_', '_', 255, 255, 'AT 1 MESSAGE 1 DONE')"_s,
             {900 + table, table});

    // Listings that show none of the texts, or the start of each only.
    const QStringList without = {u"vocabulary"_s, u"vocabulary-by-word"_s, u"vocabulary-one-type"_s, u"graphics"_s,
                                 u"process-nonverbose"_s};
    core::PrinterChoice file;
    file.outputFile = tempPath(u"layout.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    core::ApplyPrinterChoice(printer, file);
    for (const Listing &l : everyListing()) {
        const QString path = print(l);
        EXPECT_GT(checkText(l.name, path), 0) << l.name.toStdString();
        if (!without.contains(l.name) && !l.name.endsWith(u"brief"_s)) {
            const QStringList found = words(path);
            EXPECT_GE(wholeOccurrences(found, word), 1) << l.name.toStdString();
            EXPECT_GE(wholeOccurrences(found, address), 1) << l.name.toStdString();
        }
        // The preview's first page keeps the same band free.
        PrintDialogValues v = values(l, true);
        prompts().allowAnyMessage();
        ASSERT_EQ(RunPrint(v, {}), PrintOutcome::Preview) << l.name.toStdString();
        prompts().allowAnyMessage(false);
        PreviewSession session(v.choice, printer.pageLayout());
        session.start();
        expectBandWhite(l.name + u" preview"_s, session.drawPage(72));
    }
}

} // namespace

