#include "AdventureTextSettings.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "engine/TextOutput.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

void ApplyAdventureTextSettings()
{
    core::OpenTable(5, u"def"_s);
    const core::RecordsetPtr rs = core::SlotRecordsetPtr(5);
    engine::CHARSET(rs->intValue(u"Font"_s));
    engine::FNTSIZE(rs->intValue(u"FontSize"_s));
    engine::PAPER(core::ColorIndex(rs->value(u"BackColor"_s).toUInt(), 0));
    engine::INK(core::ColorIndex(rs->value(u"TextColor"_s).toUInt(), 1));

    const core::CoreState &cs = core::coreState();
    engine::OutputState &out = engine::outputState();
    const int width = rs->intValue(u"defprintwidth"_s);
    out.AdventurePrintWidth = width;
    out.PrintWidth = cs.UseCharSets ? width * (out.TwipsPerPixelX + cs.GlyphSize) : width;
}

} // namespace orvix::ide
