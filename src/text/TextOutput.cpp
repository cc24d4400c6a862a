#include "TextOutput.h"

#include "TextSurface.h"
#include "Markup.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/Markup.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::text {

namespace {

void printDecodedPiece(const QString &piece);

// Inline: the printer asks for it several times for every word.
Q_ALWAYS_INLINE OutputState &instance()
{
    static OutputState state;
    return state;
}

core::TextAttributes &attrs()
{
    return core::textAttributes();
}

bool useCharSets()
{
    return core::adventureState().UseCharSets;
}

void attributesChanged()
{
    if (TextSurface *surface = instance().Surface)
        surface->attributesChanged();
}

std::optional<CodeRow> rowFromQuery(const QString &sql, const QVariant &key)
{
    try {
        const core::QueryResult r = core::AdventureConnection().query(sql, {key});
        if (r.rows.empty())
            return std::nullopt;
        const auto &v = r.rows.front();
        return CodeRow{v[0].toInt(), v[1].toString(), v[2].toInt(), v[3].toString()};
    } catch (const core::OrvixError &) {
        return std::nullopt;
    }
}

// The attributes a text started with, which tags without a value and the
// restore at the end go back to.
struct SavedAttributes
{
    int bright = 0;
    int charSet = 0;
    int fontCode = -1;
    unsigned int ink = 0;
    unsigned int paper = 0;
};

// The first CR LF in `text` from `from`, or -1.
qsizetype findLineEnd(QStringView text, qsizetype from)
{
    for (qsizetype i = FindChar(text, u'\r', from); i >= 0; i = FindChar(text, u'\r', i + 1))
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            return i;
    return -1;
}

// A piece of the text being printed: a word in front of the line's lone
// blank goes on there (PrintPiece, from outside, ends it).
void print(const QString &piece)
{
    // A piece without entities, as most are, is printed as it is.
    if (FindChar(piece, u'&') < 0)
        printDecodedPiece(piece);
    else
        printDecodedPiece(DecodeEntities(piece));
}

// A line break owed before the next text (BreakBeforeNextText) is the
// engine's own: it is settled before a word reaches the transcript, so that
// the transcript has it in its place.
void settleOwedBreak(const QString &piece)
{
    if (instance().BreakOwed && !piece.isEmpty())
        EndOpenLine();
}

void copyToTranscript(const QString &text)
{
    settleOwedBreak(text);
    if (instance().Transcript)
        instance().Transcript(text, true);
}

// The break test: a piece that does not fit on the rest of the line starts a
// new one (on the rich-text screen by the column, on the character-set
// screen by its pen), before the piece reaches the transcript, so that the
// transcript breaks its line where the screen does. An owed break starts the
// new line itself.
// The break test for `length` letters (as the screen takes them) printed
// next.
void breakTestLength(qsizetype length, qsizetype written)
{
    OutputState &o = instance();
    if (useCharSets()) {
        if (o.Surface && o.Surface->breaksBefore(int(length))) {
            ScreenNewLine();
            o.OutputColumn = 0;
        }
        return;
    }
    if (o.OutputColumn + written > o.PrintWidth)
        print(u"\r\n"_s);
}

void breakTest(const QString &piece)
{
    OutputState &o = instance();
    if (o.BreakOwed && !piece.isEmpty())
        return settleOwedBreak(piece);
    const bool charSets = useCharSets();
    breakTestLength(charSets && FindChar(piece, u'&') >= 0 ? DecodeEntities(piece).size() : piece.size(),
                    piece.size());
}

// The break test of a word that holds a character tag, at its first piece.
void wordBreakTest(quint32 wordFit)
{
    if (wordFit == 0 || instance().BreakOwed)
        return;
    breakTestLength(wordFit, wordFit);
}

void printBlanks(int n)
{
    if (n > 0)
        print(QString(n, u' '));
}

void centre(QStringView line)
{
    const OutputState &o = instance();
    const int length = int(core::StripTags(line.toString()).size());
    int width = o.AdventurePrintWidth;
    if (useCharSets()) {
        const int cell = o.TwipsPerPixelX + attrs().GlyphSize;
        width = cell > 0 ? o.PrintWidth / cell : 0;
    }
    const double n = std::nearbyint(double(width - length) / 2.0); // halves to even
    printBlanks(int(n));
}

// Applies one tag by its kind (the CodeNum of its Codes row).
void applyTag(int kind, bool hasValue, QStringView valueText, const SavedAttributes &saved, QStringView line)
{
    bool numeric = false;
    const int value = valueText.isEmpty() ? 0 : valueText.trimmed().toInt(&numeric);
    // A value that is not a 16-bit number leaves a tag that takes one without effect.
    const bool takesValue = kind == 0 || kind == 1 || kind == 9 || kind == 10 || kind == 13;
    if (takesValue && hasValue && !(numeric && value >= -32768 && value <= 32767))
        return;
    const int column = instance().OutputColumn;
    switch (kind) {
    case 0:
        if (hasValue && value >= 0 && value <= 255)
            print(QString(core::ansiChar(value)));
        break;
    case 1: INK(hasValue ? value : core::ColorIndex(saved.ink, 1)); break;
    case 2:
        if (column >= 0 && column <= 15)
            printBlanks(16 - column);
        else if (column > 15)
            print(u"\r\n"_s);
        break;
    case 3: OVER(1); break;
    case 4: OVER(0); break;
    case 5: FLASH(1); break;
    case 6: FLASH(0); break;
    case 7: BRIGHT(1); break;
    case 8: BRIGHT(0); break;
    case 9: CHARSET(hasValue ? value : saved.charSet); break;
    case 10: FNTSIZE(hasValue ? value : saved.fontCode); break;
    case 11: INVERSE(1); break;
    case 12: INVERSE(0); break;
    case 13: PAPER(hasValue ? value : core::ColorIndex(saved.paper, 0)); break;
    case 14: centre(line); break;
    case 15: printBlanks(8 - (column & 7)); break;
    default: break;
    }
}

using Piece = PreparedText::Piece;
using Kind = PreparedText::Kind;
static_assert(sizeof(Piece) <= 64, "a piece printed is one cache line");

// A word with tags as the pieces the printer meets: its tags and the texts
// between them (a tag without '>' takes the rest). `line` is where the
// word's line lies in the text, for a centring tag.
void splitTaggedWord(QString word, quint32 lineStart, quint32 lineSize, std::vector<Piece> &pieces,
                     std::vector<QString> &decoded)
{
    const size_t firstPiece = pieces.size();
    // A character tag ("<#=140>", the letter Oe as stored) is a letter of the
    // word: the letters of the word are those of its texts and characters.
    bool character = false;
    quint32 letters = 0;
    const auto finish = [&] {
        if (character && firstPiece < pieces.size())
            pieces[firstPiece].wordFit = letters;
    };
    for (;;) {
        const qsizetype open = FindChar(word, u'<');
        if (open != 0) {
            Piece text{Kind::Word};
            text.word = open < 0 ? word : word.left(open);
            if (!text.word.isEmpty()) {
                decoded.push_back(DecodeEntities(text.word));
                letters += quint32(decoded.back().size());
                pieces.push_back(std::move(text));
            }
            if (open < 0)
                return finish();
            word = word.mid(open);
            continue;
        }
        const qsizetype close = word.indexOf(u'>');
        Piece tag{Kind::Tag};
        tag.word = (close < 0 ? word.mid(1) : word.mid(1, close - 1)).toLower();
        word = close < 0 ? QString() : word.mid(close + 1);
        tag.eq = qint32(tag.word.indexOf(u'='));
        decoded.push_back(tag.eq < 0 ? tag.word : tag.word.left(tag.eq));
        if (decoded.back() == u"#"_s && tag.eq > 0) {
            character = true;
            ++letters;
        }
        tag.lineStart = lineStart;
        tag.lineSize = lineSize;
        pieces.push_back(std::move(tag));
        if (word.isEmpty())
            return finish();
    }
}

// Applies a tag; a tag without a Codes row disappears. With the table
// loaded the row is looked up once for each load and kept in the tag.
void applyWordTag(const Piece &tag, const QString &name, const SavedAttributes &saved, QStringView line)
{
    const OutputState &o = instance();
    const QStringView value = tag.eq < 0 ? QStringView() : QStringView(tag.word).sliced(tag.eq + 1);
    // `name`, the tag's name, is in lower case already.
    if (o.CodesLoaded) {
        if (tag.codesLoad != o.CodesLoad) {
            tag.codesLoad = o.CodesLoad;
            tag.tagKind = -1;
            const auto num = o.CodeByTag.constFind(name);
            const auto row = num == o.CodeByTag.cend() ? o.CodesByNum.cend() : o.CodesByNum.constFind(*num);
            if (row != o.CodesByNum.cend()) {
                tag.tagKind = row->codeNum;
                tag.hasValue = tag.word != row->tag;
            }
        }
        if (tag.tagKind >= 0)
            applyTag(tag.tagKind, tag.hasValue, value, saved, line);
        return;
    }
    const std::optional<CodeRow> row = CodeByTag(name);
    if (row)
        applyTag(row->codeNum, tag.word != row->tag, value, saved, line);
}

} // namespace

