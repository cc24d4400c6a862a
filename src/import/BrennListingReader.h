#pragma once

#include "BrennText.h"
#include "FlagAnalysis.h"

#include "dbcreate/ImportAdditions.h"
#include "verify/SourceLines.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace orvix::core {
class TextLineStream;
}

namespace orvix::import {

class ImportReporter;

// The name of the listing's section that `state` reads ("response table").
QString SectionName(int state);

// What lines 1 and 2 of a listing say: the decompiler's version and the number
// of objects the player can carry.
struct BrennHeader
{
    QString version;
    int maxObjects = 0;
};

// Reads a Brenn decompiler listing (*.unb) into the open, newly built
// database: a state machine over the listing's sections, each with its own
// reader, then the word numbers and the user-flag analysis.
//
// One reader object serves one import: every number, word and first-line mark
// starts afresh. Faults in the listing raise ListingFault naming the line;
// database errors raise core::OrvixError. The caller owns the transaction and
// throws the database away on either.
class BrennListingReader
{
public:
    explicit BrennListingReader(ImportReporter &reporter);
    ~BrennListingReader();

    // Checks lines 1 and 2. On a refusal the reason goes to the status log
    // (in the decompiler import's own words) and nullopt comes back.
    static std::optional<BrennHeader> CheckHeader(const std::shared_ptr<core::TextLineStream> &stream,
                                                  ImportReporter &reporter);

    // Reads everything after line 2 and runs the closing steps (word numbers,
    // flag analysis). `listingName` is the listing's file name for the report.
    void Read(const std::shared_ptr<core::TextLineStream> &stream, const BrennHeader &header);

    // The section the reader had reached: 0-14.
    int SectionState() const { return m_state; }
    // The 1-based number of the line being handled.
    int LineNumber() const { return m_lineNo; }
    // Remarks about the listing that did not stop the import.
    const QStringList &Warnings() const { return m_warnings; }
    // The line each stored row, column and item came from.
    const verify::SourceLines &Lines() const { return m_lines; }
    // Whether the listing has a system messages section (it may leave it out).
    bool HasSystemMessages() const { return m_systemMessages.announcedLine > 0; }
    bool UseGraphics() const { return m_useGraphics; }
    bool UseCharSets() const { return m_useCharSets; }

private:
    struct TextSection
    {
        int number = 0;
        QString text;
        bool hadFirstLine = false;
        // The entry in progress: its header's line (0 before the first), and
        // whether a line of text followed it, the last such line.
        int headerLine = 0;
        std::vector<int> textLines; // of the entry in progress
        bool hasText = false;
        QString lastLine;
        // The count its opening line announces (-1: none) and that line.
        int announced = -1;
        int announcedLine = 0;
        // Each entry's number and the line of its header.
        std::map<int, int> headers;
    };
    enum class TextKind { Objects, Locations, Messages, SystemMessages };

    void handle(const QString &line);
    void dispatchRefed(const QString &line, int lineNo);
    void warn(const QString &text);
    // Names the current line, which repeats the one before it.
    void noteRepeatedLine();
    // Refuses a listing that stops early, naming the section it stopped in
    // and what it lacks (by default the rest of that section and those after).
    [[noreturn]] void cutShort(const QString &missing = {});
    [[noreturn]] void throwPartLine();
    // The progress bar: its range, and one step (which, where `raise`, lifts
    // the maximum by 100 as the value nears it).
    void bar(int minimum, int maximum, int value);
    void step(bool raise = false);
    QString readLine();

