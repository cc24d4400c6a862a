#pragma once

// The parts of the conversion of a Brenn game to the Orv rules, each in a
// file of its own (see OrvRulesConversion.h).

#include "OrvRulesConversion.h"

#include "core/Connection.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::formats::orvrules {

// How many parameters each condact takes, and of what kind.
struct Kinds
{
    int count = 0, first = 0, second = 0;
};
using CondactKinds = QHash<QString, Kinds>;

// "entry 12 DROP LAMP (process 0)": an entry as the report names it.
QString EntryName(const QString &canum, const QString &w1, const QString &w2, const QString &process);

// What became of the game's DROP, WEAR and REMOVE.
struct ObjectActions
{
    QString tables;             // the processes that play them ("4 to 6"), empty when none
    QStringList unknownObjects; // entries naming an object the game lacks, written as they are
    QStringList leftOut;        // entries left out, no process or flag being free
    int nextTable = -1;         // the first process free after them, -1 when none is
};

// DROP, WEAR and REMOVE as the Brenn rules play them, each a call of one
// process of its action, which `objectFlag` tells the object (-1: no flag
// is free) and which sets `refused` when it refuses (-1: none is free).
ObjectActions ConvertObjectActions(core::Connection &db, OrvRulesConversion &c, const CondactKinds &kinds,
                                   int refused, int objectFlag);

// What the status table's runs rest on: the flags the game names, whether it
// has objects, eight flags it never names (highest first: all but the
// fourth and the seventh, which the object actions take, are taken here)
// and the process free for the mark of a sentence played (-1: none).
struct StatusCycleInput
{
    CondactKinds kinds;
    QSet<int> named;
    bool objects = false;
    std::vector<int> spare;
    int markTable = -1;
};
// The report's lines of it, in their order.
struct StatusCycle
{
    QStringList lines;
};
// The status table (the game's process 1) run where the Brenn rules run it,
// whatever the game writes to the turn count, and the turn's timers counted
// down as the Brenn rules count them: the leading entries of processes 0 to
// 2 (the object list of process 1 among them) and the process of the mark.
StatusCycle ConvertStatusCycle(core::Connection &db, OrvRulesConversion &c, const StatusCycleInput &in);

// The turn count past 999, which the Orv rules do not reach: where the
// game's entries may take flag 31 there, the report's line names them and
// the entries that show or read the count (changes TurnCountStopped).
void NameTurnCountStopped(core::Connection &db, OrvRulesConversion &c, const CondactKinds &kinds);

// A Brenn game's texts as their words: the breaks of the 32-column layout
// joined again. Adds the report's line.
void JoinLaidOutTexts(core::Connection &db, OrvRulesConversion &c);

// The system messages the Brenn rules never show written empty, whether
// the game has them or not. Adds the report's lines.
void SilenceSystemMessages(core::Connection &db, OrvRulesConversion &c);

// The five-letter forms of the game's words of four letters that its texts
// spell out (all of them, as the author wrote them, whatever the writer
// leaves out), written as synonyms of the same number. Adds the report's
// lines.
void AddWordForms(core::Connection &db, OrvRulesConversion &c);

} // namespace orvix::formats::orvrules