OutputState &outputState()
{
    return instance();
}

void resetOutputState()
{
    instance() = OutputState{};
}

void LoadTextCodes()
{
    OutputState &o = instance();
    o.CodesByNum.clear();
    o.CodeByTag.clear();
    const core::QueryResult r =
        core::AdventureConnection().query(u"SELECT codenum, fontname, fontsize, orvixtag FROM codes ORDER BY codenum"_s);
    for (const auto &v : r.rows) {
        const CodeRow row{v[0].toInt(), v[1].toString(), v[2].toInt(), v[3].toString()};
        o.CodesByNum.insert(row.codeNum, row);
        if (!o.CodeByTag.contains(row.tag.toLower()))
            o.CodeByTag.insert(row.tag.toLower(), row.codeNum);
    }
    o.CodesLoaded = true;
    static int loads = 0;
    o.CodesLoad = ++loads;
}

std::optional<CodeRow> CodeByNum(int codeNum)
{
    const OutputState &o = instance();
    if (o.CodesLoaded) {
        const auto it = o.CodesByNum.constFind(codeNum);
        return it == o.CodesByNum.cend() ? std::nullopt : std::optional<CodeRow>(*it);
    }
    return rowFromQuery(u"SELECT codenum, fontname, fontsize, orvixtag FROM codes WHERE codenum = ?"_s, codeNum);
}

