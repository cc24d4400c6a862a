// Corrections of the condact catalogue (table CondActs) and of process
// entries whose numeric form still holds location words.

#include "Corrections.h"
#include "RepairSql.h"

#include "core/Database.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"
#include "adventure/CondActText.h"

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

bool condactMissing(const QString &name)
{
    return !sql::HasRow(u"SELECT 1 FROM condacts WHERE caname = ?"_s, {name});
}

// The first row of a condact holds `column` equal to `value`.
bool firstRowHolds(const QString &name, const QString &column, int value)
{
    const QVariant v = sql::First(u"SELECT "_s + column + u" FROM condacts WHERE caname = ? ORDER BY canum"_s, {name});
    return v.isValid() && !v.isNull() && v.toInt() == value;
}

// Sets a column of a condact's first row from one value to another. A
// catalogue without the condact has nothing to correct.
void changeFirstRow(const QString &name, const QString &column, int from, int to)
{
    OpenTable(Slot::CondActs, u"*"_s, u"caname = ?"_s, QString(), {name});
    Recordset &rs = SlotRecordset(Slot::CondActs);
    if (rs.eof() || rs.value(column).isNull() || rs.intValue(column) != from)
        return;
    rs.setValue(column, to);
    rs.update();
}

struct AddedCondAct
{
    int canum;
    const char16_t *name;
    const char16_t *subName;
    int numParam, param1, maxVal1, param2, maxVal2;
    const char16_t *htmlPage;
};

void addCondActs(CorrectionRun &run, const QString &guard, std::initializer_list<AddedCondAct> rows)
{
    if (!condactMissing(guard))
        return;
    OpenTable(Slot::CondActs, u"*"_s, u"caname = ?"_s, QString(), {guard});
    Recordset &rs = SlotRecordset(Slot::CondActs);
    for (const AddedCondAct &a : rows) {
        const QString name = QString::fromUtf16(a.name);
        // A catalogue holding part of the group keeps its rows; a second row
        // with the same code or name would make the codes ambiguous.
        if (sql::HasRow(u"SELECT 1 FROM condacts WHERE canum = ? OR caname = ?"_s, {a.canum, name})) {
            run.notes << u"Condact "_s + name + u" ("_s + QString::number(a.canum)
                             + u") was not added: the catalogue already holds that code or name."_s;
            continue;
        }
        rs.addNew();
        rs.setValue(u"CaNum"_s, a.canum);
        rs.setValue(u"CaType"_s, u"Action"_s);
        rs.setValue(u"CaName"_s, name);
        rs.setValue(u"CaSubName"_s, QString::fromUtf16(a.subName));
        rs.setValue(u"CaNumParam"_s, a.numParam);
        rs.setValue(u"CaParam1"_s, a.param1);
        rs.setValue(u"CaMaxVal1"_s, a.maxVal1);
        rs.setValue(u"CaParam2"_s, a.param2);
        rs.setValue(u"CaMaxVal2"_s, a.maxVal2);
        rs.setValue(u"PageNum"_s, 0);
        rs.setValue(u"HTMLPage"_s, QString::fromUtf16(a.htmlPage));
        rs.update();
    }
}

const QString kLocationWordsWhere = u"numericcondacts like '%NOTCR%' or numericcondacts like '%WORN%' or "
                                    u"numericcondacts like '%CARRIED%' or numericcondacts like '%HERE%'"_s;

// Why the text cannot be converted (a name the catalogue does not hold, a
// condact short of its parameters), or "" when it can.
QString conversionProblem(const QString &text, const std::map<QString, int> &counts)
{
    const QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size();) {
        const auto it = counts.find(tokens[i].toUpper());
        if (it == counts.end())
            return u"names the unknown condact "_s + tokens[i];
        if (i + it->second >= tokens.size())
            return u"ends before the parameters of "_s + tokens[i];
        i += it->second + 1;
    }
    return QString();
}

QString entryName(const Recordset &rs)
{
    return u"process "_s + rs.text(u"estype"_s) + u" entry "_s + rs.text(u"canum"_s) + u" ("_s
           + rs.text(u"w1"_s) + u' ' + rs.text(u"w2"_s) + u')';
}

} // namespace

bool DetectPutoParameter(CorrectionRun &) { return firstRowHolds(u"PUTO"_s, u"caparam1"_s, 4); }
void ApplyPutoParameter(CorrectionRun &) { changeFirstRow(u"PUTO"_s, u"CaParam1"_s, 4, 1); }

bool DetectCharsetMaximum(CorrectionRun &) { return firstRowHolds(u"CHARSET"_s, u"camaxval1"_s, 255); }
void ApplyCharsetMaximum(CorrectionRun &) { changeFirstRow(u"CHARSET"_s, u"CaMaxVal1"_s, 255, 4); }

bool DetectPaperMaximum(CorrectionRun &) { return firstRowHolds(u"PAPER"_s, u"camaxval1"_s, 7); }
void ApplyPaperMaximum(CorrectionRun &) { changeFirstRow(u"PAPER"_s, u"CaMaxVal1"_s, 7, 15); }

bool DetectFntSizeMissing(CorrectionRun &) { return condactMissing(u"FNTSIZE"_s); }
void ApplyFntSizeMissing(CorrectionRun &run)
{
    addCondActs(run, u"FNTSIZE"_s, {{283, u"FNTSIZE", u"FntSize", 1, 10, 24, 0, 0, u" "}});
}

