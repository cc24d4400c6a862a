#pragma once

#include <QHash>
#include <QImage>
#include <QSize>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

namespace orvix::core {

// The adventure's character set as ready-made images, one per character code
// 0-165, drawn in the current ink and paper. The character-set screen and
// printing copy these images rather than drawing glyphs themselves. One store
// serves the whole program (CharacterHost()).
//
// The store is also the glyph cache: the rows of table Characters are read
// once per load, and the images of each combination of character set,
// colours and size are drawn the first time they are asked for and kept, so
// a change of ink, paper or inverse costs no database access and no redraw of
// images already made.
class GlyphStore
{
public:
    static constexpr int LastCode = 165;
    static constexpr int CodeCount = LastCode + 1;
    // Side of a working surface in pixels: 1.5 x 8.
    static constexpr int SurfaceSize = 12;

    using Bitmap = std::array<uint8_t, 8>;

    // Prepares the store for the open adventure: with its own character sets
    // (UseCharSets) every code gets a working surface and LoadedGlyphCount is
    // 165; otherwise LoadedGlyphCount is 0. Loading again re-decides and
    // forgets the rows and images of the previous adventure.
    void load();
    bool isLoaded() const { return m_loaded; }
    int LoadedGlyphCount = 0;

    // The working surface of a code (Picture1), 12 pixels square.
    QImage &surface(int code);
    // The image of a code (Image1) as LoadCharacterSet() last drew it. A null
    // image until the code is first drawn.
    const QImage &glyph(int code) const;
    void setGlyph(int code, const QImage &image);
    // The spare surface (Picture2), sized GlyphSize square by LoadCharacterSet().
    QSize Picture2Size;

    // Reads every row of table Characters and the Adventure row's Font from
    // the open database. Rows whose values are no glyph are left out. Raises
    // OrvixError when the tables cannot be read.
    void readRows();
    bool rowsRead() const { return m_rowsRead; }
    // The glyph rows of a code in a set, if the set defines it.
    std::optional<Bitmap> rows(int set, int code) const;

    // The image of `code` in the current attributes of the core state
    // (CurrentCharSet, InkColor, PaperColor, AttrInverse, GlyphSize): null
    // for a code without a glyph (code 16, codes above 165, codes the sets do
    // not define before the last one read). Reads the rows first when needed.
    const QImage &currentGlyph(int code);
    // The same, with the cell's side in pixels (GlyphPixels()) given: a
    // screen printing a run of characters works it out once.
    const QImage &currentGlyph(int code, int side);

private:
    struct Rendered;

public:
    // The images of the current attributes at `side` pixels, for a run of
    // codes printed together: the attributes are looked up once, not for
    // every character. Valid while the attributes stay as they are and
    // nothing else asks the store for an image.
    class CurrentGlyphs
    {
    public:
        // As currentGlyph(code, side) gives it.
        const QImage &at(int code);

    private:
        friend class GlyphStore;
        CurrentGlyphs(GlyphStore &store, Rendered &rendered, int fontSet, int side)
            : m_store(store), m_rendered(rendered), m_fontSet(fontSet), m_side(side)
        {
        }
        GlyphStore &m_store;
        Rendered &m_rendered;
        int m_fontSet;
        int m_side;
    };
    CurrentGlyphs currentGlyphs(int side);
    // How many combinations of set, colours and size have images (for checks).
    int renderedCombinations() const { return int(m_rendered.size()); }

private:
    struct RenderKey
    {
        int fontSet;
        unsigned int fore;
        unsigned int back;
        int side;
        bool operator==(const RenderKey &) const = default;
    };
    friend size_t qHash(const RenderKey &key, size_t start) noexcept
    {
        return qHashMulti(start, key.fontSet, key.fore, key.back, key.side);
    }
    struct Rendered
    {
        std::array<QImage, CodeCount> images;
        std::bitset<CodeCount> done;
        unsigned int fore = 0; // the colours they are drawn in
        unsigned int back = 0;
    };

    static void checkCode(int code);
    // The set codes 17-127 come from: CurrentCharSet, or the Adventure row's
    // Font when that set has none of them.
    int fontSet(int currentSet) const;
    // The last code a draw of the whole set reads; codes after it are blank.
    int lastCodeRead(int fontSet) const;
    std::optional<Bitmap> glyphRows(int fontSet, int code) const;
    Rendered &renderedFor(const RenderKey &key);

    bool m_loaded = false;
    bool m_rowsRead = false;
    int m_adventureFont = 0;
    QHash<int, std::array<std::optional<Bitmap>, CodeCount>> m_sets;
    QHash<RenderKey, Rendered> m_rendered;
    std::array<QImage, CodeCount> m_surfaces;
    std::array<QImage, CodeCount> m_glyphs;
};

// The program's one store, created on first use, not yet loaded.
GlyphStore &CharacterHost();
// Forgets the store (tests, and a program that starts over).
void ResetCharacterHost();

// Side in pixels of a glyph image of GlyphSize twips (at least 1).
int GlyphPixels();

// An 8 by 8 glyph drawn `side` pixels square (each glyph pixel scaled to the
// nearest screen pixels), set pixels in `fore`, the rest in `back` (RGB
// numbers with red in the low byte).
QImage RenderGlyph(const GlyphStore::Bitmap &rows, unsigned int fore, unsigned int back, int side);

// Draws the adventure's character set into the store's images: codes 0-15
// (shades) from set 0, 17-127 from CurrentCharSet (or, when that set has no
// font rows, from the set the Adventure row's Font names), 128 and up from
// set 0, and a blank glyph for every code after the last one read, up to 165.
// Code 16 is never drawn. Does nothing unless the adventure uses its own
// character sets and the store is loaded. The rows are read from the database
// on the first call after load(); later calls only pick the cached images.
// Database errors raise OrvixError.
void LoadCharacterSet();

// Fills UserPalette with the colours the screen shows for the 16 indexes:
// PAPER folds 9-15 onto 1-7, so entries 9-15 are the colours of 1-7. The
// colours are computed, not read back from drawn pixels. The current paper
// is left at index 7, as the sixteen PAPER calls of old left it.
void CapturePalette();

} // namespace orvix::core
