/*
 * Draws glyph images on demand from the rows of the characters table and keeps them for reuse. A
 * request reads the table if m_rowsRead is false, turns the text attributes into a RenderKey, and
 * finds or creates that key's entry in m_rendered; at() then draws a code's image the first time
 * it is wanted. load() drops rows and images, so the next request goes to the database again.
 * LoadCharacterSet() sends the whole code range down this path and copies the results into
 * m_glyphs, where glyph() finds them.
 */
#include "GlyphStore.h"

#include "CharacterDrawing.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Palette.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

std::unique_ptr<GlyphStore> &hostInstance()
{
    static std::unique_ptr<GlyphStore> host;
    return host;
}

// Needs static lifetime, because lookups of codes out of range return a reference to it.
const QImage NoImage;
constexpr GlyphStore::Bitmap BlankRows{};

// More combinations than a game uses; past it the images are drawn afresh.
constexpr int MaxCombinations = 512;

} // namespace

int GlyphPixels()
{
    // The division rounds down: at 15 twips a pixel, a GlyphSize of 130 gives 8 pixels, and one
    // below 15 would give 0 without the outer floor.
    return std::max(1, coreState().GlyphSize / std::max(1, TwipsPerPixel()));
}

QImage RenderGlyph(const GlyphStore::Bitmap &rows, unsigned int fore, unsigned int back, int side)
{
    side = std::max(1, side);
    QImage image(side, side, QImage::Format_RGB32);
    const QRgb foreRgb = ToQColor(fore).rgb();
    const QRgb backRgb = ToQColor(back).rgb();
    for (int y = 0; y < side; ++y) {
        // Each image row takes the glyph row it falls in, rounded down: at side 12, y = 5 gives 5
        // * 8 / 12 = 3. Columns map the same way, so at that side glyph pixels are alternately two
        // and one pixels wide.
        const uint8_t row = rows[size_t(y * 8 / side)];
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = (row & (0x80u >> (x * 8 / side))) ? foreRgb : backRgb;
    }
    return image;
}

void GlyphStore::load()
{
    m_loaded = true;
    LoadedGlyphCount = coreState().UseCharSets ? LastCode : 0;
    // Only missing surfaces are made, so loading again keeps whatever was painted on the others.
    for (QImage &s : m_surfaces) {
        if (s.isNull())
            s = QImage(SurfaceSize, SurfaceSize, QImage::Format_RGB32);
    }
    m_rowsRead = false;
    m_sets.clear();
    m_rendered.clear();
}

void GlyphStore::checkCode(int code)
{
    if (code < 0 || code > LastCode)
        throw OrvixError(u"Character code out of range: "_s + QString::number(code));
}

QImage &GlyphStore::surface(int code)
{
    checkCode(code);
    QImage &s = m_surfaces[size_t(code)];
    if (s.isNull())
        s = QImage(SurfaceSize, SurfaceSize, QImage::Format_RGB32);
    return s;
}

const QImage &GlyphStore::glyph(int code) const
{
    checkCode(code);
    return m_glyphs[size_t(code)];
}

void GlyphStore::setGlyph(int code, const QImage &image)
{
    checkCode(code);
    m_glyphs[size_t(code)] = image;
}

void GlyphStore::readRows()
{
    Connection &db = AdventureConnection();
    m_sets.clear();
    // Images drawn from the old rows go with them. This also ends any CurrentGlyphs still in use,
    // since it refers to an entry of this table.
    m_rendered.clear();
    // The order decides between duplicates: of two readable rows for the same set and code, the
    // one with the higher charkey overwrites the other.
    const QueryResult rows = db.query(u"SELECT charset, charnum, charvals FROM characters ORDER BY charkey"_s);
    for (const auto &row : rows.rows) {
        const int code = row[1].toInt();
        if (code < 0 || code > LastCode)
            continue;
        try {
            m_sets[row[0].toInt()][size_t(code)] = ParseCharVals(row[2].toString());
        } catch (const OrvixError &) {
            // A row that is no glyph leaves its code without one.
        }
    }
    const QVariant font = db.scalar(u"SELECT font FROM adventure"_s, {});
    m_adventureFont = font.toInt();
    // Set last, so that when a query throws on the first read after load(), the next request tries
    // again.
    m_rowsRead = true;
}

std::optional<GlyphStore::Bitmap> GlyphStore::rows(int set, int code) const
{
    const auto it = m_sets.constFind(set);
    if (it == m_sets.cend() || code < 0 || code > LastCode)
        return std::nullopt;
    return (*it)[size_t(code)];
}

int GlyphStore::fontSet(int currentSet) const
{
    // One row among 17-127 is enough to keep currentSet. Its gaps are then not filled from
    // m_adventureFont.
    for (int code = 17; code < 128; ++code) {
        if (rows(currentSet, code))
            return currentSet;
    }
    return m_adventureFont;
}