std::optional<CodeRow> CodeByTag(const QString &name)
{
    const OutputState &o = instance();
    if (o.CodesLoaded) {
        const auto it = o.CodeByTag.constFind(name.toLower());
        return it == o.CodeByTag.cend() ? std::nullopt : CodeByNum(*it);
    }
    return rowFromQuery(
        u"SELECT codenum, fontname, fontsize, orvixtag FROM codes WHERE lower(orvixtag) = lower(?) ORDER BY codenum"_s,
        name);
}

QString CodeFontName(int codeNum)
{
    const std::optional<CodeRow> row = CodeByNum(codeNum);
    return row ? row->fontName : QString();
}

void PAPER(int n)
{
    if (n > 8)
        n -= 8;
    attrs().PaperIndex = n;
    attrs().PaperColor = core::SpectrumColor(n);
    attributesChanged();
}

void INK(int n)
{
    attrs().InkIndex = n;
    if (n == 8)
        return; // transparent: the colour stays
    attrs().InkColor = core::SpectrumColor(n);
    attributesChanged();
}

void BRIGHT(int n)
{
    attrs().AttrBright = n;
    const int i = core::ColorIndex(attrs().InkColor, 1);
    if (n == 0 && i > 7)
        attrs().InkColor = core::SpectrumColor(i - 8);
    else if (n != 0 && i < 8)
        attrs().InkColor = core::SpectrumColor(i + 8);
    attributesChanged();
}

void FLASH(int n)
{
    attrs().AttrFlash = n;
    attributesChanged();
}

void INVERSE(int n)
{
    attrs().AttrInverse = n;
    attributesChanged();
}

void OVER(int n)
{
    attrs().AttrOver = n;
    attributesChanged();
}

void CHARSET(int n)
{
    attrs().CurrentCharSet = n;
    attributesChanged();
}

void FNTSIZE(int n)
{
    const std::optional<CodeRow> row = CodeByNum(n);
    if (!row)
        return;
    OutputState &o = instance();
    o.FontSizeCode = n;
    attrs().CurrentFontSize = row->fontSize;
    attrs().GlyphSize = row->fontSize * 12;
    if (core::programState().RunMode == u"Engine"_s)
        o.PrintWidth = useCharSets() ? o.AdventurePrintWidth * (o.TwipsPerPixelX + attrs().GlyphSize)
                                           : o.AdventurePrintWidth;
    attributesChanged();
}

void ScreenNewLine()
{
    OutputState &o = instance();
    o.LineEnded = true;
    o.BreakOwed = false;
    o.RichWordInFront = false;
    if (TextSurface *surface = o.Surface)
        surface->newLine();
    // Line breaks inside texts and those of wrapping too: the transcript
    // keeps the screen's lines.
    if (o.Transcript)
        o.Transcript(QString(), false);
}

