// Corrections of table Flags: the flags added from the definitions file, the
// former engine flags 256-275 made user flags, flags 28 and 255, and the
// notice about process entries that still name flags 256-275.

#include "Corrections.h"
#include "DefinitionsFile.h"
#include "FlagReferences.h"
#include "RepairSql.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"

#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

struct FlagEntry
{
    int number;
    QString fields; // type, use, mod value (and change switch)
    QString description;
};

bool definitionsMissing(CorrectionRun &run, int correction)
{
    if (DefinitionsFileAvailable())
        return false;
    run.notes << u"Correction V-"_s + QString::number(correction) + u" needs the definitions file "_s
                     + coreState().DefinitionsPath + u", which cannot be found; it will be tried again."_s;
    return true;
}

// The entries of "::ORVFLAGS" from the current position up to its "::END";
// each is a head line "/n", a fields line and a description line.
std::vector<FlagEntry> readFlagEntries(DefinitionsFile &file, bool skipOtherLines)
{
    std::vector<FlagEntry> entries;
    for (QString head = file.next(u"::END of ::ORVFLAGS"_s); head != u"::END"_s;
         head = file.next(u"::END of ::ORVFLAGS"_s)) {
        if (skipOtherLines && !head.startsWith(u'/'))
            continue;
        FlagEntry e;
        e.number = file.headNumber(head);
        e.fields = file.next(u"the fields line of flag "_s + QString::number(e.number));
        e.description = file.next(u"the description line of flag "_s + QString::number(e.number));
        entries.push_back(e);
    }
    return entries;
}

// Flags the corrections add or make user flags can be changed by actions, as
// those of the builder's gap fill can: without the change switch the condact
// check would refuse them.
void makePlainUserFlag(Recordset &rs)
{
    rs.setValue(u"flgchg"_s, true);
    rs.setValue(u"flgdesc"_s, u""_s);
    rs.setValue(u"flgmod"_s, 2);
    rs.setValue(u"flgtype"_s, u"User"_s);
    rs.setValue(u"flguse"_s, u"Unknown"_s);
    rs.update();
}

// Opens slot 9 on the flag's rows; true when it has one.
bool openFlag(int n, const QString &extra = QString())
{
    OpenTable(Slot::Flags, u"*"_s, u"flgnum = ?"_s + extra, QString(), {n});
    return !SlotRecordset(Slot::Flags).eof();
}

void addFlag(const FlagEntry &e, const QString &delimiter, const QString &descriptionEnd)
{
    openFlag(e.number);
    Recordset &rs = SlotRecordset(Slot::Flags);
    rs.addNew();
    rs.setValue(u"flgnum"_s, e.number);
    rs.setValue(u"flgtype"_s, GetField(0, delimiter, e.fields));
    rs.setValue(u"flguse"_s, GetField(1, delimiter, e.fields));
    rs.setValue(u"flgmod"_s, GetField(2, delimiter, e.fields));
    rs.setValue(u"flgdesc"_s, e.description + descriptionEnd);
    // The change switch the file gives the flag, as the builder takes it; a
    // fields line without one makes a changeable flag.
    const QString change = GetField(3, delimiter, e.fields);
    rs.setValue(u"flgchg"_s, change == delimiter || change.trimmed().isEmpty() ? QVariant(true) : QVariant(change));
    rs.update();
}

// Adds a plain user flag for every number from 0 to the highest that has no row.
void fillFlagGaps()
{
    std::set<int> present;
    for (const auto &row : sql::Db().query(u"SELECT flgnum FROM flags WHERE flgnum>=0"_s).rows)
        present.insert(row[0].toInt());
    if (present.empty())
        return;
    const int highest = *present.rbegin();
    OpenTable(Slot::Flags, u"*"_s, u"flgnum < 0"_s);
    Recordset &rs = SlotRecordset(Slot::Flags);
    for (int n = 0; n <= highest; ++n) {
        if (present.count(n))
            continue;
        rs.addNew();
        rs.setValue(u"flgnum"_s, n);
        rs.setValue(u"flgtype"_s, u"User"_s);
        rs.setValue(u"flguse"_s, u"Unknown"_s);
        rs.setValue(u"flgmod"_s, 2);
        rs.setValue(u"flgdesc"_s, u""_s);
        rs.setValue(u"flgchg"_s, true);
        rs.update();
    }
}

} // namespace

bool DetectFlag275Missing(CorrectionRun &)
{
    return !sql::HasRow(u"SELECT 1 FROM flags WHERE flgnum=275"_s);
}

void ApplyFlag275Missing(CorrectionRun &run)
{
    if (!DetectFlag275Missing(run) || definitionsMissing(run, 3))
        return;
    std::vector<FlagEntry> entries;
    {
        DefinitionsFile file;
        file.skipTo(u"::ORVFLAGS"_s);
        entries = readFlagEntries(file, false);
    }
    // This correction always read its fields at "|".
    coreState().DefDelimiter = u"|"_s;
    for (const FlagEntry &e : entries) {
        if (e.number != 40 && e.number != 58 && e.number != 59 && e.number <= 255)
            continue;
        if (!openFlag(e.number)) {
            addFlag(e, u"|"_s, QString());
            continue;
        }
        Recordset &rs = SlotRecordset(Slot::Flags);
        rs.setValue(u"flgtype"_s, GetField(0, u"|"_s, e.fields));
        rs.setValue(u"flguse"_s, GetField(1, u"|"_s, e.fields));
        rs.setValue(u"flgmod"_s, GetField(2, u"|"_s, e.fields));
        rs.setValue(u"flgdesc"_s, e.description);
        rs.update();
    }
}

bool DetectSystemFlag260(CorrectionRun &)
{
    return sql::HasRow(u"SELECT 1 FROM flags WHERE flgnum = 260 and flgtype = 'System'"_s);
}

void ApplySystemFlag260(CorrectionRun &run)
{
    if (!DetectSystemFlag260(run) || definitionsMissing(run, 27))
        return;
    std::vector<FlagEntry> entries;
    {
        DefinitionsFile file;
        file.readInfo();
        file.skipTo(u"::ORVFLAGS"_s);
        file.skipTo(u"/59"_s);
        file.next(u"the fields line of flag 59"_s);
        file.next(u"the description line of flag 59"_s);
        entries = readFlagEntries(file, true);
    }
    for (int n = 256; n <= 275; ++n) {
        if (openFlag(n))
            makePlainUserFlag(SlotRecordset(Slot::Flags));
    }
    // A number that already has a row keeps it: a second row would be a
    // duplicate key, and the existing row may hold the author's description.
    for (const FlagEntry &e : entries) {
        if (!sql::HasRow(u"SELECT 1 FROM flags WHERE flgnum = ?"_s, {e.number}))
            addFlag(e, coreState().DefDelimiter, u" "_s);
    }
    fillFlagGaps();
}

bool DetectSystemFlags28And255(CorrectionRun &)
{
    return sql::HasRow(u"SELECT 1 FROM flags WHERE (flgnum=28 or flgnum=255) and flgtype='System'"_s);
}

void ApplySystemFlags28And255(CorrectionRun &)
{
    for (int n : {28, 255}) {
        if (openFlag(n, u" and flgtype='System'"_s))
            makePlainUserFlag(SlotRecordset(Slot::Flags));
    }
}

bool DetectHighFlagReferences(CorrectionRun &run)
{
    run.highFlagReferences = HasHighFlagReferences();
    return run.highFlagReferences;
}

void ApplyHighFlagReferences(CorrectionRun &run)
{
    if (run.highFlagReferences)
        ListHighFlagReferences();
}

} // namespace orvix::repair