bool DetectBrightMissing(CorrectionRun &) { return condactMissing(u"BRIGHT"_s); }
void ApplyBrightMissing(CorrectionRun &run)
{
    addCondActs(run, u"BRIGHT"_s, {{284, u"BRIGHT", u"Bright", 1, 10, 1, 0, 0, u""}});
}

bool DetectOverMissing(CorrectionRun &) { return condactMissing(u"OVER"_s); }
void ApplyOverMissing(CorrectionRun &run)
{
    addCondActs(run, u"OVER"_s,
                {{285, u"FLASH", u"Flash", 1, 10, 1, 0, 0, u""},
                 {286, u"INVERSE", u"Inverse", 1, 10, 1, 0, 0, u""},
                 {287, u"OVER", u"Over", 1, 10, 1, 0, 0, u""}});
}

bool DetectAutoIncMissing(CorrectionRun &) { return condactMissing(u"AUTOINC"_s); }
void ApplyAutoIncMissing(CorrectionRun &run)
{
    addCondActs(run, u"AUTOINC"_s,
                {{288, u"AGAIN", u"Again", 0, 0, 0, 0, 0, u""},
                 {289, u"OOPS", u"Oops", 1, 10, 10, 0, 0, u""},
                 {290, u"AUTODEC", u"AutoDec", 2, 9, -1, 10, 10, u""},
                 {291, u"AUTOINC", u"AutoInc", 2, 9, -1, 10, 10, u""}});
}

bool DetectMesfMissing(CorrectionRun &) { return condactMissing(u"MESF"_s); }
void ApplyMesfMissing(CorrectionRun &run)
{
    addCondActs(run, u"MESF"_s,
                {{292, u"MESF", u"MesF", 1, 9, -1, 0, 0, u""},
                 {293, u"MESSGF", u"MessgF", 1, 9, -1, 0, 0, u""},
                 {294, u"SYSMSGF", u"SysMsgF", 1, 9, -1, 0, 0, u""}});
}

bool DetectBoldActions(CorrectionRun &) { return !condactMissing(u"BOLD"_s); }
void ApplyBoldActions(CorrectionRun &run)
{
    if (condactMissing(u"BOLD"_s))
        return;
    // Entries written with these actions keep their codes, which BRIGHT, FLASH,
    // INVERSE and OVER take over: the author should look at them.
    static const QStringList removed{u"BOLD"_s, u"ITALIC"_s, u"UNDLINE"_s, u"FONT"_s};
    OpenTable(Slot::ProcessTables, u"*"_s, u"condacts like '%BOLD%' or condacts like '%ITALIC%' or condacts like '%UNDLINE%' "
                         u"or condacts like '%FONT%'"_s);
    for (Recordset &rs = SlotRecordset(Slot::ProcessTables); !rs.eof(); rs.moveNext()) {
        const QStringList words = StringFunctions(rs.text(u"condacts"_s), u"compress,trim"_s).toUpper().split(u' ');
        for (const QString &w : removed) {
            if (words.contains(w)) {
                run.notes << entryName(rs) + u" uses "_s + w
                                 + u", an action removed by correction V-17; its code now stands for another action."_s;
                break;
            }
        }
    }
    OpenTable(Slot::CondActs, u"*"_s, u"canum>=284 and canum<=287"_s);
    for (Recordset &rs = SlotRecordset(Slot::CondActs); !rs.eof(); rs.moveNext())
        rs.deleteCurrent();
}

bool DetectLocationWords(CorrectionRun &)
{
    // The numeric form holds no letter unless a word was left in it: the
    // words are looked for only in such entries.
    return sql::HasRow(u"SELECT 1 FROM processtables WHERE numericcondacts GLOB '*[A-Za-z]*' AND ("_s
                       + kLocationWordsWhere + u") LIMIT 1"_s);
}

void ApplyLocationWords(CorrectionRun &run)
{
    OpenTable(Slot::ProcessTables, u"*"_s, kLocationWordsWhere);
    const std::map<QString, int> counts = sql::CondActParameterCounts();
    // The conversions re-open slots 10 and 8 only, so slot 6 keeps its walk.
    for (Recordset &rs = SlotRecordset(Slot::ProcessTables); !rs.eof(); rs.moveNext()) {
        const QString text = StringFunctions(rs.text(u"CondActs"_s), u"compress,trim"_s);
        QString problem = conversionProblem(text, counts);
        QString converted;
        QString numeric;
        if (problem.isEmpty()) {
            try {
                converted = adventure::LocationWordsToNumbers(text);
                // A word left out would shift the condacts after it: the entry stays as it is.
                bool ok = true;
                QString message;
                numeric = adventure::CondActsToNumeric(converted, ok, message);
                if (!ok)
                    problem = u"cannot be converted ("_s + message + u')';
            } catch (const OrvixError &e) {
                problem = u"cannot be converted ("_s + e.message() + u')';
            }
        }
        if (!problem.isEmpty()) {
            run.notes << entryName(rs) + u' ' + problem + u"; its location words were left as they are."_s;
            continue;
        }
        rs.setValue(u"CondActs"_s, converted);
        rs.setValue(u"NumericCondActs"_s, numeric);
        rs.update();
    }
}

} // namespace orvix::repair
