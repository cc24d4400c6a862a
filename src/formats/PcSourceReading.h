#pragma once

// Shared by the files of the PC Orv and ACE source reader: the reader's
// state and steps, its failure, and the field and number helpers.

#include "ImportChecks.h"
#include "ImportReporter.h"
#include "PcSource.h"
#include "PcSourceWords.h"

#include "core/Connection.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "adventure/CondActText.h"
#include "verify/SourceLines.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace orvix::formats::pcsource {

// Only the reader's own files include this header.
using namespace Qt::Literals::StringLiterals;

struct ReadFailure
{
    QString message;
};

QString CompressTrim(const QString &text);
// Field n (0 first) of a line split at single blanks; empty past the end.
QString FieldOf(const QStringList &fields, int n);
std::optional<int> Number16(const QString &text);
// The printable characters of `text`, its TABs and its line breaks: a
// message quotes nothing else, and a line quoted keeps the TABs it was
// written with.
QString PrintableOnly(const QString &text);

class SourceReader
{
public:
    SourceReader(SourceKind kind, const QString &sourcePath, ImportReporter &reporter)
        : m_ace(kind == SourceKind::Ace), m_comment(m_ace ? u"#"_s : u";"_s), m_typeName(m_ace ? u"ACE"_s : u"PCORV"_s),
          m_wordLength(m_ace ? 30 : 5), m_reporter(reporter), m_progress(reporter)
    {
        const QFileInfo info(sourcePath);
        m_folder = info.absoluteDir();
        m_extension = info.suffix();
        m_state = m_ace ? 1 : 0;
        m_lines.shareLines(u"Objects"_s,
                           {u"objloc"_s, u"objweight"_s, u"objattr"_s, u"objattrn"_s, u"objnoun"_s,
                            u"objnumnoun"_s, u"objadject"_s, u"objnumadject"_s},
                           ObjectDefinition());
    }
    // The name an object line's columns are noted under.
    static const QString &ObjectDefinition()
    {
        static const QString name = QStringLiteral("definition");
        return name;
    }
    // False when the file has no /VOC (the reporter has the refusal).
    bool run(std::shared_ptr<core::TextLineStream> stream, const QString &path);
    bool sawControlSection() const { return m_sawControlSection; }
    // Why run gave false, naming the line the file ends at.
    const QString &refusal() const { return m_refusal; }
    // Refuses a file with a NUL or one whose last line has no line end.
    void checkWhole(core::TextLineStream &stream) const;
    // A status line when the file was read as UTF-8.
    void noteEncoding(const core::TextLineStream &stream);
    // The line each stored row, column and item came from.
    const verify::SourceLines &lines() const { return m_lines; }
    verify::SourceLines &lines() { return m_lines; }
    void releaseStatements()
    {
        m_insertEntry.reset();
        m_statements.clear();
    }
    // The file read whole: what only the reading looked things up in goes,
    // so that the corrections and checks after it have its room. The lines
    // noted (lines()) stay.
    void releaseReadState()
    {
        releaseStatements();
        m_words = {};
        m_wordLines = {};
        m_wordIndex = {};
        m_wordsIndexed = false;
        m_keys = {};
        m_readAt = {};
        m_pendingObjects = {};
        m_pendingObjectAt = {};
        m_entryLines = {};
        m_pending = {};
    }

private:
    // The refusal at the line last read, quoting it.
    [[noreturn]] void fail(const QString &reason) const
    {
        throw ReadFailure{place() + u": "_s + verify::QuotingLine(PrintableOnly(reason), lastWritten())};
    }
    // The line last read, as written (its margin aside).
    QString lastWritten() const { return m_stream->lineAt(m_stream->lineNumber()).trimmed(); }
    // The name of the file being read, found once per file: a long source
    // asks it at every entry.
    const QString &fileName() const
    {
        if (m_stream->path() != m_namedPath) {
            m_namedPath = m_stream->path();
            m_name = QFileInfo(m_namedPath).fileName();
        }
        return m_name;
    }
    // "name line N", naming the line last read.
    QString place() const { return fileName() + u" line "_s + QString::number(m_stream->lineNumber()); }
    // Where a row was read, kept for a message that may never be written:
    // put into words only then.
    struct ReadPlace
    {
        QString file; // shared with the reader's, not copied per row
        int line = 0;
        QString written; // the line as written
        QString text() const { return file + QStringLiteral(" line ") + QString::number(line); }
    };
    ReadPlace readPlace() const { return {fileName(), m_stream->lineNumber(), lastWritten()}; }
    // The rows of one table read so far, by number: numbers run from 0 to
    // highest(), so a list indexed by number holds them in their order.
    class RowsRead
    {
    public:
        bool contains(int n) const { return n >= 0 && size_t(n) < m_at.size() && m_at[size_t(n)]; }
        const ReadPlace &at(int n) const { return *m_at[size_t(n)]; }
        void insert(int n, const ReadPlace &place)
        {
            if (n < 0)
                return; // the readers refuse such a number before they note it
            if (size_t(n) >= m_at.size())
                m_at.resize(size_t(n) + 1);
            m_at[size_t(n)] = place;
        }
        // Every number read, lowest first.
        template <typename Each>
        void forEach(Each &&each) const
        {
            for (size_t n = 0; n < m_at.size(); ++n)
                if (m_at[n])
                    each(int(n), *m_at[n]);
        }

