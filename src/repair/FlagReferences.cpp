#include "FlagReferences.h"

#include "core/SharedWindows.h"
#include "RepairSql.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

const QString kFlagCondActs = u"zero,notzero,eq,noteq,gt,lt,same,notsame,set,clear,let,plus,"
                              u"minus,add,sub,copyff,random,move,copyfo,copyof,print,ramload,"
                              u"weigh,weight"_s;

const QString kNotice =
    u"In Version 6 flags 256-275 were moved to 1000+. If you have any references to flags 256-275 in your "
    u"Process Table, they will be shown below. If the reference To flags 256-275 has been made since you "
    u"upgraded to V6 or they are valid usage of these flags as they are used now, click the 'Cancel' button "
    u"below.  You may print this list using the 'Print' button. This message will show when you startup "
    u"unless you 'Cancel' it or correct the entries in the Process Table."_s;

// The entries that name one of the flag condacts followed by a blank.
void selectEntries()
{
    QStringList clauses;
    for (const QString &name : kFlagCondActs.split(u','))
        clauses << u"condacts like '%"_s + name + u" %'"_s;
    OpenTable(6, u"*"_s, clauses.join(u" or "_s));
}

// Which parameters of a two-parameter flag condact are flags: 1 the first,
// 2 the second, 3 both, 0 none.
int flagParameters(const QString &name, int count)
{
    if (count == 1)
        return 1;
    if (count != 2)
        return 0;
    static const QStringList first{u"EQ"_s, u"NOTEQ"_s, u"GT"_s, u"LT"_s, u"LET"_s, u"PLUS"_s, u"MINUS"_s, u"COPYFO"_s};
    static const QStringList second{u"COPYOF"_s, u"WEIGH"_s};
    static const QStringList both{u"SAME"_s, u"NOTSAME"_s, u"ADD"_s, u"SUB"_s, u"COPYFF"_s};
    if (first.contains(name))
        return 1;
    if (second.contains(name))
        return 2;
    return both.contains(name) ? 3 : 0;
}

bool isHighFlag(const QStringList &words, qsizetype at)
{
    if (at >= words.size())
        return false;
    bool ok = false;
    const int n = words[at].toInt(&ok);
    return ok && n >= 256 && n <= 275;
}

// A malformed entry (a word in a condact's place that names no condact) is
// scanned up to that word.
bool namesHighFlag(const QString &condActs, const std::map<QString, int> &counts)
{
    const QStringList words = StringFunctions(condActs, u"COMPRESS,TRIM"_s).split(u' ', Qt::SkipEmptyParts);
    for (qsizetype pos = 0; pos < words.size();) {
        const QString name = words[pos].toUpper();
        const auto it = counts.find(name);
        if (it == counts.end())
            return false;
        if (kFlagCondActs.contains(name.toLower())) {
            const int tested = flagParameters(name, it->second);
            if (((tested & 1) && isHighFlag(words, pos + 1)) || ((tested & 2) && isHighFlag(words, pos + 2)))
                return true;
        }
        pos += it->second + 1;
    }
    return false;
}

} // namespace

bool HasHighFlagReferences()
{
    const QVariant flagChange = sql::First(u"SELECT flagchange FROM system"_s);
    if (flagChange.isValid() && !flagChange.isNull() && flagChange.toBool())
        return false;
    const auto counts = sql::CondActParameterCounts();
    selectEntries();
    for (Recordset &rs = SlotRecordset(6); !rs.eof(); rs.moveNext()) {
        if (namesHighFlag(rs.text(u"condacts"_s), counts))
            return true;
    }
    return false;
}

QStringList HighFlagReferenceLines()
{
    const auto counts = sql::CondActParameterCounts();
    selectEntries();
    QStringList lines;
    for (Recordset &rs = SlotRecordset(6); !rs.eof(); rs.moveNext()) {
        const QString condActs = rs.text(u"condacts"_s);
        if (!namesHighFlag(condActs, counts))
            continue;
        lines << FormatTemplate(u"%s4! !%s3! !%a10! !%a10! !%a"_s,
                                {rs.intValue(u"canum"_s), rs.intValue(u"estype"_s), rs.text(u"w1"_s),
                                 rs.text(u"w2"_s), condActs});
    }
    return lines;
}

void ListHighFlagReferences()
{
    CoreState &cs = coreState();
    cs.StatusTitle = u"Version 6 Flag Change"_s;
    cs.StatusText = kNotice + u"\r\n\r\n"_s;
    for (const QString &line : HighFlagReferenceLines())
        cs.StatusText += line + u"\r\n"_s;
    core::sharedWindows().showStatus();
}

} // namespace orvix::repair
