#pragma once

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
    // The typed characters shown since the engine last asked for input.
    void startInput() { m_typed = 0; }
    void setBackground(unsigned int rgb);

Q_SIGNALS:
    void keyTyped(QChar key);
    void backspacePressed();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTextCharFormat currentFormat() const;
    void showEnd();

    int m_typed = 0;
    bool m_showEndPending = false;
};

} // namespace orvix::engine
