#include "RichTextScreen.h"

#include "engine/TextOutput.h"

#include "core/CoreState.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/graphics/ScreenFonts.h"

#include <QKeyEvent>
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

QTextCharFormat RichTextScreen::currentFormat() const
{
    const core::CoreState &s = core::coreState();
    QTextCharFormat format;
    format.setFont(core::ScreenFont(CodeFontName(s.CurrentCharSet), s.CurrentFontSize, s.AttrBright == 1));
    format.setForeground(core::ToQColor(s.InkColor));
    return format;
}

// The end of the text comes into view once the current burst of output is
// done, not after every piece.
void RichTextScreen::showEnd()
{
    if (m_showEndPending)
        return;
    m_showEndPending = true;
    QTimer::singleShot(0, this, [this] {
        m_showEndPending = false;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    });
}

void RichTextScreen::printPiece(const QString &piece, bool overLoneBlank)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (overLoneBlank && !cursor.atBlockStart())
        cursor.movePosition(QTextCursor::PreviousCharacter);
    cursor.insertText(piece, currentFormat());
    showEnd();
}

void RichTextScreen::newLine()
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(QTextBlockFormat(), currentFormat());
    m_typed = 0;
    showEnd();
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
    clear();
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
    if (m_typed <= 0)
        return false;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.deletePreviousChar();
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
    for (const QChar ch : text)
        Q_EMIT keyTyped(ch);
}

} // namespace orvix::engine
