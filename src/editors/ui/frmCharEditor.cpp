/*
 * Shows one character's glyph as clickable squares with two tiled previews, and stores it on
 * Update. Form_Load has to succeed before the window is shown: it opens the row in m_edit, saves
 * the program-wide ink and paper and sets the editor's own. Clicks and typed commands change
 * m_edit first and repaint from it afterwards, so the labels hold no glyph data of their own.
 * Every way out passes through leave, which puts the colours back and sets m_leaving so that
 * reject and closeEvent stop asking.
 */
#include "frmCharEditor.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "core/HelpContexts.h"
#include "core/Palette.h"
#include "core/PromptService.h"
#include "core/Routines.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/graphics/GlyphStore.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowPlacement.h"
#include "text/TextOutput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

constexpr int SquarePixels = 16;
constexpr int PreviewPixels = 68;
constexpr int GlyphPixels = 8;

// Changes a copy of the label's palette and sets it back. The colour shows only because the
// constructor turns on autoFillBackground for the squares; a plain QLabel does not paint its
// Window colour.
void paintLabel(QLabel *label, unsigned int rgb)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, core::ToQColor(rgb));
    label->setPalette(palette);
}

} // namespace

frmCharEditor::frmCharEditor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmCharEditor"_s);
    setWindowTitle(u"Character Editor"_s);
    for (int i = 0; i < GlyphEditing::SquareCount; ++i) {
        auto *square = new QLabel(this);
        square->setObjectName(u"lblSquare_"_s + QString::number(i));
        square->setAutoFillBackground(true);
        // QLabel has no clicked signal, so eventFilter turns mouse releases on the squares into
        // calls of lblSquare_Click.
        square->installEventFilter(this);
        lblSquare[size_t(i)] = square;
    }
    Picture1 = new QLabel(this);
    Picture1->setObjectName(u"Picture1"_s);
    Picture2 = new QLabel(this);
    Picture2->setObjectName(u"Picture2"_s);
    lblStatus = new QLabel(u"Mouse Left Click: Toggle\nR to redraw, C to Clear"_s, this);
    lblStatus->setObjectName(u"lblStatus"_s);
    Label1 = new QLabel(u"Command"_s, this);
    Label1->setObjectName(u"Label1"_s);
    txtCommand = new QLineEdit(this);
    txtCommand->setObjectName(u"txtCommand"_s);
    txtCommand->installEventFilter(this);
    Label1->setBuddy(txtCommand);

    cmdUpdate = new QPushButton(u"&Update"_s, this);
    cmdUpdate->setObjectName(u"cmdUpdate"_s);
    cmdUpdate->setDefault(true);
    cmdExit = new QPushButton(u"&Exit"_s, this);
    cmdExit->setObjectName(u"cmdExit"_s);
    cmdHelp = new QPushButton(u"&Help"_s, this);
    cmdHelp->setObjectName(u"cmdHelp"_s);
    // Update and Exit check the command box themselves, so a click on them
    // must not first take the focus out of it (Tab still reaches them).
    cmdUpdate->setFocusPolicy(Qt::TabFocus);
    cmdExit->setFocusPolicy(Qt::TabFocus);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmCharEditor::cmdUpdate_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmCharEditor::cmdExit_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmCharEditor::cmdHelp_Click);
    // Runs once all the controls exist, since the layout reads their size hints and places each
    // one from the edges of those before it.
    layOut();
    setTabOrder(txtCommand, cmdUpdate);
    setTabOrder(cmdUpdate, cmdExit);
    setTabOrder(cmdExit, cmdHelp);
}

frmCharEditor::~frmCharEditor()
{
    // However the window goes, the program's colours come back.
    restoreAttributes();
}

