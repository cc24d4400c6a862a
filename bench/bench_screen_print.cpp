// Prints a description of 1 KB (words, blanks and colour tags) on each of the
// engine window's screens, as a location description is printed (a fresh
// screen, attributes restored at the end), and then lets the window paint:
// the cost of one description on the rich-text screen and on the
// character-set screen drawn from the glyph cache. The floors, in turns with
// the work: the same pieces inserted in a bare QTextEdit of the screen's
// size and painted; every character's glyph drawn bare in its cell, and the
// cells shown on a bare widget of the screen's size.
//
// Target: each screen's print and paint under 16 ms (within a frame: the
// text shows as the player reads) and within 3 x its floor. The
// character-set screen's floor is a tenth of a millisecond, where the
// timer and the load decide: each of its samples times ten prints, of the
// work and of the floor alike, and gives the time of one.
//
//   bench_screen_print [rounds]     (default 200; exit 2 when a target is missed)

#include "BenchSupport.h"

#include "support/AdventureFixture.h"

#include "text/TextOutput.h"
#include "engine/ui/CharSetScreen.h"
#include "engine/ui/RichTextScreen.h"
#include "engine/ui/frmOrvEngMain.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/PromptService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTemporaryDir>

#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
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

// The description as the screens show it: the tags gone, CR LF a line break.
QString plainText(const QString &text)
{
    return QString(text).remove(u"<ink=6>"_s).remove(u"<ink>"_s).replace(u"\r\n"_s, u"\n"_s);
}

// The pieces the screen received (each word, each blank, each line break)
// with their formats, read back from the screen's document.
struct Piece
{
    QString text;
    QTextCharFormat format;
    bool lineBreak;
};

std::vector<Piece> piecesOn(const QTextDocument &document)
{
    std::vector<Piece> pieces;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            pieces.push_back({QString(), block.charFormat(), true});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QStringList words = fragment.text().split(u' ');
            for (qsizetype j = 0; j < words.size(); ++j) {
                if (!words[j].isEmpty())
                    pieces.push_back({words[j], fragment.charFormat(), false});
                if (j + 1 < words.size())
                    pieces.push_back({u" "_s, fragment.charFormat(), false});
            }
        }
    }
    return pieces;
}

// The words of a text, whatever breaks its lines.
QString words(const QString &text)
{
    return text.simplified();
}

// The description's words are on the screen, and the floor's screen shows the same.
bool reachedTheScreen(const QString &shown, const QString &plain, const QString &floorShown)
{
    if (words(shown) != words(plain) || floorShown != shown) {
        std::fprintf(stderr, "the description did not reach the screen:\n%s\n", qPrintable(shown.left(300)));
        return false;
    }
    std::printf("checked: the description's %lld characters are on the rich-text screen and the floor's\n",
                static_cast<long long>(plain.size()));
    return true;
}

// The description's lines are on the character-set screen: its pen has
// moved down past the first line and its box holds ink besides the paper.
bool reachedTheGlyphScreen(const engine::CharSetScreen &screen, qsizetype characters)
{
    const QImage box = screen.boxImage();
    bool inked = false;
    for (int y = 0; !inked && y < box.height(); ++y)
        for (int x = 0; !inked && x < box.width(); ++x)
            inked = box.pixel(x, y) != box.pixel(0, 0);
    if (screen.penY() <= 0 || !inked) {
        std::fprintf(stderr, "the description did not reach the character-set screen (pen at %d, %s)\n",
                     screen.penY(), inked ? "inked" : "no ink");
        return false;
    }
    std::printf("checked: the description's %lld characters are drawn on the character-set screen\n",
                static_cast<long long>(characters));
    return true;
}

// The floor of the rich-text screen: a bare QTextEdit of the same size,
// font and colours, emptied, given the same pieces through one cursor in
// one edit, then laid out and painted.
class BareTextScreen
{
public:
    explicit BareTextScreen(const QTextEdit &like)
    {
        m_edit.resize(like.size());
        m_edit.setFont(like.font());
        m_edit.setPalette(like.palette());
        m_edit.document()->setDocumentMargin(4);
        m_edit.document()->setMaximumBlockCount(2000);
        m_edit.setUndoRedoEnabled(false);
        m_edit.show();
    }
    void print(const std::vector<Piece> &pieces)
    {
        m_edit.clear();
        QTextCursor cursor(m_edit.document());
        cursor.beginEditBlock();
        for (const Piece &p : pieces) {
            if (p.lineBreak)
                cursor.insertBlock(QTextBlockFormat(), p.format);
            else
                cursor.insertText(p.text, p.format);
        }
        cursor.endEditBlock();
        QApplication::processEvents();
    }
    QString text() const { return m_edit.toPlainText(); }

private:
    QTextEdit m_edit;
};

