#pragma once

#include "printing/ReportRun.h"
#include "printing/ReportState.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace orvix::printing {

// What the process listings know of a condact: how many parameters it takes
// and, for each, the kind of row it names and its largest value.
struct CondActInfo
{
    int numParams = 0;
    int kind[2] = {0, 0};
    int maxValue[2] = {0, 0};
};

// A process entry as the listings show it: its words and its condacts' words
// (views into `condacts`, so an entry is moved, never copied).
struct ProcessEntry
{
    ProcessEntry(QString verb, QString noun, QString condacts);
    ProcessEntry(ProcessEntry &&) = default;
    ProcessEntry &operator=(ProcessEntry &&) = default;
    ProcessEntry(const ProcessEntry &) = delete;
    ProcessEntry &operator=(const ProcessEntry &) = delete;

    QString verb;
    QString noun;
    QString condacts;
    QList<QStringView> tokens;
};

// The rows listings look up by number (a location's description, an
// object's, a message, a flag's...). Each table is read whole the first time
// one of its numbers is asked for and kept in memory: a print or a preview
// shares one for all its reports, so a complete listing reads each table
// once however many entries name its rows. A number held by two rows gives
// the first in the table's default order, as a look-up of that number does.
class ListingLookups
{
public:
    // The stored text of row `number` of `slot` (one of the slots below), or
    // nullptr when no row has that number.
    //   Locations: locdesc    Messages: msgmsg       Objects: objdesc
    //   SystemMessages: smsgmsg   Flags: flgdesc     ProcDesc: pmsgmsg
    const QString *text(int slot, int number);
    // The same, empty when there is no row.
    QString textOrEmpty(int slot, int number);

    // The condact of a name in any case (the first row of the name); one
    // that is not there takes no parameters.
    const CondActInfo &condAct(QStringView name);

    // The text of row `number` of `slot` laid out at `width` (as
    // ListingText does; one blank line when there is no row), laid out
    // once however often it is named.
    const ListingText &wrapped(int slot, int number, int width);

    // Whether a "Picture" record of the Pictures table names the location.
    bool hasPicture(int location);

    // The entries of process table `table` in the table's default order
    // (every process table's entries are read at the first call).
    const std::vector<ProcessEntry> &processEntries(int table);
    // The highest process table that has an entry; -1 when none has.
    int highestProcessTable();

private:
    const QHash<int, QString> &textsOf(int slot);

    QHash<int, QHash<int, QString>> m_texts;
    // By name in capitals, sorted.
    std::optional<std::vector<std::pair<QString, CondActInfo>>> m_condActs;
    QHash<qint64, ListingText> m_wrapped;
    std::optional<QHash<int, bool>> m_pictures;
    std::optional<std::map<int, std::vector<ProcessEntry>>> m_entries;
};

// The look-ups of a report: those of the print or preview it belongs to, or
// its own when it runs alone.
class ReportLookups
{
public:
    explicit ReportLookups(const ReportArgs &args) : m_shared(args.Lookups) {}
    ListingLookups &operator*() { return m_shared ? *m_shared : m_own; }
    ListingLookups *operator->() { return &**this; }

private:
    ListingLookups *m_shared;
    ListingLookups m_own;
};

} // namespace orvix::printing