// Places everything by hand from distances in twips, turned into whole pixels. At 15 twips per
// pixel the margin of 120 becomes 8 pixels and a gap of 100 becomes 7, so the grid ends at x =
// 136, Picture1 starts at x = 143 and Picture2 at y = 8 + 68 + 7 = 83. QRect's right() and
// bottom() name the last pixel inside, hence the + 1 wherever the next control or the window edge
// is worked out.
void frmCharEditor::layOut()
{
    const double tpp = core::TwipsPerPixel();
    auto gap = [tpp](int twips) { return int(std::lround(twips / tpp)); };
    const int margin = gap(120);
    for (int i = 0; i < GlyphEditing::SquareCount; ++i) {
        // Squares run row by row, eight to a row: with a margin of 8, index 10 is column 2 of row
        // 1 and sits at (40, 24).
        lblSquare[size_t(i)]->setGeometry(margin + (i % 8) * SquarePixels, margin + (i / 8) * SquarePixels,
                                          SquarePixels, SquarePixels);
    }
    const int gridRight = margin + 8 * SquarePixels;
    Picture1->setGeometry(gridRight + gap(100), margin, PreviewPixels, PreviewPixels);
    Picture2->setGeometry(Picture1->x(), Picture1->geometry().bottom() + 1 + gap(100), PreviewPixels,
                          PreviewPixels);
    const int statusTop = Picture2->geometry().bottom() + 1 + gap(50);
    const QSize statusSize = lblStatus->sizeHint();
    lblStatus->setGeometry(margin, statusTop, statusSize.width(), statusSize.height());
    const QSize labelSize = Label1->sizeHint();
    Label1->setGeometry(lblStatus->geometry().right() + 1 + gap(100), statusTop, labelSize.width(),
                        labelSize.height());
    const QSize boxSize = txtCommand->sizeHint();
    txtCommand->setGeometry(Label1->x(), Label1->geometry().bottom() + 1 + gap(100), std::max(boxSize.width(), 120),
                            boxSize.height());

    // The buttons form a column right of the previews, all as wide as the widest of them.
    const int buttonsLeft = Picture1->geometry().right() + 1 + gap(100);
    int buttonWidth = 0;
    for (QPushButton *b : {cmdUpdate, cmdExit, cmdHelp})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    int y = margin;
    for (QPushButton *b : {cmdUpdate, cmdExit, cmdHelp}) {
        b->setGeometry(buttonsLeft, y, buttonWidth, b->sizeHint().height());
        y += b->height() + gap(100);
    }
    const int right = std::max({cmdHelp->geometry().right(), txtCommand->geometry().right()});
    const int bottom = std::max(lblStatus->geometry().bottom(), txtCommand->geometry().bottom());
    setFixedSize(right + 1 + gap(200), bottom + 1 + gap(400));
}

// Opens the row before touching any colour: when that fails, m_attributesSet is still false and
// the destructor has nothing to put back. The old attributes must be read before the INK, PAPER
// and INVERSE calls below replace them.
bool frmCharEditor::Form_Load()
{
    QString error;
    if (!m_edit.open(core::coreState().CurrentRecord, &error)) {
        core::prompts().message(error, u"Error"_s);
        return false;
    }
    core::CoreState &s = core::coreState();
    m_saveInkIndex = s.InkIndex;
    m_savePaperIndex = s.PaperIndex;
    m_saveInkColor = s.InkColor;
    m_savePaperColor = s.PaperColor;
    m_saveInverse = s.AttrInverse;
    // From here on restoreAttributes has work to do, however the window is closed or destroyed.
    m_attributesSet = true;
    // Black ink; a bright paper becomes plain, so the paper is white (7).
    text::INK(GlyphEditing::InkIndex);
    text::PAPER(15);
    text::INVERSE(0);
    setWindowTitle(m_edit.caption());
    // The caption names the set and the character: the window is made wide
    // enough to show it whole.
    setFixedWidth(std::max(width(), core::CaptionWidth(this)));
    CharEditorSetUp();
    if (m_edit.repairedAtOpen()) {
        core::prompts().message(u"The stored glyph of this character is not eight values from 0 to 255. "
                                u"Its missing or damaged rows are shown empty."_s,
                                u"Character Editor"_s);
    }
    return true;
}

void frmCharEditor::paintSquares()
{
    for (int i = 0; i < GlyphEditing::SquareCount; ++i)
        paintLabel(lblSquare[size_t(i)], core::SpectrumColor(m_edit.squareColour(i)));
}