void EndOpenLine()
{
    OutputState &o = instance();
    if (o.LineEnded)
        return;
    PrintPiece(u"\r\n"_s);
}

namespace {
int g_screenOnlyDepth = 0;
}

ScreenOnlyOutput::ScreenOnlyOutput() : m_transcript(std::exchange(instance().Transcript, nullptr))
{
    ++g_screenOnlyDepth;
}

ScreenOnlyOutput::~ScreenOnlyOutput()
{
    --g_screenOnlyDepth;
    instance().Transcript = std::move(m_transcript);
}

bool ScreenOnlyOutput::active()
{
    return g_screenOnlyDepth > 0;
}

void BreakBeforeNextText()
{
    OutputState &o = instance();
    o.BreakOwed = !o.LineEnded;
}

void PrintPiece(const QString &raw)
{
    print(raw);
    instance().RichWordInFront = false;
}

namespace {

// A piece with its entities decoded.
void printDecodedPiece(const QString &piece)
{
    OutputState &o = instance();
    if (piece.size() == 2 && piece[0] == u'\r' && piece[1] == u'\n') {
        ScreenNewLine();
        o.OutputColumn = 0;
        return;
    }
    if (o.BreakOwed && !piece.isEmpty())
        EndOpenLine();
    const core::CoreState &c = core::coreState();
    const bool charSets = c.UseCharSets;
    TextSurface *surface = o.Surface;
    if (charSets && surface && surface->breaksBefore(int(piece.size()))) {
        ScreenNewLine();
        o.OutputColumn = 0;
    }
    bool &lastBlank = charSets ? o.LastScreenPieceBlank : o.LastRichPieceBlank;
    const bool blank = piece.size() == 1 && piece[0] == u' ';
    const bool startsOverLoneBlank = lastBlank && !blank && o.OutputColumn == 1;
    // A word goes in front of the lone blank whole: on the rich-text screen
    // the pieces after its first (a character tag parts them) follow it
    // there; the character-set screen paints them on after the first.
    const bool overLoneBlank = startsOverLoneBlank || (!charSets && o.RichWordInFront && !blank);
    if (!charSets && !piece.isEmpty())
        o.RichWordInFront = overLoneBlank;
    o.OutputColumn += int(piece.size());
    if (!charSets)
        o.ScreenInk = c.InkColor;
    if (surface)
        surface->printPiece(piece, overLoneBlank);
    lastBlank = blank;
    if (!piece.isEmpty())
        o.LineEnded = false;
}

} // namespace

void ClearScreen()
{
    OutputState &o = instance();
    if (useCharSets()) {
        o.PictureBackColor = attrs().PaperColor;
        o.ScreenPaper = attrs().PaperColor;
    } else {
        o.ScreenPaper = o.AdventureBackColor;
    }
    o.ScreenInk = attrs().InkColor;
    o.LineEnded = true;
    o.BreakOwed = false;
    o.RichWordInFront = false;
    if (o.Surface)
        o.Surface->clearScreen();
    if (o.Transcript && o.TranscriptLineOpen)
        o.Transcript(QString(), false);
}

namespace {

// What a marked-up text starts with: a new screen when asked for, and the
// attributes the tags without a value and the restore at the end go back to.
SavedAttributes beginMarkup(bool newScreen, bool restore)
{
    OutputState &o = instance();
    if (newScreen)
        o.OutputColumn = 0;
    SavedAttributes saved;
    // Only the restore at the end reads it.
    saved.bright = restore && core::ColorIndex(o.PictureBackColor, 1) > 7 ? 1 : 0;
    saved.charSet = attrs().CurrentCharSet;
    saved.fontCode = o.FontSizeCode;
    saved.ink = o.ScreenInk;
    saved.paper = o.ScreenPaper;

    if (newScreen) {
        ClearScreen();
        CHARSET(saved.charSet);
        FNTSIZE(saved.fontCode);
        PAPER(core::ColorIndex(saved.paper, 0));
        INK(core::ColorIndex(saved.ink, 1));
    }
    return saved;
}

void endMarkup(const SavedAttributes &saved, bool restore)
{
    if (!restore)
        return;
    if (attrs().AttrBright != saved.bright)
        BRIGHT(saved.bright);
    if (attrs().CurrentCharSet != saved.charSet)
        CHARSET(saved.charSet);
    if (instance().FontSizeCode != saved.fontCode)
        FNTSIZE(saved.fontCode);
    if (attrs().InkColor != saved.ink)
        INK(core::ColorIndex(saved.ink, 1));
}

} // namespace

