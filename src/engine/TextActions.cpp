// The text and turn-control actions: messages, system messages, new lines,
// the done signal and its relatives.

#include "Engine.h"
#include "EngineError.h"
#include "Markup.h"

#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

// A text of an Orvix adventure, read from its table when it is shown.
QString readStoredText(const QString &sql, int n, const QString &what)
{
    const core::QueryResult r = core::AdventureConnection().query(sql, {n});
    if (r.rows.empty())
        throw EngineError(what + u' ' + QString::number(n) + u" does not exist in this adventure"_s);
    const QVariant &v = r.rows.front().front();
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString Engine::messageText(int n)
{
    if (m_orvix)
        return readStoredText(u"SELECT msgmsg FROM messages WHERE msgnum = ?"_s, n, u"Message"_s);
    if (n < 0 || n >= m_s.M)
        throw EngineError(u"Message "_s + QString::number(n) + u" does not exist in this adventure"_s);
    return m_s.strMessages[size_t(n)];
}

QString Engine::sysMessageText(int n, int form)
{
    if (m_orvix) {
        const QString text =
            readStoredText(u"SELECT smsgmsg FROM systemmessages WHERE smsgnum = ?"_s, n, u"System message"_s);
        return form == 0 ? text : StripTags(text);
    }
    if (n < 0 || n >= m_s.S)
        throw EngineError(u"System message "_s + QString::number(n) + u" does not exist in this adventure"_s);
    return m_s.strSysMessages[size_t(n)][form == 0 ? 0 : 1];
}

void Engine::MES(int n)
{
    PrintMarkupText(ExpandStoredNewlines(messageText(n)), false, false);
}

void Engine::MESSAGE(int n)
{
    MES(n);
    NEWLINE();
}

void Engine::SYSMESS(int n)
{
    PrintMarkupText(ExpandStoredNewlines(sysMessageText(n)), false, false);
}

void Engine::NEWLINE()
{
    m_host.newLine();
}

void Engine::NEWTEXT()
{
    m_s.EngineInputLine.clear();
}

void Engine::NOTDONE(bool &done)
{
    done = true;
    CLEAR(1015);
}

void Engine::OKAction(bool &done)
{
    SYSMESS(15);
    done = true;
}

void Engine::DESC(bool &done)
{
    SET(1014);
    m_s.blnStopDoAll = true;
    done = true;
}

void Engine::PrintMarkupText(const QString &text, bool newScreen, bool restore)
{
    if (newScreen)
        m_host.clearScreen();
    const QStringList lines = text.split(u"\r\n"_s);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            m_host.printPiece(lines[i], false);
        if (i + 1 < lines.size())
            m_host.newLine();
    }
}

} // namespace orvix::engine
