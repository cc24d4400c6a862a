#pragma once

#include <QImage>
#include <QSize>

#include <array>

namespace orvix::core {

// The adventure's character set as ready-made images, one per character code
// 0-165, drawn in the current ink and paper by LoadCharacterSet(). The
// character-set screen and printing copy these images rather than drawing
// glyphs themselves. One store serves the whole program (CharacterHost()).
class GlyphStore
{
public:
    static constexpr int LastCode = 165;
    // Side of a working surface in pixels: 1.5 x 8.
    static constexpr int SurfaceSize = 12;

    // Prepares the store for the open adventure: with its own character sets
    // (UseCharSets) every code gets a working surface and LoadedGlyphCount is
    // 165; otherwise LoadedGlyphCount is 0. Loading again re-decides.
    void load();
    bool isLoaded() const { return m_loaded; }
    int LoadedGlyphCount = 0;

    // The working surface of a code (Picture1), 12 pixels square.
    QImage &surface(int code);
    // The image of a code (Image1): its surface cut to GlyphSize. A null image
    // until the code is first drawn.
    const QImage &glyph(int code) const;
    void setGlyph(int code, const QImage &image);
    // The spare surface (Picture2), sized GlyphSize square by LoadCharacterSet().
    QSize Picture2Size;

private:
    static void checkCode(int code);

    bool m_loaded = false;
    std::array<QImage, LastCode + 1> m_surfaces;
    std::array<QImage, LastCode + 1> m_glyphs;
};

// The program's one store, created on first use, not yet loaded.
GlyphStore &CharacterHost();
// Forgets the store (tests, and a program that starts over).
void ResetCharacterHost();

// Draws the adventure's character set into the store: codes 0-15 (shades)
// from set 0, 17-127 from CurrentCharSet (or, when that set has no font rows,
// from the set the Adventure row's Font names), 128 and up from set 0, and a
// blank glyph for every code after the last one read, up to 165. Code 16 is
// never drawn. Does nothing unless the adventure uses its own character sets
// and the store is loaded. Reopens table slots 33 and 5; database errors
// raise OrvixError.
void LoadCharacterSet();

} // namespace orvix::core
