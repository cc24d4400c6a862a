// Object texts as names inside a sentence or a list, and the listing actions.

#include "Engine.h"
#include "EngineError.h"
#include "text/Markup.h"
#include "text/TextOutput.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/Markup.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

const QString &Engine::objectText(int obj)
{
    if (obj < 0 || obj >= m_s.O)
        throw EngineError(u"Object "_s + QString::number(obj) + u" does not exist in this adventure"_s);
    if (!m_orvix)
        return m_s.strObjTexts[size_t(obj)];
    m_readObjectText = m_stored.read(StoredTexts::Object, obj).value_or(QString());
    return m_readObjectText;
}

const QString &Engine::objectWords(int obj)
{
    if (m_brenn && !m_orvix && size_t(obj) < m_s.strObjWords.size())
        return m_s.strObjWords[size_t(obj)];
    return objectText(obj);
}

namespace {

// One blank for each run of blanks and control characters; every letter and
// sign of the code page stays as it stands, as in messages and locations.
QString blankControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool lastBlank = false;
    for (const QChar ch : text) {
        const bool blank = ch == u' ' || ch.category() == QChar::Other_Control;
        if (!(blank && lastBlank))
            out += blank ? QChar(u' ') : ch;
        lastBlank = blank;
    }
    return out;
}

// An object's text as a name: its newline marks as blanks, its leading
// article dropped (or lower-cased), up to its first full stop. `text` is
// the object's words (a Brenn game's text with the breaks its listing's
// layout made joined again, so a word broken at the last column is whole).
QString nameOf(QString text, int keepArticle)
{
    text.replace(core::coreState().strCurChr, u" "_s);
    text = blankControls(text);
    if (text.isEmpty())
        return QString();
    QStringList words = text.split(u' ');
    static const QStringList kArticles = {u"a"_s, u"an"_s, u"some"_s, u"the"_s};
    for (QString &word : words) {
        QString tags;
        const QString bare = core::StripTags(word, tags);
        if (bare.isEmpty())
            continue;
        if (kArticles.contains(bare.toLower()))
            word = keepArticle != 0 ? tags + bare.toLower() : tags;
        break;
    }
    text = core::StringFunctions(words.join(u' '), u"trim"_s);
    return core::GetField(0, u"."_s, text);
}

} // namespace

const QString &Engine::ObjectDescription(int obj, int keepArticle)
{
    // Worked out once for each text of the object: "_" asks for it in every
    // message of every object of a DOALL.
    const QString &text = objectText(obj);
    return m_shown.objectName(obj, keepArticle != 0, text, [&] { return nameOf(objectWords(obj), keepArticle); });
}

const PreparedText &Engine::shownWithName(const QString &text, int obj)
{
    const QString &objectRaw = objectText(obj);
    return m_shown.messageWithName(text, obj, objectRaw, [&] { return nameOf(objectWords(obj), 0); });
}

void Engine::PrintObjectDescription(int obj, int keepArticle)
{
    PrintPreparedText(m_shown.message(ObjectDescription(obj, keepArticle)), false, false);
}

// LISTOBJ and LISTAT: the objects at a location as a list, one per line or,
// with bit 6 of flag 53, as one running line with the separator messages.
void Engine::listObjectsAt(int loc, bool heading, int noneMessage)
{
    const int where = loc == LocHere ? m_s.flag(Flag::Location) : loc;
    std::vector<int> found;
    for (int o = 0; o < m_s.O; ++o)
        if (m_s.object(o, ObjLocation) == where)
            found.push_back(o);
    if (IsFlagBitSet(Flag::ObjectListOptions, 7))
        MINUS(Flag::ObjectListOptions, 128);
    if (found.empty()) {
        if (noneMessage >= 0)
            ShowSysMess(noneMessage);
        return;
    }
    PLUS(Flag::ObjectListOptions, 128);
    if (heading)
        ShowSysMess(SysMsg::AlsoSee);
    const bool running = IsFlagBitSet(Flag::ObjectListOptions, 6);
    if (!running)
        NEWLINE();
    const int c = int(found.size());
    for (int k = 1; k <= c; ++k) {
        PrintObjectDescription(found[size_t(k - 1)], 1);
        if (!running)
            NEWLINE();
        else if (k == c)
            ShowSysMess(SysMsg::ListEnd);
        else if (k == c - 1)
            ShowSysMess(SysMsg::ListAnd);
        else
            ShowSysMess(SysMsg::ListComma);
    }
}

void Engine::LISTOBJ()
{
    listObjectsAt(LocHere, true, -1);
}

void Engine::LISTAT(int loc)
{
    listObjectsAt(loc, false, SysMsg::ListNothing);
}

void Engine::INVEN()
{
    ShowSysMess(SysMsg::CarryingHeading);
    NEWLINE();
    bool any = false;
    for (int o = 0; o < m_s.O; ++o) {
        if (!WORN(o) && !CARRIED(o))
            continue;
        any = true;
        PrintObjectDescription(o, 1);
        if (WORN(o))
            ShowSysMess(SysMsg::Worn);
        NEWLINE();
    }
    if (!any)
        ShowSysMess(SysMsg::CarryingNothing);
}

} // namespace orvix::engine
