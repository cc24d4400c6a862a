#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvix::text {

class TextSurface;

// One row of table Codes as the text output uses it: the kind of a mark-up
// tag is its CodeNum; a CodeNum also names a font (CHARSET on the rich-text
// screen) and a point size (FNTSIZE).
struct CodeRow
{
    int codeNum = 0;
    QString fontName;
    int fontSize = 0;
    QString tag;
};

// The shared state of the text output. The current attributes themselves
// (ink, paper, bright, character set, font size, ...) are the core state's;
// this holds the rest: the column, the print width, the surface in use and
// what the program's windows install for the printer.
struct OutputState
{
    // Characters printed on the current output line; 0 after every new line.
    int OutputColumn = 0;
    // True while the last thing printed ended a line (a line break, a cleared
    // screen): what comes next starts a line of its own.
    bool LineEnded = true;
    // A line break the next piece printed is owed (BreakBeforeNextText).
    bool BreakOwed = false;
    // Line width: characters on the rich-text screen, twips on the character-set screen.
    int PrintWidth = 40;
    int TwipsPerPixelX = 15;
    int TwipsPerPixelY = 15;
    // Whether the last piece each renderer printed was one blank (a word
    // after it at column 1 goes in front of it or over it).
    bool LastScreenPieceBlank = false;
    bool LastRichPieceBlank = false;
    // The rich-text screen, while a text is printed: the pieces printed
    // since the line's lone blank are one word that went in front of it; the
    // word's next piece (the letters after a character tag) goes there too,
    // before the blank. A text's end ends the word.
    bool RichWordInFront = false;

    // The screen printed on (installed by the window that prints; may be null).
    TextSurface *Surface = nullptr;
    // The transcript: receives each word and blank printed (without tags),
    // and a line end wherever the screen starts a new line, so that each line
    // the screen shows is a line of the transcript.
    std::function<void(const QString &text, bool noLineEnd)> Transcript;
    // The transcript's last line has text and no line end yet (kept by its writer).
    bool TranscriptLineOpen = false;

    // The adventure's own colours and print width (Adventure row), which
    // NEWLINE and FNTSIZE go back to.
    unsigned int AdventureTextColor = 0x000000u;
    unsigned int AdventureBackColor = 0xE6E6E6u;
    int AdventurePrintWidth = 40;

    // The colours the screen shows for text and background, as the saved
    // attributes of a description take them.
    unsigned int ScreenInk = 0x000000u;
    unsigned int ScreenPaper = 0xE6E6E6u;
    unsigned int PictureBackColor = 0xE6E6E6u;
    // The CodeNum last given to FNTSIZE (a description restores the font by it).
    int FontSizeCode = -1;

    // Table Codes, when loaded (LoadTextCodes); without it rows are read on demand.
    bool CodesLoaded = false;
    int CodesLoad = 0; // tells one load of the table from every other
    QHash<int, CodeRow> CodesByNum;
    QHash<QString, int> CodeByTag; // tag name (lower case) -> CodeNum
};

OutputState &outputState();
void resetOutputState();

// Reads table Codes of the open adventure into the output state.
void LoadTextCodes();
// The Codes row of a CodeNum, or of a tag name (any case).
std::optional<CodeRow> CodeByNum(int codeNum);
std::optional<CodeRow> CodeByTag(const QString &name);
// The font of a character-set number on the rich-text screen ("" when none).
QString CodeFontName(int codeNum);

// The attribute setters: condacts of the adventure language and the
// program's own setters of the current text attributes (core state). Each
// tells the surface that the attributes changed (the glyph images are to be
// drawn again), except INK 8, which changes only the index.
void PAPER(int n);
void INK(int n);
void BRIGHT(int n);
void FLASH(int n);
void INVERSE(int n);
void OVER(int n);
void CHARSET(int n);
// A CodeNum of table Codes; one without a row keeps the current font.
void FNTSIZE(int n);

// Prints marked-up text: tags applied through table Codes, entities decoded,
// lines broken at the print width, words copied to the transcript. newScreen
// clears the screen first; restore puts back bright, character set, font
// size and ink at the end.
void PrintMarkupText(const QString &text, bool newScreen, bool restore);

// A text split once into the pieces PrintMarkupText prints it in (its words,
// blanks and line ends, each word's entities decoded), for a caller that
// prints the same text again and again. Printing it does all that depends on
// the output's state (line breaks, tags, the transcript) as PrintMarkupText
// does, so the output is the same.
class PreparedText
{
public:
    PreparedText() = default;
    explicit PreparedText(const QString &text);
    const QString &text() const { return m_text; }
    // Characters held besides the text, for a caller that bounds its cache.
    qsizetype weight() const { return m_weight; }