void PrintMarkupText(const QString &text, bool newScreen, bool restore)
{
    // A text of one word without tags ("Taken.", "OK") with nothing to
    // restore prints as that word: the line and word walk is skipped.
    if (!newScreen && !restore && IsPlainWord(text))
        return PrintPlainWord(text);
    PrintPreparedText(PreparedText(text), newScreen, restore);
}

// The text split into its lines, the words and blanks of each, and the runs they make.
PreparedText::PreparedText(const QString &text) : m_text(text), m_oneWord(IsPlainWord(text))
{
    std::vector<Piece> pieces;
    std::vector<QString> decoded; // each piece's text as the screen takes it; a tag's name
    const QStringView all(m_text);
    for (qsizetype start = 0;;) {
        const qsizetype end = findLineEnd(all, start);
        const qsizetype lineEnd = end < 0 ? all.size() : end;
        for (qsizetype from = start;;) {
            const qsizetype blank = FindChar(all.first(lineEnd), u' ', from);
            const qsizetype wordEnd = blank < 0 ? lineEnd : blank;
            if (wordEnd > from) {
                QString word = m_text.mid(from, wordEnd - from);
                if (FindChar(word, u'<') >= 0) {
                    splitTaggedWord(std::move(word), quint32(start), quint32(lineEnd - start), pieces, decoded);
                } else {
                    Piece piece{Kind::Word};
                    piece.word = std::move(word);
                    decoded.push_back(DecodeEntities(piece.word)); // the same string when there is nothing to decode
                    pieces.push_back(std::move(piece));
                }
            }
            if (blank < 0)
                break;
            pieces.push_back({Kind::Blank});
            decoded.emplace_back();
            from = blank + 1;
        }
        if (end < 0)
            break;
        pieces.push_back({Kind::LineEnd});
        decoded.emplace_back();
        start = end + 2;
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        m_weight += pieces[i].word.size() + (decoded[i].constData() == pieces[i].word.constData() ? 0 : decoded[i].size());
    addPieces(std::move(pieces), std::move(decoded));
    m_weight += qsizetype(m_pieces.size() * sizeof(Piece) / sizeof(QChar));
}

// Keeps `pieces` as printed: each run of two or more words and blanks in a
// row as one piece, which holds its pieces (after the printed ones) for when
// it does not fit. A piece's text as the screen takes it, where it is not
// its word, is the word of a piece after all those.
void PreparedText::addPieces(std::vector<Piece> &&pieces, std::vector<QString> &&decoded)
{
    // A word that holds a character tag takes its own break test.
    const auto joinable = [](const Piece &p) {
        return (p.kind == Kind::Word && p.wordFit == 0) || p.kind == Kind::Blank;
    };
    std::vector<Piece> printed, members;
    std::vector<QString> printedDecoded, membersDecoded;
    for (size_t first = 0; first < pieces.size();) {
        size_t end = first;
        while (end < pieces.size() && joinable(pieces[end]))
            ++end;
        if (end - first < 2) {
            printed.push_back(std::move(pieces[first]));
            printedDecoded.push_back(std::move(decoded[first]));
            ++first;
            continue;
        }
        Piece run{Kind::Run};
        QString runDecoded;
        run.startsBlank = pieces[first].kind == Kind::Blank;
        run.endsBlank = pieces[end - 1].kind == Kind::Blank;
        run.first = quint32(members.size());
        for (size_t i = first; i < end; ++i) {
            Piece &p = pieces[i];
            run.word += p.kind == Kind::Blank ? u" "_s : p.word;
            runDecoded += p.kind == Kind::Blank ? u" "_s : decoded[i];
            members.push_back(std::move(p));
            membersDecoded.push_back(std::move(decoded[i]));
        }
        run.end = quint32(members.size());
        run.word.squeeze();
        runDecoded.squeeze();
        m_weight += run.word.size() + (runDecoded == run.word ? 0 : runDecoded.size());
        printed.push_back(std::move(run));
        printedDecoded.push_back(std::move(runDecoded));
        first = end;
    }
    m_printed = quint32(printed.size());
    for (Piece &p : printed) {
        if (p.kind == Kind::Run) {
            p.first += m_printed;
            p.end += m_printed;
        }
    }
    std::move(membersDecoded.begin(), membersDecoded.end(), std::back_inserter(printedDecoded));
    std::move(members.begin(), members.end(), std::back_inserter(printed));
    keep(std::move(printed), std::move(printedDecoded));
}

// Keeps `pieces` in one block of the exact size, with the texts of
// `decoded` that are not their pieces' words after them.
void PreparedText::keep(std::vector<Piece> &&pieces, std::vector<QString> &&decoded)
{
    size_t asides = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
        asides += pieces[i].kind != Kind::Blank && decoded[i] != pieces[i].word ? 1 : 0;
    m_pieces.reserve(pieces.size() + asides);
    std::move(pieces.begin(), pieces.end(), std::back_inserter(m_pieces));
    const size_t count = m_pieces.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_pieces[i].kind == Kind::Blank || decoded[i] == m_pieces[i].word)
            continue;
        m_pieces[i].decodedAt = quint32(m_pieces.size());
        Piece aside{Kind::Word};
        aside.word = std::move(decoded[i]);
        m_pieces.push_back(std::move(aside));
    }
}

