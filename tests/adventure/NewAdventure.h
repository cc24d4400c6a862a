#pragma once

// A new adventure of `type` made from the shipped definitions file, open as
// the adventure; the builder's message when it was not made.

#include "TestSupport.h"
#include "core/CoreState.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QString>

namespace orvix::test {

inline QString MakeNewAdventure(const QString &type, const QString &fileName, bool graphicsAndSets)
{
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    state.AdventureType = type;
    state.AdventureTypeLower = type.toLower();
    state.UseGraphics = graphicsAndSets;
    state.UseCharSets = graphicsAndSets;
    const auto result = dbcreate::CreateNewDatabase(false, tempPath(fileName));
    return result.created() ? QString() : (result.message.isEmpty() ? QStringLiteral("not made") : result.message);
}

} // namespace orvix::test
