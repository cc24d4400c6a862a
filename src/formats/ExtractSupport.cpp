/*
 * Keeps the working state of one read of a text extract and gives its section readers line access,
 * number checks and vocabulary look-ups. Lines come in through next(), which stores the current
 * line that fail(), warn() and noteKey() then report or record against. A refusal is thrown as
 * ExtractError, so nothing after a failed check runs. Look-ups read the Vocabulary table on first
 * use and answer from memory afterwards, so its rows must be stored before the first look-up, or
 * dropCaches() called after they change.
 */
#include "ExtractSupport.h"

#include "core/Database.h"
#include "adventure/CondActText.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "verify/SourceLines.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats::extract {

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const QString &DashLine()
{
    static const QString dashes(74, u'-');
    return dashes;
}

const QString &ExtractEndMark()
{
    static const QString mark = u"; /END"_s;
    return mark;
}

// Gives the line: ; This file ends with "; /END". It is put together from ExtractEndMark(), so the
// promise and the mark cannot drift apart.
const QString &ExtractEndMarkPromise()
{
    static const QString line = u"; This file ends with \""_s + ExtractEndMark() + u"\"."_s;
    return line;
}

// Each banner in the table is exactly eight characters, because only the last eight of the trimmed
// line are compared, letter case included. A line ending in "on 2.1.0" gives 2, one ending in "RVS
// v2.1" gives 4. A new row of any other length would never match.
int LevelOfBanner(const QString &versionLine)
{
    const QString banner = versionLine.trimmed().right(8);
    struct Row
    {
        const char16_t *banner;
        int level;
    };
    // "on 5.0.0" is what the writer puts there for databases of that version.
    static const Row rows[] = {
        {u"0.1 Beta", 1}, {u"on 2.0.0", 1}, {u"ORVS 1.0", 2}, {u"on 2.1.0", 2}, {u"RVS v1.1", 3},
        {u"S32 v1.1", 3}, {u"on 2.2.0", 3}, {u"on 4.0.0", 3}, {u"on 5.0.0", 3}, {u"v2.0beta", 4},
        {u"RVS v2.0", 4}, {u"S32 v2.0", 4}, {u"RVS v2.1", 4}, {u"S32 v2.1", 4},
    };
    for (const Row &row : rows)
        if (banner == QStringView(row.banner))
            return row.level;
    return 0;
}

QString UnknownVersionText(const QString &versionLine)
{
    return u"Incorrect version of DiRodi. Let support"_s + u"\r\n"_s + u"know about '"_s
           + core::QuotedStart(versionLine.trimmed()) + u"'"_s;
}

QString OldVersionText(bool brenn)
{
    if (brenn)
        return u"This version of DiRodi is < 2.0. It is not compatible"_s + u"\r\n"_s
               + u"with Orvix 4.0 and Brenn snapshots. It does not support characters"_s + u"\r\n"_s
               + u"and Graphics correctly."_s;
    return u"This version of DiRodi is < 1.0. It is not compatible"_s + u"\r\n"_s
           + u"with Orvix 4.0 and Orv snapshots. It does not support characters"_s + u"\r\n"_s
           + u"and Graphics correctly."_s;
}

// The parameter is moved from, so the body must use the member `stream`; `stream_` is null by
// then. The reporter is held by reference and has to outlive this state.
ReadState::ReadState(std::shared_ptr<core::TextLineStream> stream_, ImportReporter &reporter_)
    : stream(std::move(stream_)), reporter(reporter_), progress(reporter_)
{
    lines.readFrom(stream);
}

// Defined here because the header only forward-declares CondActChecker, and destroying the
// unique_ptr to it needs the complete type.
ReadState::~ReadState() = default;

// The end is tested before reading, so a file that is cut short fails with the text of what was
// expected instead of yielding an empty line. The returned reference is to the member `line`,
// which the next call overwrites.
const QString &ReadState::next(const QString &expected)
{
    if (stream->atEnd())
        throw ExtractError(u"The file ends after line "_s + QString::number(stream->lineNumber()) + u" before "_s
                           + expected + u"."_s);
    line = stream->readLine();
    if (stream->lineNumber() % 256 == 0)
        stream->yieldNowAndThen();
    // The line of 74 dashes ends the General data and every section: with a
    // blank after it, it would end nothing, and the section after it would be
    // read as this one's lines and refused far below. Refused here, at its line.
    if (line.size() > DashLine().size() && line.startsWith(DashLine()))
        RefuseBlanksAfterFraming(*this, stream->lineNumber(), line, DashLine(),
                                 u"the line of 74 dashes that ends "_s
                                     + (section.isEmpty() ? u"the General data"_s : section));
    noteRepeatedLine();
    return line;
}