    private:
        // A deque: a long section's rows are added without moving those before.
        std::deque<std::optional<ReadPlace>> m_at;
    };
    // The rows of `table` read so far (none when it has none).
    const RowsRead &rowsRead(const QString &table) const
    {
        static const RowsRead none;
        const auto found = m_readAt.constFind(table);
        return found == m_readAt.cend() ? none : *found;
    }
    // The same as the start of a finding.
    QString where() const { return place() + u": "_s; }
    // The number of the line last read, for the book of lines.
    int here() const { return m_stream->lineNumber(); }
    // A status line of the read, with the printable characters only of
    // what it quotes from the file.
    void report(const QString &text) { m_reporter.addToStatusCR(PrintableOnly(text)); }
    // The highest number of a location, object, message or weight: what
    // the player's stores hold.
    static int highest() { return 32767; }
    // Refuses a number above highest() (or below 0), naming what it is.
    void checkRange(int n, const QString &what) const
    {
        if (n < 0 || n > highest())
            fail(what + u" "_s + QString::number(n) + u" is outside 0 to "_s + QString::number(highest())
                 + u", what its table holds"_s);
    }
    // Notes the row `n` of `table` as read at `at`, the line `written`; one
    // read before is refused at the later line, naming both.
    void noteRow(const QString &table, const QString &what, int n, const ReadPlace &at);
    // When `required` (a file this program wrote): refuses, at the end of
    // `section`, a row that has a text (noted as `texts`) and no line there
    // (noted as `lines`).
    void requireEveryRow(const QString &texts, const QString &lines, const QString &section, const QString &what,
                         bool required) const;
    // Why the numbers of a converted condact text leave the range their
    // table holds, or empty.
    QString rangeProblem(const QString &condacts);
    // Names the numbers below the highest text of the section just read
    // that the file gives no text.
    void reportGaps(const QString &table);
    int number(const QString &text, const QString &what) const
    {
        const auto n = Number16(text);
        if (!n)
            fail(what + u" \""_s + core::QuotedStart(text) + u"\" is not a whole number"_s);
        return *n;
    }
    // The number of a /PRO header, refused unless the engine plays it.
    int processNumber(const QString &field) const;
    QString rdSrcFile();
    QString nextLine();
    // Names in the status a line of a text, an exit or an entry that repeats
    // the line before it.
    void noteRepeatedLine(const QString &line, const QString &trimmed);
    QString rawLine() { return m_stream->atEnd() ? QString() : nextLine(); }
    [[noreturn]] void failIncomplete() const;
    void cutComment(QString &line) const
    {
        const qsizetype at = line.indexOf(m_comment);
        if (at >= 0)
            line.truncate(at);
    }
    // cutComment for a line read in the loop: a line of a text keeps the
    // format's rule, but what is cut from it is named with the line.
    void cutReadComment(QString &line);
    void link(QString &line);
    void route(QString &line);
    // Refuses a section keyword other than the one that comes next.
    void checkSectionOrder(const QString &line) const;
    void vocabulary(QString &line);
    void text(QString &line);
    void storeText();
    // The status line of a tag of an ACE text that is no ACE tag, kept as
    // written: "ERROR" only when the program's own tags do not take it.
    QString keptTagNote(const QString &entry, const AceTagFinding &finding) const;
    void textBeforeFirstEntry(const QString &line);
    void connections(QString &line);
    void objects(QString &line);
    // Refuses an object line short of a field or with a word for a switch.
    void checkObjectFields(const QStringList &fields, int obj);
    void process(QString &line);
    void storePending();
    void addCondact(QStringList fields, bool first, const QString &written);
    // Why the converted condacts `text` cannot be stored; empty when they can.
    QString condactsProblem(const QString &text, QString &condacts, QString &numeric);
    // Refuses the file for the entry in progress: `problem` at the line
    // `where` ("name line N: "), quoting `written` as it stands there.
    [[noreturn]] void refuseEntry(const QString &where, const QString &problem, const QString &written) const;
    int caParams(const QString &name);
    std::optional<int> wordNumber(const QString &word, WordPlace place);
    // The rowid of the row of `table` whose `key` is n, from the keys read
    // once per table, or none; addRow inserts a row and remembers its key.
    std::optional<qint64> rowOf(const QString &table, const QString &key, int n);
    void addRow(const QString &table, int n, const QString &sql, const QVariantList &values);
    // The rowid of that row, added by `insertSql` (its one value the key) when none has the key.
    qint64 rowFor(const QString &table, const QString &key, int n, const QString &insertSql);
    void run(const QString &sql, const QVariantList &values);
    // Writes the objects whose text and definition wait (see m_pendingObjects).
    void writePendingObjects();
    void closingSteps();
    void completeSystemMessages();

