// Scripts and transcripts: the transcript of the game (SCRIPT 1) and the
// replay of an input script (SCRIPT 2).

#include "Engine.h"
#include "Markup.h"

#include "core/Cp1252.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

bool Engine::ScriptOutputOn() const
{
    return m_s.F > 1001 && (m_s.flag(1001) & 1) != 0;
}

void Engine::WriteScriptLine(const QString &text, bool noLineEnd)
{
    if (!ScriptOutputOn() || !m_scriptOut)
        return;
    QByteArray bytes = core::toCp1252(DecodeEntitiesForTranscript(StripTags(text)));
    if (!noLineEnd)
        bytes += "\r\n";
    m_scriptOut->write(bytes);
    m_scriptOut->flush();
}

} // namespace orvix::engine
