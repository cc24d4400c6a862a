/*
 * Draws marked-up text by lending the program's own text output a surface inside an editor window.
 * setUp reads the Adventure row, sizes the frame and shows one of two screens, the character-set
 * box or the rich-text box; it has to run before draw for the adventure's colours, font and width
 * to count. draw points the global output state at this widget, and the printing calls that come
 * back are passed to whichever screen m_charSets selects. The global text attributes and output
 * state are shared with the rest of the program, so draw copies them first and restores them at
 * the end.
 */
#include "MarkupPreview.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Palette.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/graphics/ScreenFonts.h"
#include "engine/ui/CharSetScreen.h"
#include "engine/ui/RichTextScreen.h"
#include "text/TextOutput.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
// The frame's designed height and the scroll control's size, in twips.
constexpr int kFrameHeight = 2400;
constexpr int kUpDownWidth = 255;
constexpr int kUpDownHeight = 600;
// The rich-text box's font size as designed, which the frame's width follows.
constexpr int kDesignedRichFontSize = 10;
} // namespace

MarkupPreview::MarkupPreview(const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"MarkupPreview"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Label2 = new QLabel(caption, this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setAlignment(Qt::AlignHCenter);
    // A caption that names the letters the sets draw otherwise is long: it
    // wraps rather than widen the editor past the screen.
    Label2->setWordWrap(true);
    layout->addWidget(Label2);
    fraStatus = new QFrame(this);
    fraStatus->setObjectName(u"fraStatus"_s);
    fraStatus->setFrameShape(QFrame::Box);
    layout->addWidget(fraStatus, 0, Qt::AlignHCenter);

    // Neither screen nor the arrow buttons take focus, so clicking the preview leaves the keyboard
    // in the editor's text box.
    txtStatus = new engine::CharSetScreen(fraStatus);
    txtStatus->setFocusPolicy(Qt::NoFocus);
    UpDown1 = new QWidget(fraStatus);
    UpDown1->setObjectName(u"UpDown1"_s);
    auto *arrows = new QVBoxLayout(UpDown1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
        auto *button = new QToolButton(UpDown1);
        button->setObjectName(arrow == Qt::UpArrow ? u"UpDown1Up"_s : u"UpDown1Down"_s);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        arrows->addWidget(button);
        connect(button, &QToolButton::clicked, txtStatus,
                arrow == Qt::UpArrow ? &engine::CharSetScreen::scrollUp : &engine::CharSetScreen::scrollDown);
    }
    UpDown1->hide();
    // The control starts hidden and is handed to the character-set screen, whose scrollUp and
    // scrollDown its buttons call.
    txtStatus->setScrollControl(UpDown1);

    RichTextBox1 = new engine::RichTextScreen(fraStatus);
    RichTextBox1->setObjectName(u"RichTextBox1"_s);
    RichTextBox1->setReadOnly(true);
    RichTextBox1->setFocusPolicy(Qt::NoFocus);
}

MarkupPreview::~MarkupPreview()
{
    // The global state holds a plain pointer to the surface; clearing it keeps later output from
    // calling a destroyed widget. Another surface set meanwhile is left alone.
    if (text::outputState().Surface == this)
        text::outputState().Surface = nullptr;
}

void MarkupPreview::setCaption(const QString &caption)
{
    Label2->setText(caption);
}

void MarkupPreview::setUp()
{
    const core::QueryResult adv = core::AdventureConnection().query(
        u"SELECT charsets, defprintwidth, backcolor, textcolor, fontsize, font FROM adventure LIMIT 1"_s);
    // With no Adventure row the members keep their current values, at first the defaults of the
    // header.
    if (!adv.rows.empty()) {
        const auto &r = adv.rows.front();
        m_charSets = r.at(0).toBool();
        m_printWidth = r.at(1).isNull() ? 40 : r.at(1).toInt();
        m_back = r.at(2).toUInt();
        m_text = r.at(3).toUInt();
        m_fontSize = r.at(4).toInt();
        m_fontCode = r.at(5).toInt();
    }
    // A null width became 40 above; zero or a negative one is caught here, so the frame's width is
    // computed from a positive count.
    if (m_printWidth <= 0)
        m_printWidth = 40;

    // At least 1, since every conversion to pixels below divides by it.
    const int tpp = std::max(1, core::TwipsPerPixel());
    const int glyph = core::coreState().GlyphSize;
    // The frame is as wide as a line of the game's screen.
    int width = 0;
    // Widths are in twips. With 15 twips to a pixel, a rich-text line of 40 gives 40 * 15 * 10 +
    // 500 = 6500 twips, a frame 433 pixels wide; a character-set line of 40 with a glyph size of
    // 120 gives 40 * 135 + 500 = 5900.
    if (m_charSets)
        width = m_printWidth * (tpp + glyph) + 500;
    else if (m_printWidth <= 80)
        width = m_printWidth * tpp * kDesignedRichFontSize + 500;
    else
        width = 5 * m_printWidth + 500;
    const int height = kFrameHeight;
    fraStatus->setFixedSize(width / tpp, height / tpp);

    // The screen leaves room at its right for the scroll control. It ends at width - 335, where
    // the control begins, and the control ends at width - 80, still inside the frame.
    const engine::TwipsRect screen{120, 120, width - kUpDownWidth - 200, height - 200};
    txtStatus->setTwipsPerPixel(tpp, tpp);
    txtStatus->setLaidOut(screen, screen.height, screen.bottom(), screen.height / 5);
    UpDown1->setGeometry((screen.right()) / tpp, (screen.bottom() - kUpDownHeight) / tpp, kUpDownWidth / tpp,
                         kUpDownHeight / tpp);
    RichTextBox1->setGeometry(0, 0, width / tpp, height / tpp);

    txtStatus->setVisible(m_charSets);
    RichTextBox1->setVisible(!m_charSets);
    if (!m_charSets) {
        // A size of 0 or less falls back to 10 points. Font and background are set only for the
        // rich-text box; the character-set screen gets none here.
        QFont font = core::ScreenFont(text::CodeFontName(m_fontCode), m_fontSize > 0 ? m_fontSize : 10);
        RichTextBox1->setFont(font);
        RichTextBox1->setBackground(m_back);
    }
}

void MarkupPreview::draw(const QString &markup)
{
    core::TextAttributes &attrs = core::textAttributes();
    text::OutputState &out = text::outputState();
    // These must be copies, not references: the calls below change the globals themselves.
    const core::TextAttributes savedAttrs = attrs;
    const text::OutputState savedOut = out;
    try {
        // From here on, text output prints through this widget's printPiece, newLine and
        // clearScreen.
        out.Surface = this;
        out.AdventureBackColor = m_back;
        out.AdventureTextColor = m_text;
        text::CHARSET(m_fontCode);
        if (!m_charSets)
            text::FNTSIZE(m_fontSize);
        text::PAPER(core::ColorIndex(m_back, 0));
        text::INK(core::ColorIndex(m_text, 1));
        // PAPER and INK are given palette indexes, so the row's exact colours are assigned after
        // them; in the other order the two calls could overwrite these values.
        attrs.PaperColor = m_back;
        attrs.InkColor = m_text;
        out.ScreenPaper = m_back;
        out.ScreenInk = m_text;
        out.PictureBackColor = m_back;
        // The character-set screen measures a line in twips, 40 * (15 + 120) = 5400 for example,
        // while rich text counts characters, 40.
        out.PrintWidth = m_charSets ? m_printWidth * (out.TwipsPerPixelX + attrs.GlyphSize) : m_printWidth;
        text::ShowMarkupText(core::StoredToDisplayNewlines(markup));
    } catch (const core::OrvixError &) {
        // A text the check let through always draws; a damaged Codes table
        // only leaves the preview short.
    }
    // Reached after a caught error too. Restoring the output state also gives back the former
    // Surface.
    attrs = savedAttrs;
    out = savedOut;
}

QString MarkupPreview::shownText() const
{
    // In character-set mode the pieces go to txtStatus, so this text does not follow the preview
    // then.
    return RichTextBox1->toPlainText();
}

void MarkupPreview::printPiece(const QString &piece, bool overLoneBlank)
{
    if (m_charSets)
        txtStatus->printPiece(piece, overLoneBlank);
    else
        RichTextBox1->printPiece(piece, overLoneBlank);
}

void MarkupPreview::newLine()
{
    if (m_charSets)
        txtStatus->newLine();
    else
        RichTextBox1->newLine();
}

void MarkupPreview::clearScreen()
{
    if (m_charSets)
        txtStatus->clearScreen();
    else
        RichTextBox1->clearScreen(m_back);
}

bool MarkupPreview::breaksBefore(int length)
{
    // The rich-text box never asks for a break here; the answer is then false for any length.
    return m_charSets && txtStatus->breaksBefore(length);
}

} // namespace orvix::editors