// With equal lines at 41 and 42, the warning is given at 42 and names 41; a third equal line at 43
// warns again and names 42. Empty lines and lines made only of dashes are passed over, since they
// repeat as framing.
void ReadState::noteRepeatedLine()
{
    // An entry's condacts, a location's exits, a picture's drawing commands
    // and a glyph's bytes hold no count of their lines, and two equal lines
    // one after the other may be meant (two NEWLINEs, a stroke drawn again):
    // read as written, but never taken in unnamed, since a line written
    // twice by mistake reads the same way.
    const QString trimmed = line.trimmed();
    const bool uncounted = (state >= 2 && state <= 6) || (state >= 10 && state <= 300) || trimmed.startsWith(u"0x"_s);
    const bool rule = !trimmed.isEmpty() && trimmed.count(u'-') == trimmed.size();
    if (uncounted && !trimmed.isEmpty() && !rule && trimmed == previousLine
        && previousLineNumber == stream->lineNumber() - 1)
        warn(u"the same as line "_s + QString::number(previousLineNumber) + u"; both are read, as written"_s);
    // Stored for every line, also where no warning applies, so the first line of an uncounted part
    // is compared with the line really before it.
    previousLine = trimmed;
    previousLineNumber = stream->lineNumber();
}

void ReadState::fail(const QString &reason) const
{
    failAt(stream->lineNumber(), line, reason);
}

QString ReadState::inFile() const
{
    return QFileInfo(stream->path()).fileName() + u": "_s;
}

QString ReadState::where() const
{
    return QFileInfo(stream->path()).fileName() + u" line "_s + QString::number(stream->lineNumber()) + u": "_s;
}

void ReadState::warn(const QString &text)
{
    reporter.addToStatusCR(where() + text);
}

// Every failure raised through this state ends here except the early end of file in next(), which
// has no line to quote. It never returns, which is why callers such as number() need no return
// after it.
void ReadState::failAt(int lineNumber, const QString &text, const QString &reason) const
{
    throw ExtractError(u"Line "_s + QString::number(lineNumber) + u": "_s + verify::QuotingLine(reason, text));
}

// Blanks around the number are allowed, a sign is optional, and at most six ASCII digits are
// taken, which keeps toInt() from overflowing. "-32768" passes; "40000" fits the pattern but falls
// through to the failure for its range; "0000005" fails for its seven digits.
int ReadState::number(const QString &text, const QString &what) const
{
    static const QRegularExpression whole(u"^[+-]?[0-9]{1,6}$"_s);
    const QString t = text.trimmed();
    if (whole.match(t).hasMatch()) {
        const int n = t.toInt();
        if (n >= -32768 && n <= 32767)
            return n;
    }
    fail(what + u" is not a number"_s);
}

// Both bounds are allowed values. Text that is no number has already failed in number(), with its
// own message.
int ReadState::numberIn(const QString &text, const QString &what, int low, int high) const
{
    const int n = number(text, what);
    if (n < low || n > high)
        fail(what + u" "_s + QString::number(n) + u" is outside "_s + QString::number(low) + u" to "_s
             + QString::number(high) + u", what its table holds"_s);
    return n;
}

// Keys are separate for each kind, so the same number may appear once under two kinds. The first
// line is kept, as a repeat throws before the insert.
void ReadState::noteKey(const QString &kind, int n)
{
    QHash<int, int> &lines = m_keyLines[kind];
    if (const auto first = lines.constFind(n); first != lines.constEnd())
        fail(kind + u" "_s + QString::number(n) + u" comes again (first at line "_s + QString::number(*first)
             + u"): each has one entry"_s);
    lines.insert(n, stream->lineNumber());
}

// Uses value() so that asking about an unknown kind adds no empty entry.
int ReadState::keyLine(const QString &kind, int n) const
{
    return m_keyLines.value(kind).value(n, 0);
}

