// The settings editor's Fonts/Colors page: the font and size lists, the
// colour swatches and the preview of the text in the chosen font and colours.
#include "frmOrvAdvSettings.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/HelpContexts.h"
#include "core/Palette.h"
#include "core/PromptService.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/graphics/ScreenFonts.h"
#include "text/TextOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
// Turns the three entities of the sample into the characters they stand for and leaves other
// markup as it is: "a&sp;&lt;b" becomes "a <b". Both kinds of preview pass m_sample through here,
// so they show the same text.
QString plainSample(const QString &markup)
{
    return QString(markup).replace(u"&sp;"_s, u" "_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s);
}

// The preview of the chosen font and colours, in pixels.
constexpr int kPreviewWidth = 360;
// Both preview widgets are fixed to this size and charSetPreview draws at it, so the image needs
// no scaling in lblColor.
constexpr int kPreviewHeight = 90;
} // namespace

// Fonts/Colors.
void frmOrvAdvSettings::buildFontsPage()
{
    // addPage sets this pointer through its reference parameter; the groups below are then added
    // to it.
    QVBoxLayout *body = nullptr;
    addPage(u"Fonts/Colors"_s, u"Fonts and colors"_s, u"Fonts and Colors"_s, core::HelpSettingsFonts, body);
    auto *fonts = new QGroupBox(u"Fonts"_s);
    auto *fontForm = new QFormLayout(fonts);
    cboFont = new QComboBox;
    cboFont->setObjectName(u"cboFont"_s);
    cboFontSize = new QComboBox;
    cboFontSize->setObjectName(u"cboFontSize"_s);
    fontForm->addRow(u"Font:"_s, cboFont);
    fontForm->addRow(u"Font Size:"_s, cboFontSize);
    body->addWidget(fonts);
    auto *colours = new QGroupBox(u"Colors"_s);
    auto *colourLayout = new QVBoxLayout(colours);
    auto *swatches = new QHBoxLayout;
    lblBackColor = new QLabel;
    lblBackColor->setObjectName(u"lblBackColor"_s);
    lblTextColor = new QLabel;
    lblTextColor->setObjectName(u"lblTextColor"_s);
    for (QLabel *swatch : {lblBackColor, lblTextColor}) {
        swatch->setMinimumSize(60, 24);
        swatch->setFrameShape(QFrame::Box);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->setToolTip(u"Click to choose the colour"_s);
        // A QLabel has no clicked signal, so the dialog watches the swatches' events in its
        // eventFilter.
        swatch->installEventFilter(this);
    }
    swatches->addWidget(new QLabel(u"Background"_s));
    swatches->addWidget(lblBackColor);
    swatches->addSpacing(20);
    swatches->addWidget(new QLabel(u"Text"_s));
    swatches->addWidget(lblTextColor);
    swatches->addStretch();
    colourLayout->addLayout(swatches);
    auto *result = new QGroupBox(u"Color && Font Result"_s);
    auto *resultLayout = new QVBoxLayout(result);
    // The two previews share one place in the layout: FontTest shows lblColor for character sets
    // and RichTextBox1 for screen fonts, never both.
    lblColor = new QLabel;
    lblColor->setObjectName(u"lblColor"_s);
    lblColor->setFixedSize(kPreviewWidth, kPreviewHeight);
    RichTextBox1 = new QTextEdit;
    RichTextBox1->setObjectName(u"RichTextBox1"_s);
    RichTextBox1->setReadOnly(true);
    RichTextBox1->setFixedSize(kPreviewWidth, kPreviewHeight);
    resultLayout->addWidget(lblColor);
    resultLayout->addWidget(RichTextBox1);
    colourLayout->addWidget(result);
    body->addWidget(colours);
    body->addStretch();
}

void frmOrvAdvSettings::paintSwatch(QLabel *label, unsigned int color)
{
    // Without this the label would not fill itself with the Window colour set below.
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, core::ToQColor(color));
    label->setPalette(pal);
    label->setProperty("rgb", color);
}

// A negative `select` means the entry of m_fontCode. This relies on `codes` and `texts` running in
// the same order, as the index found in one is used in the other.
void frmOrvAdvSettings::fillFonts(bool charSets, int select)
{
    const ListEntries fonts = FontEntries(charSets);
    cboFont->clear();
    cboFont->addItems(fonts.texts);
    // A code that is not in the list gives -1, which leaves nothing selected; cboFont_Validate
    // then refuses.
    if (select < 0)
        select = int(fonts.codes.indexOf(m_fontCode));
    // A short list has no second entry to select.
    cboFont->setCurrentIndex(select < cboFont->count() ? select : cboFont->count() > 0 ? 0 : -1);
}

