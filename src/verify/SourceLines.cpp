#include "SourceLines.h"

#include "core/Routines.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

// Upper case with its blanks squeezed, as a condact written "  message  256" is "MESSAGE 256".
QString comparable(const QString &text)
{
    return core::CompressText(text).trimmed().toUpper();
}

} // namespace

void SourceLines::note(const QString &table, qint64 key, const QString &column, int item, const SourceLine &line)
{
    m_lines[Part{table.toLower(), column, key, item}].append(line);
}

const SourceLine *SourceLines::lineOf(const QString &table, qint64 key, const QString &column, int item,
                                      const QString &written) const
{
    const QString lower = table.toLower();
    if (item >= 0)
        if (const auto it = m_lines.constFind(Part{lower, column, key, item}); it != m_lines.cend() && !it->isEmpty())
            return &it->front();
    if (!column.isEmpty()) {
        const auto it = m_lines.constFind(Part{lower, column, key, -1});
        if (it != m_lines.cend() && !it->isEmpty()) {
            const QString wanted = comparable(written);
            if (!wanted.isEmpty())
                for (const SourceLine &line : *it)
                    if (comparable(line.text).contains(wanted))
                        return &line;
            return &it->front();
        }
    }
    const auto it = m_lines.constFind(Part{lower, QString(), key, -1});
    return it != m_lines.cend() && !it->isEmpty() ? &it->front() : nullptr;
}

QString TableKey(const QString &table)
{
    static const QHash<QString, QString> keys{
        {u"locations"_s, u"locnum"_s},       {u"messages"_s, u"msgnum"_s},   {u"systemmessages"_s, u"smsgnum"_s},
        {u"objects"_s, u"objnum"_s},         {u"vocabulary"_s, u"vocindex"_s}, {u"processtables"_s, u"canum"_s},
        {u"pictures"_s, u"locnum"_s},        {u"flags"_s, u"flgnum"_s},      {u"procdesc"_s, u"pmsgnum"_s},
    };
    return keys.value(table.toLower());
}

} // namespace orvix::verify
