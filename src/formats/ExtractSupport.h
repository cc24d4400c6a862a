#pragma once

// Shared by the parts of the Orv extract reader: the read's state, line
// access that fails cleanly, strict numbers and the vocabulary look-ups.

#include "ImportChecks.h"
#include "ImportReporter.h"

#include "adventure/WordIndex.h"
#include "core/Connection.h"
#include "core/LineReader.h"
#include "verify/SourceLines.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace orvix::adventure {
class CondActChecker;
}

namespace orvix::formats::extract {

// Ends a read as failed; the text names the line at fault.
class ExtractError : public std::runtime_error
{
public:
    explicit ExtractError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// 74 dashes: the end of the General data and of every section.
const QString &DashLine();
// The last line of an extract the program writes, and the line near its top
// that promises it: a file that promised it and ends without it was cut off.
const QString &ExtractEndMark();
const QString &ExtractEndMarkPromise();
// The version level of an "Extracted " line (last eight characters of the
// trimmed line), 0 when the banner is unknown.
int LevelOfBanner(const QString &versionLine);

// The texts of the header and version refusals.
QString UnknownVersionText(const QString &versionLine);
QString OldVersionText(bool brenn);

// The number of the same word (adventure WordKey at the word length of core
// AdventureType) whose type meets `typeCondition` (fixed program text): the
// word itself first, then the vocabulary's order; none when there is none.
std::optional<int> SameWordNumber(const QString &word, const QString &typeCondition);

struct ReadState
{
    ReadState(std::shared_ptr<core::TextLineStream> stream, ImportReporter &reporter);
    ~ReadState();

    std::shared_ptr<core::TextLineStream> stream;
    QString line;
    ImportReporter &reporter;
    ProgressCounter progress;

    int level = 0;
    bool brenn = false;
    int procCount = 0, locCount = 0, graphicsCount = 0, objCount = 0, msgCount = 0, sysMsgCount = 0,
        charSetCount = 0;
    int procCountLine = 0; // the General data's line that counts the processes
    int externCount = 0;
    int nextEntryNumber = -1; // the canum of the next process entry; -1 before the first

    bool useGraphics = false;
    bool useCharSets = false;
    int state = 0;
    bool endMarkPromised = false, sawEndMark = false;
    QString section; // the part being read, named when the file ends there
    QString saveName;
    QString previousLine; // trimmed, with its number: a line repeating it is named
    int previousLineNumber = 0;

    bool atEnd() const { return stream->atEnd(); }
    // The next line into `line`; a file that ends here fails the read,
    // naming what was still expected.
    const QString &next(const QString &expected);
    [[noreturn]] void fail(const QString &reason) const;
    // The start of a warning about the current line: "<file> line N: ".
    QString where() const;
    // The start of a warning about the whole file, such as on an entry the
    // read adds after its last line: "<file>: ".
    QString inFile() const;
    // A warning about the current line to the status log.
    void warn(const QString &text);
    // Names in the status a line of an entry, an exit or a glyph that
    // repeats the line before it.
    void noteRepeatedLine();
    // The same for an earlier line, such as the first line of an entry.
    [[noreturn]] void failAt(int lineNumber, const QString &text, const QString &reason) const;

    // A whole number within 16 bits, or the read fails naming `what`.
    int number(const QString &text, const QString &what) const;
    // The same, refused outside `low` to `high` (what its column holds).
    int numberIn(const QString &text, const QString &what, int low, int high) const;
    // Notes `kind` n ("Message 2") as given on the current line; one given
    // before refuses the file, naming both lines.
    void noteKey(const QString &kind, int n);
    // The line that gave `kind` n, 0 when none did.
    int keyLine(const QString &kind, int n) const;
    // The keys of `kind` read so far.
    QList<int> keysOf(const QString &kind) const { return m_keyLines.value(kind).keys(); }
    // A header the section before consumed for this one ("INITIALLY AT").
    QString pendingHeader;
    // The record line of each picture read, for the check of its drawstring.
    QHash<qint64, int> pictureLines;
    // The line each stored row, column and item came from, for the checks
    // of what was stored; here() is the line just read.
    verify::SourceLines lines;
    int here() const { return stream->lineNumber(); }

    // The number of the first vocabulary row (in the vocabulary's order)
    // with the same word (adventure WordKey), itself first, whose type meets `typeCondition` (fixed
    // program text); the read fails naming the word when there is none.
    int wordNumber(const QString &word, const QString &typeCondition, const QString &what);
    bool hasWord(const QString &word, const QString &typeCondition);
    bool nounFirstWordsNoted = false;
    // The word of number n and type t; the read fails when there is none.
    QString wordOfNumber(int number, int type);
    // The word of number n and type t that begins with the letters of
    // `start` (letter case aside), `start` itself first, then by vocindex;
    // empty when there is none.
    QString numberedWord(int number, int type, const QString &start);
    // CaNumParam of the condact `name` (any case); the read fails when the
    // name is no condact.
    int condactParameters(const QString &name);

    adventure::CondActChecker &checker();
    // The parameters of every condact, read once, for the range check.
    const QHash<QString, CondActParameters> &condactRanges();
    void dropCaches();

