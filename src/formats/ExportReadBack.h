#pragma once

// An export proves its file: the file is read back with the program's own
// reader into a scratch adventure, and the two adventures are compared.

#include "AdventureComparison.h"

#include <QSet>
#include <QString>

#include <functional>

namespace orvix::core {
class Connection;
}

namespace orvix::formats {

class ImportReporter;

struct ReadBackResult
{
    bool readable = false;
    QString refusal; // why the reader refused the file, naming the line; empty when readable
    QString item;    // the text or row of the file that line belongs to ("Message 3"), when known
    // Set when the read-back stopped because the disk would not take its
    // scratch adventure ("Cannot write the work copy in <folder>: <why>"):
    // the temporary folder is at fault, not the file, and `refusal` says so.
    QString unwritable;
    AdventureDifferences differences;
    // The texts the writer left out that read back otherwise: named in the
    // writer's lines, not among the differences (see WithoutLeftOutTexts).
    int leftOut = 0;
    // What the report says of the game read back beyond its differences:
    // the rules it plays under when they are not the written adventure's.
    QStringList notes;
    // The line of the notes that says the read-back reads more letters of a
    // typed word than the written game, and how many it reads (0: none).
    QString wordRuleLine;
    int wordRuleLetters = 0;
    // The game's words of four letters that line names, by their key, and
    // the five-letter forms of them the read-back holds, as rows added to
    // the written game: read in `wordRuleLetters`, it then finds each word
    // as the read-back does.
    QSet<QString> wordRuleWords;
    std::vector<core::RowChange> wordRuleForms;
    // The conjunctions the read-back parts a typed line at, when it plays
    // every sentence of the line where the written game plays one.
    QStringList conjunctions;
    // Then also the words the read-back knows, by their keys of five
    // letters: its parser passes over a typed word it lacks.
    QSet<QString> words;
};

// Reads `file`, which the open adventure was just written to in `format`
// ("UnOrv", "PCORV", "ACE" or "Orvix", as the dialog names them), into a
// scratch adventure in a temporary folder, runs `finish` on it as an import
// of that format does, compares it with the open adventure and removes it.
// The open adventure stays DatabasePath with its type and switches (its
// connection is closed and opens again on its next use). Never throws.
// `whileRead`, when given, is run with the scratch adventure's path and the
// result so far once it has read back and been compared, before it is
// removed. `progress`, when given, is told the reader's progress bar (its
// lines stay out of it) and a step as the comparison begins; what it raises
// stops the read-back, which then is not readable.
ReadBackResult ReadBackExport(
    const QString &format, const QString &file, const std::function<void()> &finish = {},
    const std::function<void(const QString &readBack, const ReadBackResult &result)> &whileRead = {},
    ImportReporter *progress = nullptr);

// The adventure type `format`'s reader reads a file of an `adventureType`
// adventure as, whose ranges its checks hold the file to: the export file
// carries the type; the extract, the PC ORV and the ACE source are read as
// an ORV adventure.
QString ReadBackAdventureType(const QString &format, const QString &adventureType);

// What `format` (as ReadBackExport takes it) has no place for, and its name
// in reports: the scope its read-back is compared in. The lists follow what
// its writer writes of `written` (the export file's, its data dictionary);
// without it, of the open adventure.
ComparisonScope ReadBackScope(const QString &format, core::Connection &written);
ComparisonScope ReadBackScope(const QString &format);

// The text or row of an extract, a PC ORV source or an export file that
// line `number` (1-based) belongs to ("Message 3", "the exits of Location
// 5", "table 1, locnum 7"), as the writers lay the files out; empty when no
// item stands before the line.
QString ItemOfFileLine(const QString &file, int number);

// The heading and the lines of the export's report about its read-back (of
// a read-back the disk stopped, that it was not read back and why):
// the changes of what the format carries, then what it cannot carry and
// came back otherwise, then the notes.
QStringList ReadBackReport(const ReadBackResult &result);

} // namespace orvix::formats
