/*
 * Counts how often condact lines name each user flag, then reports the used flags and updates the
 * Flags table. Build must run first: it fills one table of flags and one of condacts, and
 * CheckForFlags looks a line's name up in the second to count in the first. A condact's position
 * in its table is also the index of its counter in every flag, so the two must stay in step until
 * PrintFlagAnal has run. That report writes to the database, and a second call would append its
 * mark to the descriptions again.
 */
#include "FlagAnalysis.h"

#include "ImportReporter.h"
#include "ListingText.h"

#include "core/Database.h"
#include "core/Routines.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

void FlagAnalysis::Clear()
{
    m_uses.assign(FlagCount, FlagUse{});
    m_condacts.assign(CondactCount, FlagCondact{});
}

void FlagAnalysis::Build()
{
    Clear();
    core::Connection &db = core::AdventureConnection();
    const core::QueryResult users = db.query(u"SELECT flgnum FROM Flags WHERE flgtype = ? ORDER BY flgnum"_s,
                                             {u"User"_s});
    int last = 0;
    for (const auto &row : users.rows) {
        const int flag = row.at(0).toInt();
        if (flag >= 0 && flag < FlagCount)
            m_uses[flag].IsUserFlag = true;
        last = flag;
    }
    // Flags above the last User row count as user flags too, so a game may use flags that have no
    // row yet. With 60 as the last User row, 61 to 1099 are marked here.
    for (int flag = std::max(last + 1, 0); flag < FlagCount; ++flag)
        m_uses[flag].IsUserFlag = true;

    // The order is joined into the SQL as text, so the stored setting is used only once
    // IsValidSortOrder accepts it. It also decides the order of names on a report line.
    const QString order = core::IsValidSortOrder(u"CondActs"_s, core::databaseState().CondActsOrder)
                              ? core::databaseState().CondActsOrder
                              : u"canum"_s;
    const core::QueryResult condacts = db.query(
        u"SELECT caname, caparam1, caparam2 FROM CondActs WHERE caparam1 = 9 OR caparam2 = 9 ORDER BY "_s + order);
    int next = 0;
    for (const auto &row : condacts.rows) {
        const QString name = row.at(0).toString();
        // RAMLOAD names the last flag of a range to save, not a flag it uses.
        if (name == u"RAMLOAD"_s)
            continue;
        if (next >= CondactCount)
            break;
        m_condacts[next++] = FlagCondact{name, row.at(1).toInt() == 9, row.at(2).toInt() == 9};
    }
}

void FlagAnalysis::count(const QString &item, int entry)
{
    const auto flag = ParseWhole(item, 0, FlagCount - 1);
    if (!flag)
        return;
    m_uses[*flag].TotalUses += 1;
    m_uses[*flag].UsesByCondact[entry] += 1;
}

void FlagAnalysis::CheckForFlags(const QString &line)
{
    const QString text = core::StringFunctions(line, u"compress,trim"_s);
    const QString name = core::GetField(0, u" "_s, text);
    for (int entry = 0; entry < CondactCount; ++entry) {
        const FlagCondact &condact = m_condacts[entry];
        // Unfilled slots have an empty name, which a blank line would otherwise match.
        if (condact.Name.isEmpty() || condact.Name != name)
            continue;
        if (condact.FirstIsFlag)
            count(core::GetField(1, u" "_s, text), entry);
        if (condact.SecondIsFlag)
            count(core::GetField(2, u" "_s, text), entry);
        return;
    }
}

void FlagAnalysis::PrintFlagAnal(ImportReporter &reporter)
{
    reporter.AddToStatus(u"\r\nUser Flag Analysis\r\n\r\n"_s);
    reporter.AddToStatus(u"The commands used for each flag are shown below\r\n\r\n"_s);
    core::Connection &db = core::AdventureConnection();
    const int top = db.scalar(u"SELECT max(flgnum) FROM Flags"_s).toInt();
    int highest = top;
    std::vector<int> listed;
    for (int flag = 0; flag < FlagCount; ++flag) {
        const FlagUse &use = m_uses[flag];
        if (!use.IsUserFlag || use.TotalUses <= 0)
            continue;
        highest = std::max(highest, flag);
        QString line = u"Flag "_s + QString::number(flag) + u": "_s;
        for (int entry = 0; entry < CondactCount; ++entry)
            if (use.UsesByCondact[entry] > 0)
                line += m_condacts[entry].Name + u" "_s;
        reporter.AddToStatus(line + u"\r\n"_s);
        listed.push_back(flag);
    }
    // Fills the whole gap, unused flags included: with 60 as the highest row and flag 63 used,
    // rows 61, 62 and 63 are added. This runs before the marking below, and flgmod 2 lets the new
    // rows pass its filter.
    for (int flag = top + 1; flag <= highest; ++flag)
        db.execute(u"INSERT INTO Flags (flgnum, flgtype, flguse, flgmod, flgdesc, flgchg) VALUES (?, ?, ?, ?, ?, ?)"_s,
                   {flag, u"User"_s, u"Unknown"_s, 2, QString(), false});
    for (const int flag : listed) {
        const core::QueryResult rows =
            db.query(u"SELECT rowid, flgdesc FROM Flags WHERE flgnum = ? AND flgmod > 0"_s, {flag});
        if (rows.rows.empty())
            continue;
        const QString description = rows.rows.front().at(1).toString();
        // The cut at 255 characters falls on the end, so a long description keeps its own text and
        // loses part of the mark.
        const QString marked = description.isEmpty() ? u"Used by this Adventure."_s
                                                     : (description + u" Used by the Adventure."_s).left(255);
        db.execute(u"UPDATE Flags SET flgdesc = ? WHERE rowid = ?"_s, {marked, rows.rows.front().at(0)});
    }
    reporter.AddToStatus(u"All flags in the above list which can be used by the User "_s
                         u"have been denoted as 'Used by this Adventure' in the Flag Description.\r\n"_s);
}

} // namespace orvix::import