    // The process entry insert, prepared once for the read.
    core::Connection::Statement &insertEntry();

private:
    // The words looked up for the sections, all read once when first needed
    // (the vocabulary comes first in an extract); dropCaches lets them go.
    adventure::SharedWordIndex words();
    const QHash<qint64, int> &typeRanks(const QString &typeCondition);
    std::optional<int> indexedWordNumber(const QString &word, const QString &typeCondition);
    struct NumberedRow
    {
        qint64 vocindex = 0;
        bool hasIndex = false;
        QString word;
        bool hasWord = false;
    };
    const std::vector<NumberedRow> &numbered(int number, int type);

    adventure::SharedWordIndex m_index;
    QHash<QString, QHash<qint64, int>> m_typeRanks; // condition -> rowid -> place
    QHash<std::pair<int, int>, std::vector<NumberedRow>> m_numbered; // by number and type
    bool m_numberedRead = false;
    QHash<QString, std::optional<int>> m_words;
    std::unique_ptr<core::Connection::Statement> m_insertEntry;
    QHash<QString, int> m_condacts;
    QHash<QString, QHash<int, int>> m_keyLines; // kind -> key -> line
    std::unique_ptr<adventure::CondActChecker> m_checker;
    QHash<QString, CondActParameters> m_condactRanges;
};

// Section readers, each from the line after the dash line before it up to
// and including its own dash line.
void LoadUnOrvVocab(ReadState &s);
void LoadUnOrvText(ReadState &s);
void LoadUnOrvConns(ReadState &s);
void LoadUnOrvObjWord(ReadState &s);
void LoadUnOrvObjLoc(ReadState &s);
void LoadUnOrvObjAttr(ReadState &s);
void LoadUnOrvProcs(ReadState &s);
QString ConvertUnOrvCAs(ReadState &s, const QString &text);
// False when the file holds neither pictures nor character sets.
bool LoadUnOrvGraphics(ReadState &s);
bool LoadUnOrvCharacters(ReadState &s);
// The flag and process descriptions after the character sets, then the
// check that the file is whole: its end mark when it promised one.
void LoadUnOrvDocumentation(ReadState &s);

// The framing and the checks the section readers share (ExtractChecks.cpp).

// Reads to the first line that is not empty, which must be one of
// `headers` (its underline, when it follows, is passed over); returns its
// index. Another section's header, or any other line, refuses the file
// naming the line and the order sections come in.
int ReadSectionHeader(ReadState &s, const QStringList &headers);
// A section's header or an underline of dashes: never an entry.
bool IsHeaderLine(const QString &line);
// A line of dashes as long as the shortest header's underline or longer:
// never the first line of a text, which may read as anything else ("-",
// "RESPONSE TABLE"), since the line after a header shows it for one.
bool ReadsAsUnderline(const QString &line);
// A framing line (a header, its underline, the dash line, "Charset 0")
// is read as written: a line that is `framing` but for blanks or tabs after
// it refuses the file at its own line (`lineNumber`, `line`), naming `what`.
void RefuseBlanksAfterFraming(const ReadState &s, int lineNumber, const QString &line, const QString &framing,
                              const QString &what);
// The same for the current line when it is a line of dashes (an underline)
// but for blanks or tabs after it, naming `what`.
void RefuseBlanksAfterDashes(const ReadState &s, const QString &what);
// The framing of the character sets and of the descriptions after them,
// at the current line: the line of 74 dashes, the headers (UDG data, Shade
// data, CharSet n as the writer pads it to ten characters, the comment
// headers of the descriptions) and the underline of `header`, the header
// the line stands under.
void RefuseBlanksAfterCharSetFraming(const ReadState &s, const QString &header);
// The framing of the descriptions' sections at the current line: their
// comment headers and the underline ("; ----") of `header`.
void RefuseBlanksAfterDescriptionFraming(const ReadState &s, const QString &header);
// The current line of words and numbers compressed, once each field has
// met the word rule's characters as written (adventure::FieldCharacterProblem):
// a control character or the letter Œ is refused at the line, never
// turned into a blank that parts a field into two.
QString CompressedFields(const ReadState &s);
// Refuses a line that is no line of the section being read.
[[noreturn]] void RefuseStrayLine(ReadState &s, const QString &section, const QString &expected);
// After an empty text (its empty line): the next line must be empty or the
// section's dash line (true then: the section ends). A line of the entry
// dropped or added refuses the file, naming the entry and the line.
bool EndOfTextEntry(ReadState &s, const QString &entry, int entryLine, const QString &section);
// Refuses an object section that leaves out an object OBJECT NAMES gave.
void CheckEveryObjectListed(ReadState &s, const QString &kind, const QString &section);
// Every picture's drawstring held to the picture editor's check, once the
// pictures and glyphs are in; a refused one refuses the file naming its
// record line.
void CheckExtractDrawstrings(ReadState &s);
// The kinds of key noteKey keeps for the objects of OBJECT NAMES.
inline const char16_t *ObjectKey() { return u"Object"; }

// Drawstring items of one command line, in the fixed columns of the format.
// `name` is the command as table Commands stores it.
QString DrawstringItems(const QString &name, const QString &line);
// The command name of a command line: columns 0 to 12 without blanks.
QString CommandName(const QString &line);

} // namespace orvix::formats::extract