int GlyphStore::lastCodeRead(int set) const
{
    // The groups are read in this order; the last row of the last group that
    // has rows decides.
    struct Group
    {
        int set, from, to;
    };
    const Group groups[] = {{set, 17, 127}, {0, 128, LastCode}};
    // Stays -1 when no row is found, which makes every code except 16 blank in glyphRows().
    int last = -1;
    for (int code = 0; code < 16; ++code)
        last = rows(0, code) ? code : last;
    for (const Group &g : groups) {
        for (int code = g.from; code <= g.to; ++code)
            last = rows(g.set, code) ? code : last;
    }
    return last;
}

std::optional<GlyphStore::Bitmap> GlyphStore::glyphRows(int set, int code) const
{
    if (code == 16)
        return std::nullopt;
    const std::optional<Bitmap> own = code >= 17 && code <= 127 ? rows(set, code) : rows(0, code);
    if (own)
        return own;
    // With 143 as the last code read, a missing 150 gets a blank glyph in the background colour,
    // while a missing 130 stays without an image.
    if (code > lastCodeRead(set))
        return BlankRows;
    return std::nullopt;
}

GlyphStore::Rendered &GlyphStore::renderedFor(const RenderKey &key)
{
    auto it = m_rendered.find(key);
    if (it != m_rendered.end())
        return *it;
    // Clearing drops every entry, and the insertion below may move those that remain, so a
    // reference from an earlier call must not be kept across a call with a new key.
    if (m_rendered.size() >= MaxCombinations)
        m_rendered.clear();
    Rendered fresh;
    fresh.fore = key.fore;
    fresh.back = key.back;
    return *m_rendered.insert(key, std::move(fresh));
}

const QImage &GlyphStore::currentGlyph(int code)
{
    return currentGlyph(code, GlyphPixels());
}

const QImage &GlyphStore::currentGlyph(int code, int side)
{
    if (code < 0 || code > LastCode)
        return NoImage;
    // The reference points into m_rendered, not into the temporary CurrentGlyphs, so it is still
    // good after this returns.
    return currentGlyphs(side).at(code);
}

GlyphStore::CurrentGlyphs GlyphStore::currentGlyphs(int side)
{
    if (!m_rowsRead)
        readRows();
    const TextAttributes &s = textAttributes();
    const bool inverse = s.AttrInverse != 0;
    // The colours are exchanged before they enter the key, so inverse red on blue shares its
    // images with plain blue on red.
    const RenderKey key{fontSet(s.CurrentCharSet), inverse ? s.PaperColor : s.InkColor,
                        inverse ? s.InkColor : s.PaperColor, side};
    return CurrentGlyphs(*this, renderedFor(key), key.fontSet, side);
}

const QImage &GlyphStore::CurrentGlyphs::at(int code)
{
    if (code < 0 || code > LastCode)
        return NoImage;
    if (!m_rendered.done.test(size_t(code))) {
        // Marked before the lookup, so a code without rows is settled too: its null image is
        // returned next time without searching the sets again.
        m_rendered.done.set(size_t(code));
        if (const std::optional<Bitmap> bits = m_store.glyphRows(m_fontSet, code))
            m_rendered.images[size_t(code)] = RenderGlyph(*bits, m_rendered.fore, m_rendered.back, m_side);
    }
    return m_rendered.images[size_t(code)];
}

GlyphStore &CharacterHost()
{
    auto &host = hostInstance();
    if (!host)
        host = std::make_unique<GlyphStore>();
    return *host;
}

void ResetCharacterHost()
{
    hostInstance().reset();
}

void LoadCharacterSet()
{
    // Asks hostInstance() rather than CharacterHost(), which would create a store just to find it
    // not loaded.
    if (!coreState().UseCharSets || !hostInstance() || !hostInstance()->isLoaded())
        return;
    GlyphStore &store = *hostInstance();
    // A store loaded before the adventure used character sets gets its
    // images now instead of staying blank.
    store.LoadedGlyphCount = GlyphStore::LastCode;
    for (int code = 0; code <= GlyphStore::LastCode; ++code) {
        const QImage &image = store.currentGlyph(code);
        // Codes without a glyph keep the image they had.
        if (!image.isNull())
            store.setGlyph(code, image);
    }
    const int side = GlyphPixels();
    store.Picture2Size = QSize(side, side);
}

void CapturePalette()
{
    TextAttributes &s = textAttributes();
    // Index 8 is passed on unchanged, while 9 becomes 1 and 15 becomes 7.
    for (int i = 0; i < 16; ++i)
        s.UserPalette[size_t(i)] = SpectrumColor(i > 8 ? i - 8 : i);
    s.PaperIndex = 7;
    s.PaperColor = SpectrumColor(7);
}

} // namespace orvix::core
