#include "ProcessListings.h"

#include "ListingSupport.h"
#include "ReportRun.h"

#include "core/Database.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int ParameterDescriptionWidth = 40;
constexpr int FirstSpecialLocation = 252;

enum ParameterKind { LocationKind = 1, MessageKind = 2, ObjectKind = 4, ProcessKind = 6, SystemMessageKind = 7,
                     FlagKind = 9, ValueKind = 10 };

struct CondActInfo
{
    int numParams = 0;
    int kind[2] = {0, 0};
    int maxValue[2] = {0, 0};
};

// Every condact by its name (in capitals: names compare without regard to case).
QHash<QString, CondActInfo> loadCondActs()
{
    core::OpenTable(core::Slot::CondActs, u"def"_s);
    core::Recordset &rs = core::SlotRecordset(core::Slot::CondActs);
    QHash<QString, CondActInfo> byName;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        CondActInfo info;
        info.numParams = std::clamp(WholeNumber(rs.value(u"canumparam"_s)).value_or(0), 0, 2);
        info.kind[0] = WholeNumber(rs.value(u"caparam1"_s)).value_or(0);
        info.maxValue[0] = WholeNumber(rs.value(u"camaxval1"_s)).value_or(0);
        info.kind[1] = WholeNumber(rs.value(u"caparam2"_s)).value_or(0);
        info.maxValue[1] = WholeNumber(rs.value(u"camaxval2"_s)).value_or(0);
        const QString name = rs.text(u"caname"_s).toUpper();
        if (!byName.contains(name))
            byName.insert(name, info);
    }
    return byName;
}

// A location parameter that allows the special locations shows them by name.
QString parameterText(const QString &token, int kind, int maxValue)
{
    if (kind != LocationKind || maxValue != 255)
        return token;
    static const QHash<QString, QString> names = {
        {u"252"_s, u"NOTCRE"_s}, {u"253"_s, u"WORN"_s}, {u"254"_s, u"CARRIED"_s}, {u"255"_s, u"HERE"_s}};
    return names.value(token, token);
}

QString rowText(int slot, const QString &keyField, int key, const QString &textField)
{
    core::OpenTable(slot, u"*"_s, keyField + u"=?"_s, QString(), {key});
    core::Recordset &rs = core::SlotRecordset(slot);
    return rs.eof() ? QString() : rs.text(textField);
}

QString parameterDescription(const QString &token, int kind)
{
    const std::optional<int> value = WholeNumber(token);
    if (!value)
        return QString();
    switch (kind) {
    case LocationKind:
        return *value < FirstSpecialLocation ? rowText(1, u"locnum"_s, *value, u"locdesc"_s) : QString();
    case MessageKind: return rowText(2, u"msgnum"_s, *value, u"msgmsg"_s);
    case ObjectKind: return rowText(4, u"objnum"_s, *value, u"objdesc"_s);
    case ProcessKind: return rowText(15, u"pmsgnum"_s, *value, u"pmsgmsg"_s);
    case SystemMessageKind: return rowText(7, u"smsgnum"_s, *value, u"smsgmsg"_s);
    case FlagKind: return rowText(9, u"flgnum"_s, *value, u"flgdesc"_s);
    case ValueKind: return u"Value "_s + token;
    default: return QString();
    }
}

// The description centred on `width` columns; a text as wide or wider starts at once.
QString centredSubtitle(const QString &text, int width)
{
    const double blanks = std::max(0.0, (width - double(text.size())) / 2.0);
    return core::FormatTemplate(u"%c* !%a"_s, {blanks, text});
}

struct Entry
{
    QString verb;
    QString noun;
    QStringList tokens;
};

