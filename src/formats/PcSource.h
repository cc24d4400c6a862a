#pragma once

// The PC Orv source (*.sce) and the ACE source (*.txt): the entry points the
// import/export dialog calls for the source types and targets "PCORV" and
// "ACE".

#include "FileFormat.h"
#include "OrvExtract.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::formats {

enum class SourceKind { PcOrv, Ace };

// Reads the source at `sourcePath` into a new adventure database at
// `targetDatabase` ("ORV" for a PC Orv source, "Orvix" for an ACE source).
// "/LNK name" continues only in a file of the source's own folder that this
// import has not opened yet. An existing target is asked about first (No
// gives Declined and changes nothing). On success the new database is
// DatabasePath with source "PCOrv" or "ACE"; on failure the reporter has the
// reason, nothing is left at the target and the previous DatabasePath is
// back. Never throws. `finish`, when given, runs on the complete new
// database before it replaces anything (see ImportOrvExtract).
ImportResult ImportPcSource(const QString &sourcePath, const QString &targetDatabase, SourceKind kind,
                            ImportReporter &reporter, const std::function<void()> &finish = {});

// What the source writer converts of the open adventure to play under the
// Orv rules: a text it leaves out (holding a ";") is in none of its lines.
OrvRulesConversion PcSourceConversion();

// The open adventure as a PC Orv source, the bytes of its file; its report
// names the source `target` the author chose. Raises core::OrvixError on
// data the format cannot take.
EncodedLines PcSourceLines(ImportReporter &reporter, SourceKind target = SourceKind::PcOrv);

// Writes the open adventure as a PC Orv source at `targetPath` (through
// the one replace); the ACE target gets the same file. Refuses the open
// database's own path. Shows "PC ORV Export completed" (for the ACE
// `target` "ACE Export completed") on success, a box titled "Error" and
// *error on failure. Never throws.
bool ExportPcSource(const QString &targetPath, ImportReporter &reporter, QString *error = nullptr,
                    SourceKind target = SourceKind::PcOrv);

// The ACE tags the Codes table of the open database names, read once for
// every text of a source: by lower-case ACE name, the program's tag and its
// kind of value of the first row naming it.
struct AceTagTable
{
    struct Tag
    {
        QString orvixTag, kind;
    };
    QHash<QString, Tag> byName;
    static AceTagTable OfOpenAdventure();
};
// Rewrites the tags of an ACE text into the program's tags through the Codes
// table of the open database (or `tags`, read from it before); colour values
// become colour indexes, "</color>" the program's "<ink>" (the ink the text
// began in), and a tag whose colour is none of the format's is left out (the
// source reader refuses such a text first: see AceTagFindings). Every other
// character stays as it is: no letter becomes a bracket.
QString ConvertACETags(const QString &text);
QString ConvertACETags(const QString &text, const AceTagTable &tags);
// What ConvertACETags cannot take in an ACE text, one item each: a tag
// without its ">", an unknown colour, a closing tag the program has no form
// of (each would be stored otherwise than written: the source reader refuses
// the text), and a tag the Codes table has no row for, which stays as
// written (`kept`) for the program's own checks of tags to judge.
struct AceTagFinding
{
    QString text;
    bool kept = false;
    QString tag = {}; // a kept tag: the text between its brackets
};
std::vector<AceTagFinding> AceTagFindings(const QString &text);
std::vector<AceTagFinding> AceTagFindings(const QString &text, const AceTagTable &tags);
// The colour index of an ACE colour name ("bright red" 10), -1 for none.
int ConvertACEColors(const QString &name);
// The parameter keywords of a source's condact text as stored numbers
// ("PLACE 3 carried" gives "PLACE 3 254"); names not in table CondActs
// raise core::OrvixError. The second form takes CaNumParam by upper-case
// condact name.
QString ConvertCAs(const QString &text);
QString ConvertCAs(const QString &text, const QHash<QString, int> &parameters);

// The stored text of one text entry from its source lines (comments cut):
// lines joined with a blank, a blank line a new paragraph (the stored
// newline mark) unless it is the text's only line, a TAB the tab tag "<tab>",
// the program's entities kept (see PcSourceNotation.h), any other "&"
// "&amp;", a "<" or ">" that opens or closes no tag its entity, and for an ACE source its tags converted
// (through `tags`, or the open database's Codes when none are given).
QString PcSourceText(const QStringList &lines, bool ace, const AceTagTable *tags = nullptr);
// `text` with each "<" that opens no tag and each ">" that closes none as
// its entity. A tag is "<", a letter, "/" or "#", and the text up to the
// next ">" when no other "<" comes first.
QString EscapeLoneBrackets(const QString &text);

class PcSourceReader : public FormatReader
{
public:
    explicit PcSourceReader(SourceKind kind) : m_kind(kind) {}
    QString formatName() const override { return m_kind == SourceKind::Ace ? QStringLiteral("ACE") : QStringLiteral("PCORV"); }
    QString fileFilter() const override
    {
        return m_kind == SourceKind::Ace ? QStringLiteral("ACE Source (*.txt)|*.txt|All files|*.*")
                                         : QStringLiteral("PC ORV Source (*.sce)|*.sce|All files|*.*");
    }
    bool read(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter) override;
    bool declined() const { return m_declined; }

private:
    SourceKind m_kind;
    bool m_declined = false;
};

class PcSourceWriter : public FormatWriter
{
public:
    QString formatName() const override { return QStringLiteral("PCORV"); }
    QString fileFilter() const override { return QStringLiteral("PC ORV Source (*.sce)|*.sce"); }
    bool write(const QString &targetPath, ImportReporter &reporter) override
    {
        return ExportPcSource(targetPath, reporter, &m_error);
    }
};

} // namespace orvix::formats
