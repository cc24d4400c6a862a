#include "FlagReferences.h"

#include "core/SharedWindows.h"
#include "RepairSql.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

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
    OpenTable(Slot::ProcessTables, u"*"_s, clauses.join(u" or "_s));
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

// A word of an entry looked up as its upper case (the words are ASCII), without
// making that text: the scan looks up every condact of every entry.
struct UpperWord
{
    QStringView word;
};

char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

struct NameHash
{
    using is_transparent = void;
    size_t operator()(QStringView name) const noexcept
    {
        size_t h = 1469598103934665603ull;
        for (QChar c : name)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return h;
    }
    size_t operator()(const QString &name) const noexcept { return (*this)(QStringView(name)); }
    size_t operator()(UpperWord w) const noexcept
    {
        size_t h = 1469598103934665603ull;
        for (QChar c : w.word)
            h = (h ^ upperAscii(c.unicode())) * 1099511628211ull;
        return h;
    }
};

struct NameEqual
{
    using is_transparent = void;
    bool operator()(const QString &a, const QString &b) const { return a == b; }
    bool operator()(UpperWord w, const QString &name) const
    {
        if (w.word.size() != name.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i)
            if (upperAscii(w.word[i].unicode()) != name[i].unicode())
                return false;
        return true;
    }
    bool operator()(const QString &name, UpperWord w) const { return (*this)(w, name); }
};

// For each condact name (as the catalogue spells it; the words are looked up
// in upper case): its parameter count, and which of its parameters are flags
// (see flagParameters; 0 for a condact of no flags).
using CondActLookup = std::unordered_map<QString, std::pair<int, int>, NameHash, NameEqual>;

CondActLookup lookupOf(const std::map<QString, int> &counts)
{
    CondActLookup lookup;
    for (const auto &[name, count] : counts)
        lookup.emplace(name, std::pair{count, kFlagCondActs.contains(name.toLower()) ? flagParameters(name, count) : 0});
    return lookup;
}

// The words of the text as COMPRESS and TRIM and a split at blanks give
// them: the runs of printable characters other than the blank.
std::vector<QStringView> wordsOf(const QString &text)
{
    std::vector<QStringView> words;
    words.reserve(32);
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text.at(i).unicode() : u' ';
        const bool inWord = c > 32 && c <= 126;
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            words.push_back(QStringView(text).mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

bool isHighFlag(const std::vector<QStringView> &words, size_t at)
{
    if (at >= words.size())
        return false;
    bool ok = false;
    const int n = words[at].toInt(&ok);
    return ok && n >= 256 && n <= 275;
}

// A malformed entry (a word in a condact's place that names no condact) is
// scanned up to that word. The words are read in place: with thousands of
// entries this scan is most of the corrections' time.
bool namesHighFlag(const QString &condActs, const CondActLookup &lookup)
{
    const std::vector<QStringView> words = wordsOf(condActs);
    for (size_t pos = 0; pos < words.size();) {
        const auto it = lookup.find(UpperWord{words[pos]});
        if (it == lookup.end())
            return false;
        const auto [count, tested] = it->second;
        if (((tested & 1) && isHighFlag(words, pos + 1)) || ((tested & 2) && isHighFlag(words, pos + 2)))
            return true;
        pos += size_t(count) + 1;
    }
    return false;
}

} // namespace

bool HasHighFlagReferences()
{
    const QVariant flagChange = sql::First(u"SELECT flagchange FROM system"_s);
    if (flagChange.isValid() && !flagChange.isNull() && flagChange.toBool())
        return false;
    // A number 256 to 275 written in any way a word is read as a number
    // holds one of these digit runs: only the entries that hold one are
    // read (at every open, most adventures have none).
    const QueryResult r =
        sql::Db().query(u"SELECT condacts FROM processtables WHERE condacts GLOB '*2[5-7][0-9]*'"_s);
    if (r.rows.empty())
        return false;
    const CondActLookup lookup = lookupOf(sql::CondActParameterCounts());
    // The entries that
    // selectEntries() picks (a flag condact's name and a blank, with A-Z
    // folded as LIKE folds them) are picked here, and only for an entry that
    // names a high flag: the database matched two dozen patterns against
    // every entry.
    static const QStringList patterns = [] {
        QStringList list;
        for (const QString &name : kFlagCondActs.split(u','))
            list << name + u' ';
        return list;
    }();
    auto picked = [](const QString &text) {
        QString folded = text;
        for (QChar &c : folded)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return std::any_of(patterns.cbegin(), patterns.cend(), [&](const QString &p) { return folded.contains(p); });
    };
    for (const auto &row : r.rows) {
        const QString text = valueToText(row[0]);
        if (namesHighFlag(text, lookup) && picked(text))
            return true;
    }
    return false;
}

QStringList HighFlagReferenceLines()
{
    const CondActLookup lookup = lookupOf(sql::CondActParameterCounts());
    selectEntries();
    QStringList lines;
    for (Recordset &rs = SlotRecordset(Slot::ProcessTables); !rs.eof(); rs.moveNext()) {
        const QString condActs = rs.text(u"condacts"_s);
        if (!namesHighFlag(condActs, lookup))
            continue;
        lines << FormatTemplate(u"%s4! !%s3! !%a10! !%a10! !%a"_s,
                                {rs.intValue(u"canum"_s), rs.intValue(u"estype"_s), rs.text(u"w1"_s),
                                 rs.text(u"w2"_s), condActs});
    }
    return lines;
}

void ListHighFlagReferences()
{
    QString text = kNotice + u"\r\n\r\n"_s;
    for (const QString &line : HighFlagReferenceLines())
        text += line + u"\r\n"_s;
    core::sharedWindows().showStatus(u"Version 6 Flag Change"_s, text);
}

} // namespace orvix::repair