    bool m_ace;
    QString m_comment, m_typeName;
    int m_wordLength;
    ImportReporter &m_reporter;
    ProgressCounter m_progress;
    QDir m_folder;
    QString m_extension;
    std::shared_ptr<core::TextLineStream> m_stream;
    QString m_fileName; // of m_stream
    verify::SourceLines m_lines;
    QSet<QString> m_opened;
    int m_state = 0;
    QString m_nullWord = u"_"_s;
    bool m_skipBlank = true;
    QString m_refusal;
    bool m_writtenHere = false; // the file opens with this program's banner
    bool m_blankBefore = false; // empty lines came before the line rdSrcFile gave
    QString m_previousLine; // trimmed, of the file being read
    int m_previousLineNumber = 0;
    QString m_textType;
    int m_procNum = 0;
    int m_highestSection = 0; // the highest /PRO section, empty or not
    int m_bellCount = 0;
    // The text entry in progress: its lines as the source gives them.
    bool m_inEntry = false;
    int m_entryNumber = 0;
    QStringList m_entryLines;
    // Counted here rather than asked of the tables for every row.
    int m_nextVocIndex = -1;
    QSet<QString> m_words; // upper case, for the duplicate test
    QHash<QString, ReadPlace> m_wordLines; // a word (an ACE word and its type) -> the line that gave it
    int m_nextEntryNumber = -1;
    // The vocabulary by upper-case word, each word's rows in the view's
    // order, read once the vocabulary is complete; the closing steps, which
    // add words, read it again.
    struct WordRow
    {
        int number, type;
    };
    QHash<QString, std::vector<WordRow>> m_wordIndex;
    bool m_wordsIndexed = false;
    // Each entry's key is looked up here, not in the table, so that a long
    // section reads in linear time.
    QHash<QString, QHash<int, qint64>> m_keys; // table -> key -> rowid
    // A new object's row is written once, whole, at the end of /OBJ, in the
    // order of the texts: not its text first and its definition over it.
    struct PendingObject
    {
        int number = 0;
        QString text;
        // What the definition gives (objnoun to objattrn), held as it is
        // read: the row's values are made once, as it is written.
        bool defined = false;
        QString noun, adjective, locDesc, attr;
        int nounNumber = 0, adjectiveNumber = 0, loc = 0, weight = 0, attrN = 0;
    };
    std::deque<PendingObject> m_pendingObjects; // added without moving those before
    std::vector<int> m_pendingObjectAt; // by object number: its place in m_pendingObjects, or -1
    std::unique_ptr<core::Connection::Statement> m_insertEntry;
    QHash<QString, std::shared_ptr<core::Connection::Statement>> m_statements; // by their SQL
    // The location in progress.
    bool m_inLocation = false;
    int m_location = 0, m_numExits = 0;
    QString m_exits, m_numericExits;
    // The process entry in progress.
    struct Pending
    {
        bool inEntry = false, valid = true;
        QString verb, noun;
        int verbNumber = 0, nounNumber = 0, items = 0;
        QString where; // the file and line of its first line
        QString written; // that line as written
        int header = 0, headerFile = -1; // its first line, and the file (in m_lines) it stands in
        int condactCount = 0; // stored so far, BELL's BEEP too
        QString condacts, problem;
        // Each condact's line and text as written, the condact's own text:
        // a fault is named at the line it stands on.
        struct Line
        {
            QString where, written, condact;
            int source = 0, file = -1; // its line, and the file (in m_lines) it stands in
            int ordinal = 0; // the condact's place in the stored text, 0 first
        };
        std::vector<Line> lines;
        QString faultWhere, faultWritten; // of the first fault addCondact met
    } m_pending;
    QHash<QString, int> m_params;
    QHash<QString, CondActParameters> m_ranges; // by upper-case condact name
    QHash<QString, RowsRead> m_readAt; // table -> number -> the line that gave it
    ReadPlace m_entryPlace; // the header line of the text entry in progress
    mutable QString m_namedPath, m_name; // the file fileName() last named
    QString m_entryFile;
    int m_entryFileId = -1; // in m_lines
    int m_entryLine = 0;

    adventure::CondActChecker m_checker;
    std::optional<AceTagTable> m_aceTags; // an ACE source's tags, read at its first text
    bool m_sawControlSection = false;
    bool m_sawEndMark = false; // the comment "; /END" the writer ends a source with
    bool m_endMarkPromised = false; // the comment at its start that says so // an ACE read met "/CTL": the file is a PC ORV source
};

} // namespace orvix::formats::pcsource
