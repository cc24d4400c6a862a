/*
 * Keeps the game's output and the typed input in one text document and hands key presses out as
 * signals. Printing, echoing, line breaks and erasing all go through endCursor(), which opens an
 * edit block at the first change and queues endBurst() for the next turn of the event loop; that
 * closes the block, moves the caret and scrolls down. Text attributes come from the shared core
 * state through currentFormat(). m_typed counts the echoed characters that may still be erased, so
 * startInput(), newLine() and clearScreen() set it back to 0.
 */
#include "RichTextScreen.h"

#include "text/TextOutput.h"

#include "core/CoreState.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/graphics/ScreenFonts.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace orvix::engine {

RichTextScreen::RichTextScreen(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("RichTextBox1"));
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    document()->setMaximumBlockCount(ScrollbackLines);
    document()->setDocumentMargin(4);
}

const QTextCharFormat &RichTextScreen::currentFormat() const
{
    const core::CoreState &s = core::coreState();
    // The key holds each attribute the format is built from; one added below must join it, or text
    // would go on in a stale format.
    const FormatKey key{s.CurrentCharSet, s.CurrentFontSize, s.InkColor, s.AttrBright == 1};
    if (key == m_formatKey)
        return m_format;
    m_formatKey = key;
    m_format = QTextCharFormat();
    m_format.setFont(core::ScreenFont(text::CodeFontName(key.charSet), key.fontSize, key.bold));
    m_format.setForeground(core::ToQColor(key.ink));
    return m_format;
}

QTextCursor &RichTextScreen::endCursor()
{
    if (!m_inBurst) {
        m_inBurst = true;
        m_burst = QTextCursor(document());
        m_burst.beginEditBlock();
        QTimer::singleShot(0, this, &RichTextScreen::endBurst);
        m_burstAtEnd = false;
    }
    // Within a burst the cursor stays at the end unless a piece went in
    // front of the line's lone blank.
    if (!m_burstAtEnd) {
        m_burst.movePosition(QTextCursor::End);
        m_burstAtEnd = true;
    }
    return m_burst;
}

// The burst of output is over: the text is laid out, and its end comes into view.
void RichTextScreen::endBurst()
{
    // clearScreen() ends a burst directly while the queued call is still pending, so that call may
    // find nothing open, and a block must not be ended twice.
    if (!m_inBurst)
        return;
    m_inBurst = false;
    m_burst.endEditBlock();
    caretToEnd();
    // Read after endEditBlock(), when the new text counts towards the range.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The caret (shown while the screen has the focus) stands where typed keys go.
void RichTextScreen::caretToEnd()
{
    QTextCursor end = textCursor();
    if (end.hasSelection())
        return; // the player is selecting text to copy
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
}

void RichTextScreen::startInput()
{
    m_typed = 0;
    // While a burst is open, endBurst() places the caret once its text is in.
    if (!m_inBurst)
        caretToEnd();
}

void RichTextScreen::resizeEvent(QResizeEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    // Taken before the base class changes the range; a player who has scrolled back is not pulled
    // down.
    const bool atEnd = bar->value() >= bar->maximum();
    QTextEdit::resizeEvent(event);
    if (atEnd)
        bar->setValue(bar->maximum());
}

void RichTextScreen::printPiece(const QString &piece, bool overLoneBlank)
{
    QTextCursor &cursor = endCursor();
    // Printing "c" over the blank of "ab " gives "abc " with the cursor left before the blank, so
    // the next endCursor() must move to the end again. At a block start, stepping back would land
    // in the line before.
    if (overLoneBlank && !cursor.atBlockStart()) {
        cursor.movePosition(QTextCursor::PreviousCharacter);
        m_burstAtEnd = false;
    }
    cursor.insertText(piece, currentFormat());
}

void RichTextScreen::newLine()
{
    endCursor().insertBlock(QTextBlockFormat(), currentFormat());
    m_typed = 0;
}

void RichTextScreen::setBackground(unsigned int rgb)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, core::ToQColor(rgb));
    p.setColor(QPalette::Text, core::ToQColor(core::coreState().InkColor));
    setPalette(p);
}

void RichTextScreen::clearScreen(unsigned int background)
{
    endBurst();
    clear();
    m_formatKey = FormatKey{}; // a new game may name other fonts
    setBackground(background);
    setCurrentCharFormat(currentFormat());
    m_typed = 0;
}

void RichTextScreen::echo(QChar key)
{
    printPiece(QString(key), false);
    ++m_typed;
}

bool RichTextScreen::unechoLast()
{
    // After two echoed letters two calls erase, and the third returns false.
    if (m_typed <= 0)
        return false;
    endCursor().deletePreviousChar();
    --m_typed;
    return true;
}

void RichTextScreen::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT enterPressed();
        return;
    case Qt::Key_Backspace:
        Q_EMIT backspacePressed();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || event->matches(QKeySequence::Copy)) {
        QTextEdit::keyPressEvent(event); // moving, selecting and copying stay possible
        return;
    }
    // One key event can carry several characters.
    for (const QChar ch : text)
        Q_EMIT keyTyped(ch);
}

} // namespace orvix::engine