// The floor of the character-set screen: every character's glyph image
// drawn in its cell on an image of the screen's size, and the cells drawn
// shown on a bare widget of that size, as the screen shows its own.
class BareGlyphScreen : public QWidget
{
public:
    explicit BareGlyphScreen(QSize size) : m_image(size, QImage::Format_ARGB32_Premultiplied)
    {
        for (int code = 0; code < 166; ++code) {
            QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
            glyph.fill(Qt::black);
            for (int r = 0; r < 8; ++r)
                for (int b = 0; b < 8; ++b)
                    if (((code * 37 + r * 11) & 0x7E) & (1 << b))
                        glyph.setPixel(2 * b, 2 * r, qRgb(255, 255, 255));
            m_glyphs.push_back(glyph);
        }
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size);
        show();
    }
    void print(const QString &plain, int columns)
    {
        {
            QPainter painter(&m_image);
            painter.fillRect(m_image.rect(), Qt::black);
            int x = 0, y = 0;
            for (const QChar c : plain) {
                if (c == u'\n' || x >= columns) {
                    x = 0;
                    ++y;
                    if (c == u'\n')
                        continue;
                }
                painter.drawImage(x * 17, y * 17, m_glyphs[size_t(std::min<int>(c.unicode(), 165))]);
                ++x;
            }
            m_drawn = QRect(0, 0, columns * 17, (y + 1) * 17);
        }
        update(m_drawn);
        QApplication::processEvents();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.drawImage(event->rect().topLeft(), m_image, event->rect());
    }

private:
    QImage m_image;
    std::vector<QImage> m_glyphs;
    QRect m_drawn;
};

bool measure(bool charSets, int rounds, const QString &folder, bench::Verdicts &verdicts)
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
    const QString plain = plainText(text);
    auto printOnce = [&] {
        engine::PrintMarkupText(text, true, true);
        QApplication::processEvents(); // layout and paint
    };
    // Once, and a few rounds to warm the caches: the text reaches the screen.
    for (int i = 0; i < 3; ++i)
        printOnce();
    const int batch = charSets ? 10 : 1;
    auto work = [&] {
        for (int i = 0; i < batch; ++i)
            printOnce();
    };
    std::unique_ptr<BareTextScreen> bareText;
    std::unique_ptr<BareGlyphScreen> bareGlyphs;
    std::function<void()> floor;
    const char *floorWhat = nullptr;
    if (charSets) {
        bareGlyphs = std::make_unique<BareGlyphScreen>(window.txtStatus->size());
        floor = [&] {
            for (int i = 0; i < batch; ++i)
                bareGlyphs->print(plain, 32);
        };
        floorWhat = "every character's glyph drawn bare in its cell, and shown";
        if (!reachedTheGlyphScreen(*window.txtStatus, plain.size()))
            return false;
    } else {
        bareText = std::make_unique<BareTextScreen>(*window.RichTextBox1);
        floor = [&bareText, pieces = piecesOn(*window.RichTextBox1->document())] { bareText->print(pieces); };
        floorWhat = "the same pieces inserted in a bare QTextEdit and painted";
        floor();
        if (!reachedTheScreen(window.RichTextBox1->toPlainText(), plain, bareText->text()))
            return false;
    }
    const bench::Paired p = bench::timePaired(rounds, work, floor, batch);
    bench::report(charSets ? "character-set screen, 1 KB description, print + paint (10 a sample)"
                           : "rich-text screen, 1 KB description, print + paint",
                  p, floorWhat);
    bench::judgeWork(verdicts, charSets ? "the character-set screen" : "the rich-text screen", p, 16, 3);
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
    bench::Verdicts verdicts({});
    bool ok = measure(false, rounds, temp.path(), verdicts);
    ok = measure(true, rounds, temp.path(), verdicts) && ok;
    bench::reportPeak();
    if (!ok)
        return 1;
    return verdicts.finish();
}
