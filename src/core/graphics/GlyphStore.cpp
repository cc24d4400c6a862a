#include "GlyphStore.h"

#include "CharacterDrawing.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

std::unique_ptr<GlyphStore> &hostInstance()
{
    static std::unique_ptr<GlyphStore> host;
    return host;
}

const QString BlankGlyph = u"0 0 0 0 0 0 0 0"_s;

int glyphPixels()
{
    const int pixels = coreState().GlyphSize / std::max(1, TwipsPerPixel());
    return std::clamp(pixels, 1, GlyphStore::SurfaceSize);
}

void drawGlyph(GlyphStore &store, int code, const QString &charvals)
{
    QImage &surface = store.surface(code);
    DrawCharacter(surface, charvals);
    const int side = glyphPixels();
    store.setGlyph(code, surface.copy(0, 0, side, side));
}

// Draws every row of slot 33 as opened; returns the code of the last row
// drawn, or `last` when there was none.
int drawRows(GlyphStore &store, int last)
{
    Recordset &rs = SlotRecordset(33);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const int code = rs.intValue(u"charnum"_s);
        if (code < 0 || code > GlyphStore::LastCode || code == 16)
            continue;
        drawGlyph(store, code, rs.text(u"charvals"_s));
        last = code;
    }
    return last;
}

} // namespace

void GlyphStore::load()
{
    m_loaded = true;
    LoadedGlyphCount = coreState().UseCharSets ? LastCode : 0;
    for (QImage &s : m_surfaces) {
        if (s.isNull())
            s = QImage(SurfaceSize, SurfaceSize, QImage::Format_RGB32);
    }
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
    const CoreState &state = coreState();
    if (!state.UseCharSets || !hostInstance() || !hostInstance()->isLoaded())
        return;
    GlyphStore &store = *hostInstance();
    // A store loaded before the adventure used character sets gets its
    // surfaces now instead of staying blank.
    store.LoadedGlyphCount = GlyphStore::LastCode;

    int last = -1;
    OpenTable(33, u"*"_s, u"charset=0 and charnum<16"_s);
    last = drawRows(store, last);

    OpenTable(5, u"def"_s);
    const QString font = u"charset=? and (charnum>16 and charnum<128)"_s;
    OpenTable(33, u"*"_s, font, QString(), {state.CurrentCharSet});
    if (SlotRecordset(33).RecordCount() == 0) {
        Recordset &adventure = SlotRecordset(5);
        const QVariant fallback = adventure.eof() ? QVariant() : adventure.value(u"Font"_s);
        OpenTable(33, u"*"_s, font, QString(), {fallback});
    }
    last = drawRows(store, last);

    OpenTable(33, u"*"_s, u"charset=0 and charnum>127"_s);
    last = drawRows(store, last);

    for (int code = last + 1; code <= GlyphStore::LastCode; ++code) {
        if (code != 16)
            drawGlyph(store, code, BlankGlyph);
    }
    const int side = glyphPixels();
    store.Picture2Size = QSize(side, side);
}

} // namespace orvix::core
