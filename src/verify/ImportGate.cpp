#include "ImportGate.h"

#include "PlayChecks.h"

#include "adventure/CondActText.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

// Enough to show what is wrong without burying the status.
constexpr int kMostNamed = 100;

class Collected : public FindingSink
{
public:
    void found(const Finding &finding) override { findings.push_back(finding); }
    std::vector<Finding> findings;
};

// The adventure type the checks read (core AdventureType) set to the one
// the new adventure stores, for as long as this lives.
class StoredType
{
public:
    explicit StoredType(core::Connection &db)
        : m_type(core::coreState().AdventureType), m_lower(core::coreState().AdventureTypeLower)
    {
        const QString stored = db.scalar(u"SELECT adventype FROM Adventure LIMIT 1"_s).toString().trimmed();
        if (!stored.isEmpty()) {
            core::coreState().AdventureType = stored;
            core::coreState().AdventureTypeLower = stored.toLower();
        }
    }
    ~StoredType()
    {
        core::coreState().AdventureType = m_type;
        core::coreState().AdventureTypeLower = m_lower;
    }
    StoredType(const StoredType &) = delete;
    StoredType &operator=(const StoredType &) = delete;

private:
    QString m_type, m_lower;
};

SourceLine lineOfRow(core::Connection &db, const SourceLines &lines, const Finding &f, qint64 rowid,
                     const QString &written)
{
    const QString key = TableKey(f.table);
    if (key.isEmpty() || rowid < 0)
        return {};
    const QVariant value = db.scalar(u"SELECT "_s + core::QuoteIdentifier(key) + u" FROM "_s
                                         + core::QuoteIdentifier(f.table) + u" WHERE rowid = ?"_s,
                                     {rowid});
    if (value.isNull())
        return {};
    return lines.lineOf(f.table, value.toLongLong(), f.column, f.item, written).value_or(SourceLine{});
}

// The finding's line; of a finding about several rows, the latest line
// (the one that made the fault, in a file read in order).
SourceLine lineOfFinding(core::Connection &db, const SourceLines &lines, const Finding &f)
{
    SourceLine line = lineOfRow(db, lines, f, f.rowid, f.written);
    for (const qint64 rowid : f.alsoRows) {
        const SourceLine other = lineOfRow(db, lines, f, rowid, QString());
        if (other.number > 0
            && (line.number <= 0 || other.file > line.file || (other.file == line.file && other.number > line.number)))
            line = other;
    }
    return line;
}

} // namespace

std::vector<NamedFinding> StoredRowFindings(core::Connection &db, const SourceLines &lines)
{
    const StoredType type(db);
    Collected collected;
    adventure::CondActChecker checker;
    CheckRun run{db, core::coreState().AdventureType, collected, checker, {}, {}};
    for (const CheckStage stage : {CheckStage::First, CheckStage::ForPlay, CheckStage::ForExport,
                                   CheckStage::Sentences, CheckStage::Last}) {
        RunStoredRowChecks(run, stage, true);
        // The reach check keeps the entries it read; nothing after it walks
        // them, and an import's new adventure stands beside them.
        if (stage == CheckStage::Sentences)
            run.entries.reset();
    }
    std::vector<NamedFinding> named;
    named.reserve(collected.findings.size());
    for (const Finding &f : collected.findings)
        named.push_back({f, lineOfFinding(db, lines, f)});
    std::stable_sort(named.begin(), named.end(), [](const NamedFinding &a, const NamedFinding &b) {
        if ((a.line.number > 0) != (b.line.number > 0))
            return a.line.number > 0;
        if (a.line.file != b.line.file)
            return a.line.file < b.line.file;
        return a.line.number < b.line.number;
    });
    return named;
}

namespace {

// The finding and its line quoted as written, without the line's place.
QString problemAtLine(const NamedFinding &named)
{
    if (named.line.number <= 0)
        return named.finding.what + u" (in a row the import added itself, which no line of the file gives)"_s;
    if (!named.line.quotable)
        return named.finding.what;
    return named.finding.what + u": "_s + QuotedLine(named.line.text);
}

} // namespace

QString AtItsLine(const NamedFinding &named)
{
    const SourceLine &line = named.line;
    if (line.number <= 0)
        return problemAtLine(named);
    const QString place = line.file.isEmpty() ? u"Line "_s + QString::number(line.number)
                                              : line.file + u" line "_s + QString::number(line.number);
    return place + u": "_s + problemAtLine(named);
}

std::optional<StoredRowsRefusal> RefuseStoredRows(core::Connection &db, const SourceLines &lines,
                                                  const std::function<void(const QString &)> &status)
{
    std::vector<NamedFinding> named = StoredRowFindings(db, lines);
    std::vector<NamedFinding> notes;
    std::erase_if(named, [&notes](const NamedFinding &n) {
        if (n.finding.note)
            notes.push_back(n);
        return n.finding.note;
    });
    if (named.empty()) {
        // Kept as written: each text the editors would not take as typed, once, at its line.
        if (!notes.empty())
            status(u"Kept as written, each named at its line (the editors take no such text where it is typed):"_s);
        for (const NamedFinding &n : notes)
            status(AtItsLine(n));
        return std::nullopt;
    }
    status(u"Verify names what this file stores, and the import takes nothing Verify would name:"_s);
    int shown = 0;
    for (const NamedFinding &n : named) {
        if (++shown > kMostNamed) {
            status(u"... and "_s + QString::number(named.size() - kMostNamed) + u" more."_s);
            break;
        }
        status(AtItsLine(n));
    }
    const NamedFinding &first = named.front();
    return StoredRowsRefusal{AtItsLine(first), first.line.number, problemAtLine(first)};
}

} // namespace orvix::verify
