// Prints a description of 1 KB (words, blanks and colour tags) on each of the
// engine window's screens, as a location description is printed (a fresh
// screen, attributes restored at the end), and then lets the window paint:
// the cost of one description on the rich-text screen and on the
// character-set screen drawn from the glyph cache.
//
//   bench_screen_print [rounds]     (default 200)

#include "BenchSupport.h"

#include "support/AdventureFixture.h"

#include "text/TextOutput.h"
#include "engine/ui/frmOrvEngMain.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/PromptService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// About 1 KB of marked-up text: words in several inks, and line breaks.
QString description()
{
    static const char16_t *words[] = {u"The", u"old", u"castle", u"stands", u"on", u"a", u"hill", u"of",
                                      u"grey", u"stone,", u"and", u"its", u"towers", u"catch", u"the", u"wind."};
    QString text;
    int n = 0;
    while (text.size() < 1024) {
        if (n % 23 == 5)
            text += u"<ink=6>"_s + QString::fromUtf16(words[n % 16]) + u"<ink> "_s;
        else
            text += QString::fromUtf16(words[n % 16]) + u' ';
        if (n % 40 == 39)
            text += u"\r\n"_s;
        ++n;
    }
    return text.left(1024);
}

// A glyph for every printable code, so every character is painted.
void addGlyphs(const QString &path)
{
    core::Connection c;
    c.open(path, core::DerivedPassword(path));
    c.execute(u"ALTER TABLE Characters ADD COLUMN charvals TEXT"_s);
    c.execute(u"DELETE FROM Characters"_s);
    for (int code = 0; code < 166; ++code) {
        QStringList rows;
        for (int r = 0; r < 8; ++r)
            rows << QString::number(r == 0 || r == 7 ? 0 : (code * 37 + r * 11) & 0x7E);
        c.execute(u"INSERT INTO Characters (charkey, charset, charnum, charvals) VALUES (?, 0, ?, ?)"_s,
                  {code, code, rows.join(u' ')});
    }
}

struct Figures
{
    double median, p95, worst;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back()};
}

bool measure(bool charSets, int rounds, const QString &folder)
{
    test::AdventureFixture f(u"ORV"_s);
    f.location(0, u"A small room."_s);
    f.setting(u"charsets"_s, charSets);
    f.setting(u"defprintwidth"_s, charSets ? 32 : 40);
    f.setting(u"backcolor"_s, int(core::SpectrumColor(0)));
    f.setting(u"textcolor"_s, int(core::SpectrumColor(7)));
    QString error;
    const QString path = f.write(folder + (charSets ? u"/charsets.tqx"_s : u"/richtext.tqx"_s), &error);
    if (path.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    if (charSets)
        addGlyphs(path);

    engine::frmOrvEngMain window(false, nullptr);
    window.resize(1024, 768);
    window.show();
    if (!window.loadAdventure(path)) {
        std::fprintf(stderr, "the adventure did not load\n");
        return false;
    }
    QApplication::processEvents();

    const QString text = description();
    std::vector<double> printMs;
    std::vector<double> totalMs;
    for (int i = 0; i < rounds + 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        engine::PrintMarkupText(text, true, true);
        const double printed = double(timer.nsecsElapsed()) / 1e6;
        QApplication::processEvents(); // layout and paint
        const double painted = double(timer.nsecsElapsed()) / 1e6;
        if (i >= 3) { // the first rounds warm the caches up
            printMs.push_back(printed);
            totalMs.push_back(painted);
        }
    }
    // The floor: a bare QTextDocument of the same text and inks, laid out
    // at the screen's width and painted into an image of the window's size.
    std::vector<double> floorMs;
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < rounds + 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTextDocument doc;
        doc.setDefaultFont(window.font());
        doc.setTextWidth(window.width());
        QTextCursor cursor(&doc);
        QTextCharFormat plain;
        plain.setForeground(Qt::white);
        QTextCharFormat ink = plain;
        ink.setForeground(Qt::yellow);
        QString rest = text;
        while (!rest.isEmpty()) {
            const qsizetype open = rest.indexOf(u"<ink=6>"_s);
            const QString before = open < 0 ? rest : rest.left(open);
            cursor.insertText(QString(before).replace(u"\r\n"_s, QString(QChar::ParagraphSeparator)), plain);
            if (open < 0)
                break;
            const qsizetype close = rest.indexOf(u"<ink>"_s, open + 7);
            const qsizetype end = close < 0 ? rest.size() : close;
            cursor.insertText(rest.mid(open + 7, end - open - 7), ink);
            rest = close < 0 ? QString() : rest.mid(close + 5);
        }
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::black);
        doc.drawContents(&painter);
        painter.end();
        if (i >= 3)
            floorMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    bench::report(charSets ? "character-set screen, print + paint" : "rich-text screen, print + paint", totalMs,
                  "a bare QTextDocument laid out and painted", floorMs);

    const Figures p = figures(printMs);
    const Figures t = figures(totalMs);
    std::printf("%-20s print: median %.2f ms, p95 %.2f ms, worst %.2f ms; with painting: median %.2f ms, "
                "p95 %.2f ms, worst %.2f ms (%d rounds of %lld characters)\n",
                charSets ? "character-set screen" : "rich-text screen", p.median, p.p95, p.worst, t.median, t.p95,
                t.worst, rounds, static_cast<long long>(text.size()));
    window.close();
    core::CloseDatabase();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir temp;
    bool ok = measure(false, rounds, temp.path());
    ok = measure(true, rounds, temp.path()) && ok;
    bench::reportPeak();
    return ok ? 0 : 1;
}
