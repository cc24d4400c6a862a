// The extract's process tables.

#include "ImportChecks.h"
#include "ExtractSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "adventure/CondActText.h"
#include "adventure/EntryNumbers.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::CompressText;
using orvix::core::GetField;

namespace orvix::formats::extract {

namespace {

QString Field(const QString &compressed, int n)
{
    const QString f = GetField(n, u" "_s, compressed);
    return f == u" "_s ? QString() : f;
}

struct PendingEntry
{
    bool open = false;
    QString w1, w2;
    int w1num = 0, w2num = 0;
    QString condacts;
    int items = 0;
    int line = 0;
    QString text;
    std::vector<int> condactLines; // each condact's line, in order
};

// Adds one condact with its parameters (fields `at`, `at`+1, `at`+2).
void AddCondact(ReadState &s, PendingEntry &entry, const QString &compressed, int at)
{
    const QString name = Field(compressed, at);
    if (name.isEmpty())
        s.fail(u"an entry line without a condact"_s);
    s.reporter.checkForFlags(name + u" "_s + Field(compressed, at + 1) + u" "_s + Field(compressed, at + 2));
    const int p = s.condactParameters(name);
    QString text = name;
    for (int i = 1; i <= p; ++i) {
        const QString parameter = Field(compressed, at + i);
        if (parameter.isEmpty())
            s.fail(u"the condact "_s + name + u" lacks a parameter"_s);
        text += u" "_s + parameter;
    }
    // An item after the parameters is part of no condact: the line is refused, never read short.
    if (const QString rest = compressed.trimmed().section(u' ', at + p + (compressed.startsWith(u' ') ? -1 : 0) + 1);
        !rest.isEmpty())
        s.fail(u"the condact "_s + name + u" takes "_s + QString::number(p) + u" parameter(s), yet \""_s
               + core::QuotedStart(rest) + u"\" follows them"_s);
    // Word parameters are converted here, so a bad one names its own line.
    text = ConvertUnOrvCAs(s, text);
    // A number its table cannot hold is named at this line, not the entry's.
    if (const QString problem = CondActRangeProblem(text, s.condactRanges(), core::coreState().AdventureType); !problem.isEmpty())
        s.fail(problem);
    entry.condacts += entry.condacts.isEmpty() ? text : u" "_s + text;
    entry.items += p + 1;
    entry.condactLines.push_back(s.here());
    if (name.compare(u"EXTERN"_s, Qt::CaseInsensitive) == 0)
        ++s.externCount;
}

void WriteEntry(ReadState &s, PendingEntry &entry, int process)
{
    if (!entry.open)
        return;
    auto &db = AdventureConnection();
    const QString &condacts = entry.condacts;
    QString numeric;
    bool ok = true;
    QString message;
    try {
        // Location words must reach the numeric form as numbers.
        numeric = s.checker().CondActsToNumeric(s.checker().LocationWordsToNumbers(condacts), ok, message);
    } catch (const core::OrvixError &e) {
        s.failAt(entry.line, entry.text, e.message());
    }
    if (const QString problem = CondActRangeProblem(condacts, s.condactRanges(), core::coreState().AdventureType); !problem.isEmpty())
        s.failAt(entry.line, entry.text,
                 u"the entry "_s + entry.w1 + u" "_s + entry.w2 + u" of process "_s + QString::number(process) + u": "_s
                     + problem);
    // An entry with a parameter left out would run another condact's numbers.
    if (!ok)
        s.failAt(entry.line, entry.text,
                 u"the entry "_s + entry.w1 + u" "_s + entry.w2 + u" of process "_s + QString::number(process) + u": "_s
                     + message);
    // Entries are numbered in file order from the rows the table held when
    // the section began; counted here rather than asked of the table.
    if (s.nextEntryNumber < 0)
        s.nextEntryNumber = db.scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt();
    const int canum = s.nextEntryNumber++;
    if (const QString refusal = adventure::EntryNumberRefusal(canum, entry.w1, entry.w2, process); !refusal.isEmpty())
        s.failAt(entry.line, entry.text, refusal);
    s.insertEntry().run({canum, process, entry.w1, entry.w2, entry.w1num, entry.w2num, entry.items, condacts, numeric});
    s.lines.noteRow(u"ProcessTables"_s, canum, entry.line);
    for (size_t k = 0; k < entry.condactLines.size(); ++k)
        s.lines.note(u"ProcessTables"_s, canum, u"condacts"_s, int(k), entry.condactLines[k]);
    s.progress.step();
    entry = PendingEntry{};
}

// The first word of an entry. An extract this program wrote from a Brenn
// adventure reads as an Orv game, yet its first words may be any nouns:
// those are read as they are, with one status line, and kept where a
// sentence can reach them (the import's gate refuses the others at their line).
int FirstWordNumber(ReadState &s, const QString &word, const QString &condition)
{
    if (s.brenn || s.hasWord(word, condition))
        return s.wordNumber(word, condition, u"the first word"_s);
    const int n = s.wordNumber(word, u"voctypen = 2"_s, u"the first word"_s);
    if (!s.nounFirstWordsNoted) {
        s.nounFirstWordsNoted = true;
        s.warn(u"The first word "_s + word + u" is a noun numbered 20 or above; this entry and any like it "_s
               u"are read as they are."_s);
    }
    return n;
}

} // namespace

QString ConvertUnOrvCAs(ReadState &s, const QString &text)
{
    QStringList items = core::StringFunctions(text, u"compress,trim"_s).split(u' ', Qt::SkipEmptyParts);
    struct WordCondact
    {
        const char16_t *name;
        int type;
    };
    static const WordCondact wordCondacts[] = {
        {u"PREP", 4}, {u"NOUN2", 2}, {u"ADJECT1", 3}, {u"ADVERB", 1}, {u"ADJECT2", 3},
    };
    for (qsizetype i = 0; i < items.size();) {
        const int p = s.condactParameters(items.at(i));
        if (p == 1 && i + 1 < items.size()) {
            for (const WordCondact &w : wordCondacts) {
                if (items.at(i).compare(QStringView(w.name), Qt::CaseInsensitive) == 0) {
                    const int n = s.number(items.at(i + 1), u"the word parameter of "_s + items.at(i));
                    items[i + 1] = n == 255 ? u"_"_s : s.wordOfNumber(n, w.type);
                    break;
                }
            }
        }
        i += p + 1;
    }
    return items.join(u' ');
}

void LoadUnOrvProcs(ReadState &s)
{
    const int process = s.state - 10;
    QString header;
    if (process == 0) {
        header = u"RESPONSE TABLE"_s;
        s.progress.start(255);
    } else {
        header = s.brenn ? u"PROCESS TABLE"_s : core::FormatTemplateOf(u"PROCESS !%s3!"_s, process);
    }
    ReadSectionHeader(s, {header});
    const QString wordCondition = s.brenn ? u"voctypen = 0 OR voctypen = 2 OR voctypen = 7"_s
                                          : u"voctypen = 0 OR (voctypen = 2 AND vocnum < 20) OR voctypen = 7"_s;
    PendingEntry entry;
    while (s.next(u"the end of "_s + header) != DashLine()) {
        if (s.line.trimmed().isEmpty()) {
            WriteEntry(s, entry, process);
            continue;
        }
        const QString compressed = CompressedFields(s);
        if (!compressed.startsWith(u' ')) {
            // This program ends every entry with an empty line: in a file it
            // wrote, an entry line straight after another entry's line was
            // written twice or moved. Other files may leave the line out.
            if (entry.open && s.endMarkPromised)
                s.fail(u"an entry begins here without the empty line that ends the entry of line "_s
                       + QString::number(entry.line) + u": a line was written twice or moved"_s);
            // An entry line without the empty line before it still closes the last entry.
            WriteEntry(s, entry, process);
            entry.open = true;
            entry.line = s.stream->lineNumber();
            entry.text = s.line;
            entry.w1 = Field(compressed, 0);
            entry.w2 = Field(compressed, 1);
            if (entry.w2.isEmpty())
                s.fail(u"an entry line without its second word"_s);
            entry.w1num = FirstWordNumber(s, entry.w1, wordCondition);
            entry.w2num = s.wordNumber(entry.w2, u"voctypen = 2 OR voctypen = 7"_s, u"the second word"_s);
            AddCondact(s, entry, compressed, 2);
        } else {
            if (!entry.open)
                s.fail(u"a condact line outside an entry"_s);
            AddCondact(s, entry, compressed, 1);
        }
    }
    // An entry that runs straight into the dash line is kept too.
    WriteEntry(s, entry, process);
    ++s.state;
    if (s.state > s.procCount + 9) {
        s.state = 300;
        if (s.externCount > 0)
            s.reporter.message(u"WARNING! WARNING!"_s + u"\r\n"_s + u"This adventure has "_s
                                   + QString::number(s.externCount) + u" EXTERN commands."_s + u"\r\n"_s
                                   + u"EXTERN is Not "_s + u"supported by Orvix. The machine language Or "_s
                                   + u"\r\n"_s + u"BASIC routine which was  supposed to be "_s + u"\r\n"_s
                                   + u"called by EXTERN may have been something required"_s + u"\r\n"_s
                                   + u"by the game and it may not play correctly."_s,
                               u"Error"_s);
    }
    s.reporter.addToStatusCR(u"Loaded UnOrv "_s + header);
}

} // namespace orvix::formats::extract