// Rebuilds both pictures from the glyph values m_edit holds now and keeps them as images, which
// preview() hands out. It needs the ink set by Form_Load.
void frmCharEditor::paintPreviews()
{
    const core::CoreState &s = core::coreState();
    auto draw = [&s](const QString &glyph) {
        QImage box(PreviewPixels, PreviewPixels, QImage::Format_RGB32);
        box.fill(core::ToQColor(s.InkColor));
        // Tiles start at 0, 8, ... 56 both ways, so the 64 tiles cover 64 of the 68 pixels and the
        // rest keeps the fill colour.
        for (int x = 0; x < 8 * GlyphPixels; x += GlyphPixels) {
            for (int y = 0; y < 8 * GlyphPixels; y += GlyphPixels)
                core::DrawCharacterScaled(box, x, y, glyph, s.InkColor);
        }
        return box;
    };
    m_preview1 = draw(m_edit.strCharVals());
    // The lambda holds the shared state by reference, so the second call draws with inverse in
    // force. Inverse is switched off again at once because the attribute belongs to the whole
    // program.
    text::INVERSE(1);
    m_preview2 = draw(m_edit.strCharVals());
    text::INVERSE(0);
    Picture1->setPixmap(QPixmap::fromImage(m_preview1));
    Picture2->setPixmap(QPixmap::fromImage(m_preview2));
}

void frmCharEditor::CharEditorSetUp()
{
    m_edit.CharEditorSetUp();
    paintPreviews();
    paintSquares();
}

void frmCharEditor::ReDraw()
{
    m_edit.ReDraw();
    paintPreviews();
    paintSquares();
}

void frmCharEditor::ClearChr()
{
    // The previews keep the old glyph until the next redraw.
    m_edit.ClearChr();
    paintSquares();
}

// Repaints just the square clicked. The previews stay as they are until a redraw or a successful
// Update paints them again.
void frmCharEditor::lblSquare_Click(int index)
{
    m_edit.lblSquare_Click(index);
    paintLabel(lblSquare[size_t(index)], core::SpectrumColor(m_edit.squareColour(index)));
}

// Tests the Command box without running or changing it, so cmdExit_Click can ask about a refused
// command before anything happens. A thrown error comes back as its message and thus counts as a
// refusal too.
std::optional<QString> frmCharEditor::commandRefusal()
{
    try {
        return GlyphEditing::CommandRefusal(txtCommand->text());
    } catch (const core::OrvixError &e) {
        return e.message();
    }
}

// Checks the box and also runs the command in it; Enter, Update, Exit and leaving the box all come
// here. An empty box passes with nothing to do. After a command has run the box is emptied, so a
// second check does not run it again.
bool frmCharEditor::txtCommand_Validate()
{
    // Drops a check still queued by a focus change, which would otherwise repeat this one.
    m_checkPending = false;
    if (const auto refusal = commandRefusal()) {
        // The box keeps what was typed, so the author sees what was refused.
        core::prompts().message(*refusal, u"Error"_s);
        txtCommand->setFocus();
        return false;
    }
    const QString word = core::StringFunctions(txtCommand->text(), u"collapse"_s);
    txtCommand->setText(word);
    if (word.isEmpty())
        return true;
    std::optional<int> conum;
    try {
        conum = GlyphEditing::LookUpCommand(word);
    } catch (const core::OrvixError &e) {
        core::prompts().message(e.message(), u"Error"_s);
        return false;
    }
    if (!conum)
        return false;
    // The numbers are what the command look-up returns: 401 redraws and 402 clears. Another number
    // does nothing here, but still empties the box and passes.
    if (*conum == 401)
        ReDraw();
    else if (*conum == 402)
        ClearChr();
    txtCommand->clear();
    return true;
}

void frmCharEditor::cmdUpdate_Click()
{
    // The command runs before the change test, so a C typed but not yet entered clears the glyph
    // that is then stored.
    if (!txtCommand_Validate())
        return;
    try {
        // An unchanged glyph is not written; the window then simply closes as accepted.
        if (m_edit.blnChanged()) {
            m_edit.update();
            paintPreviews();
            paintSquares();
            // The glyphs on show elsewhere are drawn again from the changed row.
            if (core::CharacterHost().isLoaded())
                core::CharacterHost().load();
        }
    } catch (const core::OrvixError &e) {
        // The row keeps its old glyph; the author may try again or leave.
        core::prompts().message(e.message(), u"Error"_s);
        return;
    }
    // leave comes before accept, so that a close event sent while the dialog closes finds
    // m_leaving set and is let through.
    leave();
    accept();
}