bool PreparedText::printRun(const Piece &run, const QString &decoded)
{
    OutputState &o = instance();
    if (o.BreakOwed)
        return false;
    const bool charSets = useCharSets();
    TextSurface *surface = o.Surface;
    // Written, a piece is never shorter than decoded: a run that fits as
    // written leaves each of its words room on the line.
    if (charSets ? surface && surface->breaksBefore(int(decoded.size()))
                 : o.OutputColumn + run.word.size() > o.PrintWidth)
        return false;
    bool &lastBlank = charSets ? o.LastScreenPieceBlank : o.LastRichPieceBlank;
    if (run.startsBlank ? o.OutputColumn == 0
                        : (lastBlank && o.OutputColumn == 1) || (!charSets && o.RichWordInFront))
        return false;
    if (o.Transcript)
        o.Transcript(run.word, true);
    o.OutputColumn += int(decoded.size());
    if (!charSets)
        o.ScreenInk = attrs().InkColor;
    if (surface)
        surface->printPiece(decoded, false);
    lastBlank = run.endsBlank;
    o.RichWordInFront = false; // a run holds a blank: the word has ended
    o.LineEnded = false;
    return true;
}

void PrintPreparedText(const PreparedText &prepared, bool newScreen, bool restore)
{
    if (!newScreen && !restore && prepared.m_oneWord)
        return PrintPlainWord(prepared.m_text);
    static const QString blank = u" "_s;
    static const QString lineEnd = u"\r\n"_s;
    const SavedAttributes saved = beginMarkup(newScreen, restore);
    const QStringView all(prepared.m_text);
    const auto printOne = [&](const Piece &piece) {
        switch (piece.kind) {
        case Kind::Word:
            wordBreakTest(piece.wordFit);
            breakTest(piece.word);
            copyToTranscript(piece.word);
            printDecodedPiece(prepared.decoded(piece));
            break;
        case Kind::Blank:
            copyToTranscript(blank);
            printDecodedPiece(blank);
            break;
        case Kind::LineEnd:
            printDecodedPiece(lineEnd);
            break;
        case Kind::Tag:
            wordBreakTest(piece.wordFit);
            applyWordTag(piece, prepared.decoded(piece), saved, all.sliced(piece.lineStart, piece.lineSize));
            break;
        case Kind::Run:
            break;
        }
    };
    const Piece *pieces = prepared.m_pieces.data();
    for (const Piece *piece = pieces, *end = pieces + prepared.m_printed; piece != end; ++piece) {
        if (piece->kind != Kind::Run)
            printOne(*piece);
        else if (!PreparedText::printRun(*piece, prepared.decoded(*piece)))
            for (quint32 i = piece->first; i < piece->end; ++i)
                printOne(pieces[i]);
    }
    // The word that went in front of a lone blank ends with its text: the
    // next text printed goes after the blank.
    instance().RichWordInFront = false;
    endMarkup(saved, restore);
}

void PrintPlainWord(const QString &word)
{
    if (word.isEmpty())
        return;
    breakTest(word);
    copyToTranscript(word);
    printDecodedPiece(word); // nothing to decode
    instance().RichWordInFront = false;
}

void ShowMarkupText(const QString &text)
{
    PrintMarkupText(text, true, false);
}

} // namespace orvix::text