// Draws the sample by hand from the bitmaps in the characters table, one square cell per
// character, on a single line centred vertically.
QImage frmOrvAdvSettings::charSetPreview(int width, int height) const
{
    QImage box(width, height, QImage::Format_RGB32);
    box.fill(core::ToQColor(m_back));
    const QString text = plainSample(m_sample);
    // Whole multiples only, and at least 1 so that a size below 5 still draws. Size 10 gives scale
    // 2, a cell of 16 pixels and, in a height of 90, y = 37.
    const int scale = std::max(1, m_fontSize / 5);
    const int cell = 8 * scale;
    int x = 0;
    const int y = (height - cell) / 2;
    QPainter painter(&box);
    for (const QChar ch : text) {
        const QString vals = core::AdventureConnection()
                                 .scalar(u"SELECT charvals FROM characters WHERE charset=? AND charnum=?"_s,
                                         {m_fontCode, int(ch.unicode())})
                                 .toString();
        if (!vals.isEmpty()) {
            // A bitmap that cannot be parsed leaves its cell blank and the drawing goes on; errors
            // of the query itself are not caught here.
            try {
                const std::array<uint8_t, 8> rows = core::ParseCharVals(vals);
                // Each byte is a row from the top, its highest bit the leftmost dot. A byte of
                // 0x81 at scale 2 paints 2 by 2 squares at x and x + 14.
                for (int r = 0; r < 8; ++r)
                    for (int b = 0; b < 8; ++b)
                        if (rows[size_t(r)] & (0x80 >> b))
                            painter.fillRect(x + b * scale, y + r * scale, scale, scale, core::ToQColor(m_text));
            } catch (const core::OrvixError &) {
            }
        }
        // Advances for blank cells too, so a character without a bitmap keeps its place.
        x += cell;
    }
    return box;
}

// Redraws the preview from m_fontCode, m_fontSize, m_back and m_text, so callers must store a new
// value before calling. The choice of preview follows the program-wide UseCharSets, not the check
// box.
void frmOrvAdvSettings::FontTest()
{
    const bool charSets = core::coreState().UseCharSets;
    lblColor->setVisible(charSets);
    RichTextBox1->setVisible(!charSets);
    text::CHARSET(m_fontCode);
    const int twips = core::TwipsPerPixel();
    // Must match the cell of charSetPreview, but in twips: at size 10 and 15 twips per pixel, 8 *
    // 2 * 15 = 240 against a preview width of 5400.
    const int glyph = charSets ? 8 * std::max(1, m_fontSize / 5) * twips : core::coreState().GlyphSize;
    m_sample = PreviewSample(kPreviewWidth * twips, glyph);
    if (charSets) {
        lblColor->setPixmap(QPixmap::fromImage(charSetPreview(kPreviewWidth, kPreviewHeight)));
        return;
    }
    RichTextBox1->clear();
    QPalette pal = RichTextBox1->palette();
    pal.setColor(QPalette::Base, core::ToQColor(m_back));
    RichTextBox1->setPalette(pal);
    // Colour and font go in before the text, because setPlainText inserts it in the current
    // character format.
    RichTextBox1->setTextColor(core::ToQColor(m_text));
    RichTextBox1->setCurrentFont(core::ScreenFont(CodeFontNameOf(m_fontCode), m_fontSize));
    RichTextBox1->setPlainText(plainSample(m_sample));
}

// With nothing selected it says so, takes the focus back and leaves m_fontCode and the preview
// alone. Otherwise the code is read from the entry's text, not from its position.
bool frmOrvAdvSettings::cboFont_Validate()
{
    if (cboFont->currentIndex() < 0) {
        core::prompts().message(u"No font is set"_s, u"Error"_s);
        cboFont->setFocus();
        return false;
    }
    m_fontCode = FontCodeFromEntry(cboFont->currentText());
    FontTest();
    return true;
}

bool frmOrvAdvSettings::cboFontSize_Validate()
{
    if (cboFontSize->currentIndex() < 0) {
        core::prompts().message(u"No font size is set"_s, u"Error"_s);
        cboFontSize->setFocus();
        return false;
    }
    m_fontSize = cboFontSize->currentText().toInt();
    // The text output gets the new size before FontTest runs, since the preview also reads the
    // shared text state.
    text::FNTSIZE(m_fontSize);
    FontTest();
    return true;
}

void frmOrvAdvSettings::chkCharSets_Click()
{
    const bool on = chkCharSets->isChecked();
    // Set before FontTest, which reads this flag to pick the preview.
    core::coreState().UseCharSets = on;
    // Selects the first entry for character sets and the second for screen fonts; fillFonts falls
    // back to the first when there is only one.
    fillFonts(on, on ? 0 : 1);
    FontTest();
}

// `color` is m_back or m_text itself, so the choice is in place when FontTest redraws.
void frmOrvAdvSettings::chooseSwatchColor(QLabel *swatch, unsigned int &color, int pickerType, int fallbackMode)
{
    // The stored colour is first brought to an entry of the palette. That entry is also what gets
    // stored when the picker returns nothing, so cancelling can still change a colour that was not
    // in the palette.
    const unsigned int start = core::SpectrumColor(core::ColorIndex(color, fallbackMode));
    color = pickColour(pickerType, start).value_or(start);
    paintSwatch(swatch, color);
    FontTest();
}

void frmOrvAdvSettings::lblBackColor_Click()
{
    chooseSwatchColor(lblBackColor, m_back, 2, 0);
}

void frmOrvAdvSettings::lblTextColor_Click()
{
    chooseSwatchColor(lblTextColor, m_text, 1, 1);
}

} // namespace orvix::editors