    // One piece of the text as it is printed: a word or a tag's text, a
    // blank, a line end, a tag, or a run: words and blanks in a row, joined.
    // When a whole run fits on the line none of its words would break the
    // line, and it goes to the screen and the transcript in one piece;
    // otherwise its pieces are printed one by one.
    enum class Kind : quint8 { Word, Blank, LineEnd, Tag, Run };
    struct Piece
    {
        Piece(Kind k) : kind(k) {}
        Kind kind;
        bool startsBlank = false; // a run's first piece is a blank
        bool endsBlank = false;   // and its last
        mutable bool hasValue = false; // a tag: differs from its Codes row's tag
        quint32 first = 0;        // a run: its pieces in m_pieces
        quint32 end = 0;
        qint32 eq = -1;           // a tag: where '=' is, or -1
        // A tag's kind (its Codes row's CodeNum, or -1 without a row) as
        // looked up in the table's load `codesLoad`: a DOALL meets the same
        // tags for every object.
        mutable int codesLoad = 0;
        mutable int tagKind = -1;
        quint32 lineStart = 0;    // a tag: its line, for a centring tag
        quint32 lineSize = 0;
        // Where the piece as the screen takes it (the entities decoded; a
        // tag's name) is kept when it is not the word: the word of that
        // piece. Kept apart, a piece takes one cache line.
        quint32 decodedAt = 0;
        // The first piece of a word that holds a character tag: the letters
        // of the whole word, which the break test takes as one, so that the
        // word never parts at its character.
        quint32 wordFit = 0;
        QString word; // as written, which the break test and the transcript take; a
                      // tag lower-cased without its brackets
    };

private:
    friend void PrintPreparedText(const PreparedText &prepared, bool newScreen, bool restore);
    void addPieces(std::vector<Piece> &&pieces, std::vector<QString> &&decoded);
    void keep(std::vector<Piece> &&pieces, std::vector<QString> &&decoded);
    const QString &decoded(const Piece &p) const { return p.decodedAt != 0 ? m_pieces[p.decodedAt].word : p.word; }
    // Prints `run` (as the screen takes it, `decoded`) whole when it fits and
    // no piece of it needs a rule of its own (an owed break, a word over a
    // lone blank); false when it did not.
    static bool printRun(const Piece &run, const QString &decoded);
    // What is printed, in order, side by side in memory: a DOALL prints one
    // text after another, each from its own few cache lines. The first
    // m_printed pieces are printed; the runs' own pieces follow them, then
    // the texts as the screen takes them that are not the words, in one
    // block of the exact size.
    QString m_text;
    std::vector<Piece> m_pieces;
    quint32 m_printed = 0;
    bool m_oneWord = false; // a plain word, which PrintMarkupText prints at once
    qsizetype m_weight = 0;
};
// PrintMarkupText(prepared.text(), newScreen, restore).
void PrintPreparedText(const PreparedText &prepared, bool newScreen, bool restore);
void ShowMarkupText(const QString &text);
// PrintMarkupText(text, false, false) for a text that IsPlainWord: the
// word, as it stands.
void PrintPlainWord(const QString &word);
// Hands one piece (or CR LF) to the screen in use, without mark-up handling.
void PrintPiece(const QString &piece);
// A new line on the screen in use, and on the transcript.
void ScreenNewLine();
// Starts a new line unless the output already ends with a line break.
void EndOpenLine();
// The next piece printed starts on a new line when the output does not end
// with a line break now; a line break printed first settles the debt. Stored
// texts stay as they are: the break is the output's, not the text's.
void BreakBeforeNextText();
// CLS: clears the screen in use with the current colours (a line the
// transcript has open is ended: what follows starts a new one).
void ClearScreen();

// While it lives, what is printed shows on the screen only: the cursor the
// player's typing moves along, the screen's echo of a replayed line.
class ScreenOnlyOutput
{
public:
    ScreenOnlyOutput();
    ~ScreenOnlyOutput();
    ScreenOnlyOutput(const ScreenOnlyOutput &) = delete;
    ScreenOnlyOutput &operator=(const ScreenOnlyOutput &) = delete;

    // True while one lives: a recording of the game's answers leaves such text out.
    static bool active();

private:
    std::function<void(const QString &text, bool noLineEnd)> m_transcript;
};

} // namespace orvix::text