void frmCharEditor::cmdExit_Click()
{
    // A command the editor refuses cannot hold the window: Exit offers to
    // leave without it (and without the squares clicked, which Exit never keeps).
    if (const auto refusal = commandRefusal()) {
        m_checkPending = false;
        // A closing full stop is cut off so the question reads as one sentence: a refusal "X."
        // becomes "X: discard it and leave?", with "and your changes" added when squares were
        // changed.
        const QString question = (refusal->endsWith(u'.') ? refusal->chopped(1) : *refusal) + u": discard it"_s
                                 + (m_edit.blnChanged() ? u" and your changes"_s : QString()) + u" and leave?"_s;
        if (!core::AskYesNo(question, windowTitle())) {
            txtCommand->setFocus();
            return;
        }
        discard();
        return;
    }
    // An accepted command still runs on the way out, but its effect stays in memory, as
    // cmdUpdate_Click alone calls m_edit.update().
    if (!txtCommand_Validate())
        return;
    leave();
    QDialog::reject();
}

void frmCharEditor::discard()
{
    leave();
    QDialog::reject();
}

void frmCharEditor::cmdHelp_Click()
{
    core::ShowHelp(core::HelpGlyphEditor);
}

void frmCharEditor::leave()
{
    m_leaving = true;
    restoreAttributes();
}

// Works once per opening: the flag is cleared first, so the destructor's call after leave does
// nothing. INK and PAPER take palette indexes, so the saved indexes and colours are written over
// their results afterwards.
void frmCharEditor::restoreAttributes()
{
    if (!m_attributesSet)
        return;
    m_attributesSet = false;
    text::INK(core::ColorIndex(m_saveInkColor, 1));
    text::PAPER(core::ColorIndex(m_savePaperColor, 0));
    // The colours themselves, also those the palette lacks.
    core::CoreState &s = core::coreState();
    s.InkIndex = m_saveInkIndex;
    s.InkColor = m_saveInkColor;
    s.PaperIndex = m_savePaperIndex;
    s.PaperColor = m_savePaperColor;
    s.AttrInverse = 0;
}

// Qt calls this for Esc. Until leave has run it goes through escape, which may keep the window
// open.
void frmCharEditor::reject()
{
    if (m_leaving)
        QDialog::reject();
    else
        escape();
}

void frmCharEditor::closeEvent(QCloseEvent *event)
{
    if (m_leaving) {
        event->accept();
        return;
    }
    // Ignored before asking, so the window stays if the author declines; if they agree, discard
    // closes it through QDialog::reject.
    event->ignore();
    escape();
}

void frmCharEditor::escape()
{
    // Squares clicked are only dropped once the author says so; then the
    // window closes, whatever the Command box holds.
    if (core::MayDiscardChanges(m_edit.blnChanged(), windowTitle()))
        discard();
}

bool frmCharEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCommand) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter runs the command; it does not press the default button.
                txtCommand_Validate();
                return true;
            }
            const QString text = key->text();
            // A small letter goes in as its capital, r as R, and the original key press is
            // swallowed so it is not entered twice.
            if (text.size() == 1 && text.at(0) >= u'a' && text.at(0) <= u'z') {
                txtCommand->insert(text.toUpper());
                return true;
            }
            // A character no command holds is refused as it is typed, with a word.
            if (text.size() == 1 && text.at(0).isPrint() && !GlyphEditing::CommandBoxTakes(text.at(0))) {
                core::prompts().message(GlyphEditing::CharacterRefusal(text.at(0)), u"Error"_s);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box checks it, unless the focus went to Help, to
            // another window (a message box) or the window is closing.
            m_checkPending = true;
            // Waits for the event loop, because the control receiving the focus is known only once
            // the change is over. The flag is tested again then, as a check made meanwhile has
            // cleared it.
            QTimer::singleShot(0, this, [this] {
                if (!m_checkPending || m_leaving || txtCommand->hasFocus())
                    return;
                m_checkPending = false;
                QWidget *now = QApplication::focusWidget();
                if (now == cmdHelp || !now || now->window() != this)
                    return;
                txtCommand_Validate();
            });
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        for (int i = 0; i < GlyphEditing::SquareCount; ++i) {
            // Qt sends the release to the square that was pressed, so the position test lets the
            // author cancel a click by dragging off the square.
            if (watched == lblSquare[size_t(i)] && mouse->button() == Qt::LeftButton
                && lblSquare[size_t(i)]->rect().contains(mouse->position().toPoint())) {
                lblSquare_Click(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvix::editors