int runProcessTable(const ReportArgs &args, int processTableNum, int verbNum, int nounNum, bool verbose)
{
    core::OpenTable(core::Slot::ProcDesc, u"*"_s, u"pmsgnum=?"_s, QString(), {processTableNum});
    core::Recordset &desc = core::SlotRecordset(core::Slot::ProcDesc);
    // A process table without a description row has no subtitle.
    const QString subTitle = desc.eof() ? QString()
                                        : centredSubtitle(desc.text(u"pmsgmsg"_s), verbose ? 132 : 80);

    QString where = u"estype=?"_s;
    QVariantList params = {processTableNum};
    if (verbNum != -1 || nounNum != -1) {
        where += u" and w1num=?"_s;
        params << verbNum;
        if (nounNum == 1) {
            where += u" and (w2num=1 or w2num=255)"_s;
        } else if (nounNum != 255) {
            where += u" and w2num=?"_s;
            params << nounNum;
        }
    }
    core::OpenTable(core::Slot::ProcessTables, u"*"_s, where, QString(), params);
    std::vector<Entry> entries;
    core::Recordset &rs = core::SlotRecordset(core::Slot::ProcessTables);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        entries.push_back({rs.text(u"w1"_s), rs.text(u"w2"_s), rs.text(u"condacts"_s).split(u' ', Qt::SkipEmptyParts)});

    const QString heading = verbose ? FixedLine(u"Verb!%c27 !Noun!%c27 !Condition/Action!%t93!Description"_s)
                                    : FixedLine(u"Verb!%c27 !Noun!%c27 !Condition/Action"_s);
    const QString underline = verbose ? FixedLine(u"%c30-! !%c30-! !%c25-!%t93!%c40-"_s)
                                      : FixedLine(u"%c30-! !%c30-! !%c25-"_s);
    const QHash<QString, CondActInfo> condActs = loadCondActs();
    static const QString plainLine = u"%a30! !%a30! !%a7! !%a7 !%a"_s;
    static const QString verboseLine = u"%a30! !%a30! !%a7! !%a7 !%a!%t90!%e!%a1! !%a"_s;

    ReportRun run(args, {u"Process Table "_s + QString::number(processTableNum) + u" Listing"_s, subTitle, QString(),
                         heading, underline});
    auto line = [&](const QVariantList &values) {
        if (!run.countFirst(1))
            return false;
        if (run.lineVisible())
            run.print(core::FormatTemplate(verbose ? verboseLine : plainLine, values));
        return true;
    };
    for (const Entry &entry : entries) {
        bool firstCondAct = true;
        for (qsizetype p = 0; p < entry.tokens.size();) {
            const QString name = entry.tokens.at(p);
            const CondActInfo info = condActs.value(name.toUpper());
            QString tokens[2];
            QString shown[2];
            for (int i = 0; i < info.numParams; ++i) {
                tokens[i] = entry.tokens.value(p + 1 + i);
                shown[i] = parameterText(tokens[i], info.kind[i], info.maxValue[i]);
            }
            const QString verb = firstCondAct ? entry.verb : QString();
            const QString noun = firstCondAct ? entry.noun : QString();
            firstCondAct = false;
            p += info.numParams + 1;
            if (!verbose) {
                if (!line({verb, noun, name, shown[0], shown[1]}))
                    return run.finish();
                continue;
            }
            if (info.numParams == 0) {
                if (!line({verb, noun, name, QString(), QString(), u"0"_s, QString()}))
                    return run.finish();
                continue;
            }
            for (int i = 0; i < info.numParams; ++i) {
                const QStringList pieces = ListingLines(parameterDescription(tokens[i], info.kind[i]),
                                                        ParameterDescriptionWidth);
                for (qsizetype k = 0; k < pieces.size(); ++k) {
                    const bool carriesCondAct = i == 0 && k == 0;
                    const QVariantList values = carriesCondAct
                        ? QVariantList{verb, noun, name, shown[0], shown[1], QString::number(i + 1), pieces.at(k)}
                        : QVariantList{QString(), QString(), QString(), QString(), QString(), QString::number(i + 1),
                                       pieces.at(k)};
                    if (!line(values))
                        return run.finish();
                }
            }
        }
        if (!run.countFirst(1))
            break;
        run.print(QString());
    }
    return run.finish();
}

} // namespace

int PrintNonVerboseProcessTable(const ReportArgs &args, int processTableNum, int verbNum, int nounNum)
{
    return runProcessTable(args, processTableNum, verbNum, nounNum, false);
}

int PrintVerboseProcessTable(const ReportArgs &args, int processTableNum, int verbNum, int nounNum)
{
    return runProcessTable(args, processTableNum, verbNum, nounNum, true);
}

} // namespace orvix::printing