// The sort puts a row equal to the whole folded word before rows that match only in the letters
// the type reads. The values are bound in the order of their marks: those of `same.sql` first, the
// folded word last. `typeCondition` stands between them, so it must hold no marks of its own.
std::optional<int> SameWordNumber(const QString &word, const QString &typeCondition)
{
    // The word itself before the words that are the same in the letters the type reads.
    const adventure::WordCondition same = adventure::SameWordCondition(
        u"Word"_s, word, adventure::WordLengthOfType(core::coreState().AdventureType));
    const QVariant v = core::AdventureConnection().scalar(
        u"SELECT vocnum FROM Vocabulary WHERE "_s + same.sql + u" AND ("_s + typeCondition
            + u") ORDER BY upperword(Word) = ? DESC, voctypen, vocnum, Word LIMIT 1"_s,
        same.values + QVariantList{core::FoldLetters(word)});
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

adventure::SharedWordIndex ReadState::words()
{
    if (!m_index)
        m_index = std::make_shared<adventure::WordIndex>();
    return m_index;
}

// The rank is the row's place in the sorted result: rowids 7, 3, 9 coming back in that order get
// 0, 1, 2. A row missing from the hash is of a type not wanted.
const QHash<qint64, int> &ReadState::typeRanks(const QString &typeCondition)
{
    auto it = m_typeRanks.constFind(typeCondition);
    if (it != m_typeRanks.cend())
        return *it;
    // The rows of the types wanted, in SameWordNumber's order after the word itself.
    QHash<qint64, int> ranks;
    const core::QueryResult r = core::AdventureConnection().query(
        u"SELECT rowid FROM Vocabulary WHERE ("_s + typeCondition + u") ORDER BY voctypen, vocnum, Word, rowid"_s);
    for (const auto &row : r.rows)
        ranks.insert(row.at(0).toLongLong(), int(ranks.size()));
    return *m_typeRanks.insert(typeCondition, std::move(ranks));
}

// A whole match beats any rank: a row of rank 0 that is alike only in its first letters loses to
// the word itself at rank 5. Between two of the same sort the lower rank wins. If the winning row
// has no number the answer is none, even when a later row has one, as in SameWordNumber.
std::optional<int> ReadState::indexedWordNumber(const QString &word, const QString &typeCondition)
{
    // As SameWordNumber finds it: the word itself first, then the order of the ranks.
    const QHash<qint64, int> &ranks = typeRanks(typeCondition);
    const QString whole = core::FoldLetters(word);
    const adventure::VocabularyRow *best = nullptr;
    bool bestWhole = false;
    int bestRank = 0;
    for (const adventure::VocabularyRow &row : words()->same(word)) {
        const auto rank = ranks.constFind(row.rowid);
        if (rank == ranks.cend())
            continue;
        const bool isWhole = core::FoldLetters(row.word) == whole;
        if (!best || (isWhole && !bestWhole) || (isWhole == bestWhole && *rank < bestRank)) {
            best = &row;
            bestWhole = isWhole;
            bestRank = *rank;
        }
    }
    return best && best->hasNumber ? std::optional<int>(best->number) : std::nullopt;
}

// Misses are kept too, so an unknown word is searched for once. The line feed parts word from
// condition in the key, as a word read from one line cannot hold it.
bool ReadState::hasWord(const QString &word, const QString &typeCondition)
{
    const QString key = core::FoldLetters(word) + u'\n' + typeCondition;
    auto it = m_words.find(key);
    if (it == m_words.end()) {
        it = m_words.insert(key, indexedWordNumber(word, typeCondition));
    }
    return it->has_value();
}

int ReadState::wordNumber(const QString &word, const QString &typeCondition, const QString &what)
{
    if (!hasWord(word, typeCondition))
        fail(what + u" "_s + core::QuotedStart(word) + u" is not in the vocabulary"_s);
    // hasWord() has just stored this key with a value, so the key must be built exactly as it is
    // there.
    return *m_words.value(core::FoldLetters(word) + u'\n' + typeCondition);
}

// The flag, not an empty hash, tells that the table was read, so an empty vocabulary is not
// queried again. The reference holds until dropCaches().
const std::vector<ReadState::NumberedRow> &ReadState::numbered(int number, int type)
{
    if (!m_numberedRead) {
        // One pass: each number's rows in the order of their words, as each
        // number's own statement had them.
        const core::QueryResult r = core::AdventureConnection().query(
            u"SELECT vocnum, voctypen, Word, vocindex FROM Vocabulary WHERE vocnum IS NOT NULL AND voctypen IS NOT "
            u"NULL ORDER BY voctypen, vocnum, Word, rowid"_s);
        for (const auto &row : r.rows) {
            bool numberOk = false, typeOk = false;
            const int n = row.at(0).toInt(&numberOk), t = row.at(1).toInt(&typeOk);
            if (numberOk && typeOk)
                m_numbered[{n, t}].push_back(
                    {row.at(3).toLongLong(), !row.at(3).isNull(), row.at(2).toString(), !row.at(2).isNull()});
        }
        m_numberedRead = true;
    }
    static const std::vector<NumberedRow> none;
    const auto it = m_numbered.constFind({number, type});
    return it == m_numbered.cend() ? none : *it;
}

QString ReadState::wordOfNumber(int number, int type)
{
    const std::vector<NumberedRow> &rows = numbered(number, type);
    if (rows.empty() || !rows.front().hasWord)
        fail(u"no word numbered "_s + QString::number(number) + u" of type "_s + QString::number(type));
    return rows.front().word;
}

// For `start` "LAM", a row "LAM" wins whatever its index. Without it, "LAMB" with a Null index
// beats "LAMP" with index 4, and of two indexed rows the lower index wins.
QString ReadState::numberedWord(int number, int type, const QString &start)
{
    // The letters of `start` counted as characters, as substr counts them.
    const QString folded = core::FoldLetters(start);
    const NumberedRow *best = nullptr;
    bool bestWhole = false;
    for (const NumberedRow &row : numbered(number, type)) {
        if (!row.hasWord || core::FoldLetters(core::FirstCharacters(row.word, int(start.size()))) != folded)
            continue;
        const bool whole = core::FoldLetters(row.word) == folded;
        // A Null index sorts first; rows alike keep the order of their words.
        const bool before = !best || (whole && !bestWhole)
                            || (whole == bestWhole
                                && (best->hasIndex && (!row.hasIndex || row.vocindex < best->vocindex)));
        if (before) {
            best = &row;
            bestWhole = whole;
        }
    }
    return best ? best->word : QString();
}

// Values are bound by place, so callers must follow the column order written here. After
// dropCaches() the statement is prepared anew and earlier references are dead.
core::Connection::Statement &ReadState::insertEntry()
{
    if (!m_insertEntry)
        m_insertEntry = std::make_unique<core::Connection::Statement>(
            core::AdventureConnection(),
            u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    return *m_insertEntry;
}

// The stored count is held to 0 to 2, so a table value of 5 is returned as 2. An unknown name
// throws before anything is cached.
int ReadState::condactParameters(const QString &name)
{
    const QString key = name.toUpper();
    auto it = m_condacts.find(key);
    if (it == m_condacts.end()) {
        const QVariant v = core::AdventureConnection().scalar(
            u"SELECT CaNumParam FROM CondActs WHERE CaName = ? COLLATE NOCASE ORDER BY CaNum LIMIT 1"_s, {name});
        if (v.isNull())
            fail(u"the condact "_s + core::QuotedStart(name) + u" is not known"_s);
        it = m_condacts.insert(key, qBound(0, v.toInt(), 2));
    }
    return *it;
}

// Built on the same index as the word look-ups, so the vocabulary is indexed once for both.
adventure::CondActChecker &ReadState::checker()
{
    if (!m_checker)
        m_checker = std::make_unique<adventure::CondActChecker>(words());
    return *m_checker;
}

// An empty result counts as not yet read, so it would be read again at the next call.
const QHash<QString, CondActParameters> &ReadState::condactRanges()
{
    if (m_condactRanges.isEmpty())
        m_condactRanges = ReadCondActParameters();
    return m_condactRanges;
}

// Lets go of what came from the vocabulary, and the prepared insert. The checker goes together
// with the index it was built from. The condact tables and the key lines stay, since they do not
// depend on vocabulary rows.
void ReadState::dropCaches()
{
    m_index.reset();
    m_typeRanks.clear();
    m_numbered.clear();
    m_numberedRead = false;
    m_words.clear();
    m_insertEntry.reset();
    m_checker.reset();
}

} // namespace orvix::formats::extract
