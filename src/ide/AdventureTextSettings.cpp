/*
 * Loads the open adventure's stored font, colours and print width into the shared text output
 * state, reading them all from one adventure row.
 */
#include "AdventureTextSettings.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/TableCatalogue.h"
#include "text/TextOutput.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

void ApplyAdventureTextSettings()
{
    const core::Recordset &rs = core::OpenAdventureRow();
    text::CHARSET(rs.intValue(u"Font"_s));
    text::FNTSIZE(rs.intValue(u"FontSize"_s));
    text::PAPER(core::ColorIndex(rs.value(u"BackColor"_s).toUInt(), 0));
    text::INK(core::ColorIndex(rs.value(u"TextColor"_s).toUInt(), 1));

    const core::CoreState &cs = core::coreState();
    text::OutputState &out = text::outputState();
    // The stored width counts characters; with own character sets each cell is a glyph plus one
    // pixel, so 40 at 15 twips per pixel and glyph size 120 gives 40 * 135 = 5400.
    const int width = rs.intValue(u"defprintwidth"_s);
    out.AdventurePrintWidth = width;
    out.PrintWidth = cs.UseCharSets ? width * (out.TwipsPerPixelX + cs.GlyphSize) : width;
}

} // namespace orvix::ide
