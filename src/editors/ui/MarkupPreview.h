#pragma once

#include "text/TextSurface.h"

#include <QWidget>

class QFrame;
class QLabel;

namespace orvix::engine {
class CharSetScreen;
class RichTextScreen;
} // namespace orvix::engine

namespace orvix::editors {

// The converted preview of the message, object and location editors: the
// caption (`Label2`) over the frame `fraStatus`, which holds either the
// character-set picture box (`txtStatus`, with its scroll control `UpDown1`)
// or the rich-text box (`RichTextBox1`), as the adventure uses character sets
// or not. The frame is as wide as the adventure's line and drawn in its
// colours and font (Adventure row, Codes row of its font).
//
// draw() draws a marked-up text as the game would print it. The program's
// text attributes and output state are put back afterwards, so the preview
// changes nothing the rest of the program reads.
class MarkupPreview : public QWidget, public text::TextSurface
{
    Q_OBJECT

public:
    explicit MarkupPreview(const QString &caption, QWidget *parent = nullptr);
    ~MarkupPreview() override;

    // Reads the Adventure row (colours, font, size, print width) and sizes
    // the frame; the print width as the game computes it.
    void setUp();
    // Clears the preview and draws `text` (stored newline marks or CR LF).
    void draw(const QString &text);
    void setCaption(const QString &caption);

    bool usesCharSets() const { return m_charSets; }
    // The text the rich-text box shows (for checks).
    QString shownText() const;

    QLabel *Label2 = nullptr;
    QFrame *fraStatus = nullptr;
    engine::CharSetScreen *txtStatus = nullptr;
    engine::RichTextScreen *RichTextBox1 = nullptr;
    QWidget *UpDown1 = nullptr;

    // TextSurface.
    void printPiece(const QString &piece, bool overLoneBlank) override;
    void newLine() override;
    void clearScreen() override;
    bool breaksBefore(int length) override;


private:
    bool m_charSets = false;
    int m_printWidth = 40;
    unsigned int m_back = 0xE6E6E6u;
    unsigned int m_text = 0;
    int m_fontSize = 10;
    int m_fontCode = -1;
};

} // namespace orvix::editors