    // Sections.
    void LoadProcessTables(const QString &line, int estype);
    void takeEntryHeader(const QString &line, qsizetype colon, int estype);
    void takeCondact(const QString &line);
    void writeProcessEntry(int estype);
    void LoadText(TextKind kind, const QString &line);
    bool endText(TextKind kind, TextSection &section, const QString &line);
    void takeTextHeader(TextKind kind, TextSection &section, const QString &line);
    void writeTextEntry(TextKind kind, TextSection &section);
    void noteTextLines(TextKind kind, const TextSection &section);
    void noteTextTags(TextKind kind, const TextSection &section, std::vector<HandedOnTag> &tags);
    void checkTextTags();
    void LoadConns(const QString &line);
    void takeExit(const QString &line);
    void writeExits(bool atHeader);
    [[noreturn]] void refuseStray(const QString &line);
    // Every object has its line in the section that ends here.
    void requireEveryObject(const std::map<int, int> &lines, const QString &what);
    int listedObject(const QString &line, std::map<int, int> &seen, const QString &what);
    void LoadVoc(const QString &line);
    void LoadObjLoc(const QString &line);
    void LoadObjWord(const QString &line);
    bool endsWithoutSystemMessages(const QString &line);
    void picturesWithoutCharacterSet();
    // At the listing's end in its object words: every object named, or the
    // listing refused; what follows them all left out.
    void endAfterObjectWords();
    // At the listing's end in its system messages: the last entry written
    // and the entries counted, or the listing refused as cut short.
    void endAfterSystemMessages();
    int countOnLine(const QString &line, const QString &before, const QString &after);

    // Character set and pictures.
    void LoadUnBrennCharacters();
    bool readCharacterBlock(const QString &opening, bool fromNextLine, int lines, int characters, int firstCharacter);
    void LoadUnBrennGraphics();
    void checkImportedDrawstrings(const std::map<int, int> &headers);

    // The word numbers and control entries.
    void LoadWordNums();
    void addNullWord();
    void numberExits();
    void numberObjects();
    void numberProcessEntries();
    void checkCondActs();
    void convertCondActs();
    void addControlNouns();
    void addControlEntries();
    // Names in the status each word addControlNouns added, and why.
    void reportAddedWords();

    ImportReporter &m_reporter;
    std::shared_ptr<core::TextLineStream> m_stream;
    // The words the control entries take, once found or added, and the
    // entries added ("SCRI ON").
    dbcreate::EntryWords m_entryWords;
    QStringList m_controlEntries;
    FlagAnalysis m_flags;

    int m_state = 0;
    bool m_stopReading = false;
    bool m_refeed = false;
    QString m_version;
    QString m_currentLine;
    QString m_previousLine;
    int m_lineNo = 0;
    int m_previousLineNo = 0;
    bool m_useGraphics = false;
    bool m_useCharSets = false;
    // Every graphics record the listing announces was read to its END.
    bool m_picturesWhole = false;
    QStringList m_warnings;
    int m_barMinimum = 1;
    int m_barMaximum = 100;
    int m_barValue = 1;

    // The process entry in progress: its words, condacts, header line and
    // number (-1 before the first), whether its table has had a header, and
    // its last condact line.
    QString m_w1;
    QString m_w2;
    QString m_condActs;
    int m_nextCaNum = 0;
    int m_entryHeaderLine = 0;
    int m_entryNumber = -1;
    bool m_entryOpen = false;
    QString m_lastCondactLine;
    // Each condact line, from its column 21 on, with its line number: the
    // checks wait for the word list. And each entry's header line by CaNum.
    std::vector<std::pair<int, QString>> m_condactLines;
    std::map<int, int> m_entryHeaders;
    // The entry in progress: its header and condact lines as written.
    std::vector<int> m_entryCondacts;
    verify::SourceLines m_lines;
    // The text entries in progress.
    TextSection m_objects;
    TextSection m_locations;
    TextSection m_messages;
    TextSection m_systemMessages;
    // The connections in progress: each location's header line, and the
    // directions of the location in progress.
    int m_exitsLocation = 0;
    QString m_exits;
    std::map<int, int> m_connectionHeaders;
    QStringList m_directions;
    int m_nextVocIndex = 0;
    // Each word (text and number), each object's start and word, by line.
    std::map<std::pair<QString, int>, int> m_words;
    std::map<int, int> m_objectStarts;
    std::map<int, int> m_objectWords;
    // The tags the texts hand on, with the text ("message 3") and the line.
    struct TextTag
    {
        QString text;
        int line = 0;
        HandedOnTag tag;
    };
    std::vector<TextTag> m_textTags;
    // The program's tag names (lower case), read once from the new adventure.
    std::optional<QSet<QString>> m_programTags;
    // Pictures written by this import, for the closing check.
    QList<int> m_pictures;
};

} // namespace orvix::import
