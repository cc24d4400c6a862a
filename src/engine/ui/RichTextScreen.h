#pragma once

#include <QTextCursor>
#include <QTextEdit>

namespace orvix::engine {

// The rich-text screen (`RichTextBox1`): game text in the font the current
// character set names (table Codes), the current font size, the ink colour,
// and bold for bright; the typed input shows at its end. The player cannot
// edit it: keys go to the engine, which decides what is shown. The oldest
// lines are dropped past ScrollbackLines.
class RichTextScreen : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int ScrollbackLines = 2000;

    explicit RichTextScreen(QWidget *parent = nullptr);

    // ---- What the renderer asks of it ----------------------------------
    // Inserts a piece at the end (in front of the line's lone blank when asked)
    // with the current text attributes.
    void printPiece(const QString &piece, bool overLoneBlank);
    void newLine();
    // CLS: empty, in `background`, new text in the current ink.
    void clearScreen(unsigned int background);

    // ---- Typed input ---------------------------------------------------------
    // Shows a typed character at the end, in the current attributes.
    void echo(QChar key);
    // Removes the last typed character shown (false when none is left).
    bool unechoLast();
    // The engine asks for input: the typed characters are counted afresh and
    // the caret stands at the end of the text.
    void startInput();
    void setBackground(unsigned int rgb);

Q_SIGNALS:
    void keyTyped(QChar key);
    void backspacePressed();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The input line stays in view when the screen changes its size.
    void resizeEvent(QResizeEvent *event) override;

private:
    const QTextCharFormat &currentFormat() const;
    void caretToEnd();
    // The end of the text, inside one edit of the document for the current
    // burst of output: the text is laid out once, when the burst is over.
    QTextCursor &endCursor();
    void endBurst();

    int m_typed = 0;
    QTextCursor m_burst;
    bool m_inBurst = false;
    bool m_burstAtEnd = false;
    // The format of the attributes last printed in, kept while they stay.
    struct FormatKey
    {
        int charSet = -1;
        int fontSize = -1;
        unsigned int ink = 0;
        bool bold = false;
        bool operator==(const FormatKey &) const = default;
    };
    mutable FormatKey m_formatKey;
    mutable QTextCharFormat m_format;
};

} // namespace orvix::engine
