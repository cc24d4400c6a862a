// The PC Orv and ACE source reader: comments, linked files, the control
// section and the section loop, and the readers of every section.

#include "ImportTarget.h"
#include "PcSource.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Routines.h"
#include "adventure/CondActText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats {

namespace {

struct ReadFailure
{
    QString message;
};

QString CompressTrim(const QString &text) { return core::StringFunctions(text, u"compress,trim"_s); }

// Field n (0 first) of a line split at single blanks; empty past the end.
QString FieldOf(const QStringList &fields, int n) { return n < fields.size() ? fields.at(n) : QString(); }

std::optional<int> Number16(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= -32768 && n <= 32767 ? std::optional<int>(n) : std::nullopt;
}

QString ProperCase(const QString &text) { return text.left(1).toUpper() + text.mid(1).toLower(); }

const QStringList &TextKeywords()
{
    static const QStringList k{u"/MTX"_s, u"/OTX"_s, u"/LTX"_s, u"/CON"_s};
    return k;
}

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
    }
    // False when the file has no /VOC (the reporter has the refusal).
    bool run(std::shared_ptr<core::TextLineStream> stream, const QString &path);
    bool sawControlSection() const { return m_sawControlSection; }
    void releaseStatements() { m_insertEntry.reset(); }

private:
    [[noreturn]] void fail(const QString &reason) const
    {
        throw ReadFailure{QFileInfo(m_stream->path()).fileName() + u" line "_s + QString::number(m_stream->lineNumber())
                          + u": "_s + reason};
    }
    int number(const QString &text, const QString &what) const
    {
        const auto n = Number16(text);
        if (!n)
            fail(what + u" \""_s + text + u"\" is not a whole number"_s);
        return *n;
    }
    QString rdSrcFile();
    QString rawLine() { return m_stream->atEnd() ? QString() : m_stream->readLine(); }
    void cutComment(QString &line) const
    {
        const qsizetype at = line.indexOf(m_comment);
        if (at >= 0)
            line.truncate(at);
    }
    void link(QString &line);
    void route(QString &line);
    void vocabulary(QString &line);
    void text(QString &line);
    void storeText();
    void connections(QString &line);
    void objects(QString &line);
    void process(QString &line);
    void storePending();
    int caParams(const QString &name);
    std::optional<int> wordNumber(const QString &word, const QString &condition);
    void closingSteps();
    int freeNumber(int type);

    bool m_ace;
    QString m_comment, m_typeName;
    int m_wordLength;
    ImportReporter &m_reporter;
    ProgressCounter m_progress;
    QDir m_folder;
    QString m_extension;
    std::shared_ptr<core::TextLineStream> m_stream;
    QSet<QString> m_opened;
    int m_state = 0;
    QString m_nullWord = u"_"_s;
    bool m_skipBlank = true;
    QString m_textType;
    int m_procNum = 0;
    int m_bellCount = 0;
    // The text entry in progress: its lines as the source gives them.
    bool m_inEntry = false;
    int m_entryNumber = 0;
    QStringList m_entryLines;
    // Counted here rather than asked of the tables for every row.
    int m_nextVocIndex = -1;
    QSet<QString> m_words; // upper case, for the duplicate test
    int m_nextEntryNumber = -1;
    QHash<QString, std::optional<int>> m_wordNumbers; // "word|condition", once the vocabulary is read
    std::unique_ptr<core::Connection::Statement> m_insertEntry;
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
        QString condacts, problem;
    } m_pending;
    QHash<QString, int> m_params;
    adventure::CondActChecker m_checker;
    bool m_sawControlSection = false; // an ACE read met "/CTL": the file is a PC ORV source
};

QString SourceReader::rdSrcFile()
{
    if (m_stream->atEnd())
        return QString();
    QString line = m_stream->readLine();
    while (m_skipBlank && line.trimmed().isEmpty() && !m_stream->atEnd())
        line = m_stream->readLine();
    return line;
}

bool SourceReader::run(std::shared_ptr<core::TextLineStream> stream, const QString &path)
{
    m_stream = std::move(stream);
    m_opened.insert(QFileInfo(path).canonicalFilePath());
    while (!m_stream->atEnd()) {
        m_stream->yieldNowAndThen();
        QString line = m_comment;
        while (line.startsWith(m_comment))
            line = rdSrcFile();
        cutComment(line);
        // A link as the last line of a file still leads on to the vocabulary.
        if (line.startsWith(u"/LNK"_s))
            link(line);
        if (m_stream->atEnd() && m_state == 1) {
            m_reporter.addToStatusCR(u"\r\n\r\nERROR: Invalid file.\r\nCannot find /VOC keyword\r\n"_s
                                     + u"Add it at the start of your vocabulary\r\nImport aborted."_s);
            return false;
        }
        route(line);
    }
    if (m_state < 2) {
        m_reporter.addToStatusCR(u"\r\n\r\nERROR: Invalid file.\r\nCannot find /VOC keyword\r\n"_s
                                 + u"Add it at the start of your vocabulary\r\nImport aborted."_s);
        return false;
    }
    if (m_state == 9) {
        QString empty;
        process(empty);
    }
    closingSteps();
    return true;
}

void SourceReader::link(QString &line)
{
    const QString name = FieldOf(CompressTrim(line).split(u' '), 1);
    // Only a bare name of the source's own folder: no folder part, no "..".
    const bool bare = !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"."_s
                      && name != u".."_s && !name.contains(u':');
    if (!bare)
        fail(u"ERROR: linked file not allowed: "_s + name);
    QString file = name;
    if (!file.contains(u'.'))
        file += u'.' + m_extension;
    const QFileInfo info(m_folder.filePath(file));
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !info.isFile())
        fail(u"ERROR: linked file not found: "_s + name);
    if (m_opened.contains(canonical) || QFileInfo(canonical).dir() != QDir(m_folder.canonicalPath()))
        fail(u"ERROR: linked file not allowed: "_s + name);
    QString error;
    auto next = core::TextLineStream::open(info.absoluteFilePath(), &error);
    if (!next)
        fail(u"Cannot read "_s + info.absoluteFilePath() + u": "_s + error);
    m_opened.insert(canonical);
    m_stream = next;
    m_reporter.addToStatus(u"\r\nLoading "_s + m_typeName + u" Source "_s + info.absoluteFilePath() + u"\r\n"_s);
    line = m_comment;
    while (line.startsWith(m_comment))
        line = rawLine();
    cutComment(line);
}

void SourceReader::route(QString &line)
{
    switch (m_state) {
    case 0: {
        const QString next = CompressTrim(rawLine());
        m_nullWord = next.left(1);
        m_state = 1;
        break;
    }
    case 1:
        if (m_ace && line.startsWith(u"/CTL"_s))
            m_sawControlSection = true;
        if (line.startsWith(u"/VOC"_s)) {
            m_state = 2;
            m_progress.start(255);
        }
        break;
    case 2: vocabulary(line); break;
    case 3: case 4: case 5: case 6:
        m_skipBlank = false;
        text(line);
        break;
    case 7: connections(line); break;
    case 8: objects(line); break;
    case 9: process(line); break;
    default: break;
    }
}

void SourceReader::vocabulary(QString &line)
{
    auto &db = AdventureConnection();
    if (m_nextVocIndex < 0) {
        m_nextVocIndex = db.scalar(u"SELECT count(*) FROM Vocabulary"_s).toInt();
        for (const auto &r : db.query(u"SELECT upper(Word) FROM Vocabulary"_s).rows)
            m_words.insert(r[0].toString());
    }
    const int n = m_nextVocIndex;
    if (line.contains(u"/STX"_s)) {
        m_nextVocIndex += 2;
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES "
                   u"(?, 1, '*', 7, 'RESERVED'), (?, 255, '_', 7, 'RESERVED')"_s,
                   {n, n + 1});
        m_textType = u"System Message"_s;
        m_state = 3;
        m_reporter.addToStatus(u"Loaded ORV source Vocabulary\r\n"_s);
        return;
    }
    line = CompressTrim(line);
    if (line.isEmpty())
        return;
    const QStringList fields = line.split(u' ');
    const QString word = line.left(m_wordLength).split(u' ').first();
    if (!m_ace && m_words.contains(word.toUpper())) {
        m_reporter.addToStatus(u"ERROR: Duplicate Word.\r\nWord "_s + line + u" deleted.\r\n"_s);
        return;
    }
    const QString typeField = fields.size() > 2 ? fields.at(2) : u" "_s;
    static const QStringList types{u"verb"_s, u"adverb"_s, u"noun"_s, u"adjective"_s, u"preposition"_s,
                                   u"conjugation"_s, u"pronoun"_s};
    const int type = std::max(0, int(types.indexOf(typeField.toLower())));
    if (type == 0 && typeField.toLower() == u"reserved"_s)
        m_reporter.addToStatusCR(u"The word "_s + word + u" of type Reserved is stored as a verb."_s);
    const int vocnum = number(FieldOf(fields, 1), u"the word number"_s);
    if (vocnum < 0 || vocnum > 255)
        fail(u"the word number "_s + QString::number(vocnum) + u" is not 0 to 255"_s);
    m_progress.step();
    db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, ?, ?)"_s,
               {n, vocnum, word, type, ProperCase(typeField)});
    ++m_nextVocIndex;
    m_words.insert(word.toUpper());
}

void SourceReader::storeText()
{
    auto &db = AdventureConnection();
    const QString text = PcSourceText(m_entryLines, m_ace);
    const int n = m_entryNumber;
    const auto upsert = [&](const QString &table, const QString &key, const QString &field) {
        if (db.scalar(u"SELECT 1 FROM "_s + table + u" WHERE "_s + key + u" = ?"_s, {n}).isNull())
            db.execute(u"INSERT INTO "_s + table + u" ("_s + key + u", "_s + field + u") VALUES (?, ?)"_s, {n, text});
        else
            db.execute(u"UPDATE "_s + table + u" SET "_s + field + u" = ? WHERE "_s + key + u" = ?"_s, {text, n});
    };
    switch (m_state) {
    case 3: upsert(u"SystemMessages"_s, u"smsgnum"_s, u"smsgmsg"_s); break;
    case 4: upsert(u"Messages"_s, u"msgnum"_s, u"msgmsg"_s); break;
    case 5:
        upsert(u"Objects"_s, u"objnum"_s, u"objdesc"_s);
        db.execute(u"UPDATE Objects SET objnoun = '_', objnumnoun = 255, objadject = '_', objnumadject = 255, "
                   u"objlocdesc = 'Not Created', objloc = 252, objweight = 0, objattr = '', objattrn = 0 "
                   u"WHERE objnum = ?"_s,
                   {n});
        break;
    case 6:
        upsert(u"Locations"_s, u"locnum"_s, u"locdesc"_s);
        db.execute(u"UPDATE Locations SET numexits = 0, exits = '', numericexits = '', picloc = '', pickey = '', "
                   u"locshortdesc = '', picgraphic = 1, oldpicloc = ' ' WHERE locnum = ?"_s,
                   {n});
        break;
    default: break;
    }
}

void SourceReader::text(QString &line)
{
    if (TextKeywords().contains(line.left(4))) {
        if (m_inEntry)
            storeText();
        if (m_state == 6)
            m_skipBlank = true;
        m_reporter.addToStatus(u"Loaded Orv source "_s + m_textType + u" Text\r\n"_s);
        ++m_state;
        auto &db = AdventureConnection();
        if (m_state == 4) {
            const int h = db.scalar(u"SELECT coalesce(max(smsgnum), -1) FROM SystemMessages WHERE smsgnum >= 0"_s).toInt();
            db.execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, 'Script IS on.'), (?, 'Script IS off.')"_s,
                       {h + 1, h + 2});
            m_textType = u"Message"_s;
        } else if (m_state == 5) {
            m_textType = u"Object"_s;
        } else if (m_state == 6) {
            m_textType = u"Location"_s;
        }
        m_progress.start(255);
        m_inEntry = false;
        return;
    }
    if (line.startsWith(u'/')) {
        if (m_inEntry) {
            m_progress.step();
            storeText();
        }
        const QString header = core::CompressText(line).mid(1);
        qsizetype end = header.size();
        for (const QChar stop : {u' ', u'/'}) {
            const qsizetype at = header.indexOf(stop);
            if (at >= 0 && at < end)
                end = at;
        }
        m_entryNumber = number(header.left(end), m_textType + u" number"_s);
        if (m_entryNumber < 0)
            fail(m_textType + u" number "_s + QString::number(m_entryNumber) + u" is below 0"_s);
        m_entryLines.clear();
        m_inEntry = true;
        return;
    }
    m_entryLines << line;
}

std::optional<int> SourceReader::wordNumber(const QString &word, const QString &condition)
{
    // The vocabulary is complete before the first look-up; the closing
    // steps, which add words, empty the cache.
    const QString key = word.toUpper() + u'|' + condition;
    const auto cached = m_wordNumbers.constFind(key);
    if (cached != m_wordNumbers.constEnd())
        return *cached;
    QString order = core::databaseState().VocabularyOrder;
    if (!core::IsValidSortOrder(u"vocabulary"_s, order))
        order = u"voctypen, vocnum, word"_s;
    const QVariant v = AdventureConnection().scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = ? COLLATE NOCASE AND ("_s
                                                        + condition + u") ORDER BY "_s + order + u" LIMIT 1"_s,
                                                    {word});
    const std::optional<int> n = v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    m_wordNumbers.insert(key, n);
    return n;
}

void SourceReader::connections(QString &line)
{
    auto &db = AdventureConnection();
    if (line.startsWith(u'/')) {
        if (m_inLocation) {
            if (db.scalar(u"SELECT 1 FROM Locations WHERE locnum = ?"_s, {m_location}).isNull())
                db.execute(u"INSERT INTO Locations (locnum, locdesc, numexits, exits, numericexits, picloc, pickey, "
                           u"locshortdesc, picgraphic, oldpicloc) VALUES (?, '', 0, '', '', '', '', '', 1, ' ')"_s,
                           {m_location});
            db.execute(u"UPDATE Locations SET numexits = ?, exits = ?, numericexits = ? WHERE locnum = ?"_s,
                       {m_numExits, m_exits, m_numericExits, m_location});
            m_progress.step();
        }
        if (line.startsWith(u"/OBJ"_s)) {
            m_state = 8;
            m_reporter.addToStatus(u"Loaded Orv Source Location Connections\r\n"_s);
            m_progress.start(255);
            m_inLocation = false;
            return;
        }
        const QString header = core::CompressText(line).mid(1);
        m_location = number(header.section(u' ', 0, 0).section(u'/', 0, 0), u"the location number"_s);
        m_numExits = 0;
        m_exits.clear();
        m_numericExits.clear();
        m_inLocation = true;
        return;
    }
    line = CompressTrim(line);
    if (line.isEmpty())
        return;
    const QStringList fields = line.split(u' ');
    const QString word = fields.at(0);
    const int destination = number(FieldOf(fields, 1), u"the destination of exit "_s + word);
    const auto n = wordNumber(word, u"voctypen = 0 OR (voctypen = 2 AND vocnum < 20)"_s);
    if (!n) {
        m_reporter.addToStatusCR(u"ERROR: Exit word "_s + word + u" of location "_s + QString::number(m_location)
                                 + u" is not a verb or a noun below 20.\r\nExit deleted"_s);
        return;
    }
    m_numExits += 2;
    const QString sep = m_exits.isEmpty() ? QString() : u" "_s;
    m_exits += sep + word + u' ' + QString::number(destination);
    m_numericExits += sep + QString::number(*n) + u' ' + QString::number(destination);
}

void SourceReader::objects(QString &line)
{
    auto &db = AdventureConnection();
    if (line.startsWith(u"/PRO"_s)) {
        m_procNum = number(FieldOf(CompressTrim(line).split(u' '), 1), u"the process number"_s);
        m_state = 9;
        m_reporter.addToStatus(u"Loaded Orv Source Object Definitions\r\n"_s);
        m_progress.start(255);
        return;
    }
    line = CompressTrim(line.mid(1));
    if (line.isEmpty())
        return;
    const QStringList f = line.split(u' ');
    const int obj = number(f.at(0), u"the object number"_s);
    const QString where = FieldOf(f, 1);
    int loc = 0;
    QString locDesc;
    if (where == u"252"_s || where == m_nullWord) {
        loc = 252;
        locDesc = u"Not created."_s;
    } else if (where == u"253"_s || where == u"WORN"_s) {
        loc = 253;
        locDesc = u"Worn."_s;
    } else if (where == u"254"_s || where == u"CARRIED"_s) {
        loc = 254;
        locDesc = u"Carried."_s;
    } else {
        loc = number(where, u"the location of object "_s + QString::number(obj));
        locDesc = u"At "_s + QString::number(loc) + u"."_s;
    }
    const QString weightField = FieldOf(f, 2);
    const int weight = weightField == m_nullWord ? 0 : number(weightField, u"the weight of object "_s + QString::number(obj));
    int attrN = 0;
    QString attr;
    if (FieldOf(f, 3) == u"Y"_s) {
        attrN += 1;
        attr += u"C"_s;
    }
    if (FieldOf(f, 4) == u"Y"_s) {
        attrN += 2;
        attr += u"WR"_s;
    }
    QString noun = FieldOf(f, 5).left(m_wordLength);
    if (m_nullWord != u"_"_s && noun == m_nullWord)
        noun = u"_"_s;
    QString adjective = u"_"_s;
    int nounNumber = 255, adjectiveNumber = 255;
    const auto n = wordNumber(noun, u"voctypen = 2 OR voctypen = 7"_s);
    if (!n) {
        m_reporter.addToStatusCR(u"ERROR: Noun shown for object "_s + QString::number(obj)
                                 + u" is not a Noun.\r\nNoun and Adjective set to _"_s);
        noun = u"_"_s;
    } else {
        nounNumber = *n;
        adjective = FieldOf(f, 6).left(m_wordLength);
        if (m_nullWord != u"_"_s && adjective == m_nullWord)
            adjective = u"_"_s;
        const auto a = wordNumber(adjective, u"voctypen = 3 OR voctypen = 7"_s);
        if (!a) {
            m_reporter.addToStatusCR(u"ERROR: Adjective shown for object "_s + QString::number(obj)
                                     + u" is not an Adjective.\r\nAdjective set to _"_s);
            adjective = u"_"_s;
        } else {
            adjectiveNumber = *a;
        }
    }
    m_progress.step();
    if (db.scalar(u"SELECT 1 FROM Objects WHERE objnum = ?"_s, {obj}).isNull())
        db.execute(u"INSERT INTO Objects (objnum, objdesc) VALUES (?, '')"_s, {obj});
    db.execute(u"UPDATE Objects SET objnoun = ?, objnumnoun = ?, objadject = ?, objnumadject = ?, objlocdesc = ?, "
               u"objloc = ?, objweight = ?, objattr = ?, objattrn = ? WHERE objnum = ?"_s,
               {noun, nounNumber, adjective, adjectiveNumber, locDesc, loc, weight, attr, attrN, obj});
}

int SourceReader::caParams(const QString &name)
{
    if (m_params.isEmpty())
        for (const auto &r : AdventureConnection().query(u"SELECT CaName, CaNumParam FROM CondActs"_s).rows)
            m_params.insert(r[0].toString().toUpper(), r[1].toInt());
    return m_params.value(name.toUpper(), -1);
}

void SourceReader::storePending()
{
    Pending &p = m_pending;
    if (!p.inEntry)
        return;
    const QString record = u"Record "_s + p.verb + u" "_s + p.noun + u" "_s + p.condacts;
    if (!p.valid) {
        m_reporter.addToStatusCR(p.problem + u"\r\n"_s + record + u"\r\nRecord Deleted"_s);
        return;
    }
    QString condacts, numeric;
    if (p.condacts.isEmpty())
        p.items = 0;
    bool ok = true;
    QString message;
    try {
        caParams(QString()); // fills the table of condacts
        condacts = ConvertCAs(p.condacts, m_params);
        numeric = m_checker.CondActsToNumeric(m_checker.LocationWordsToNumbers(condacts), ok, message);
    } catch (const OrvixError &e) {
        m_reporter.addToStatusCR(e.message() + u"\r\n"_s + record + u"\r\nRecord Deleted"_s);
        return;
    }
    // A word parameter that names no word of its type would leave its
    // condact without the parameter in the numeric form the engine runs.
    if (!ok) {
        m_reporter.addToStatusCR(message + u"\r\n"_s + record + u"\r\nRecord Deleted"_s);
        return;
    }
    auto &db = AdventureConnection();
    if (m_nextEntryNumber < 0)
        m_nextEntryNumber = db.scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt();
    if (!m_insertEntry)
        m_insertEntry = std::make_unique<core::Connection::Statement>(
            db, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    m_progress.step();
    m_insertEntry->run({m_nextEntryNumber++, m_procNum, p.verb, p.noun, p.verbNumber, p.nounNumber, p.items,
                        condacts, numeric});
}

void SourceReader::process(QString &line)
{
    Pending &p = m_pending;
    if (line.isEmpty()) {
        storePending();
        p.inEntry = false;
        p.valid = true;
        return;
    }
    line = core::CompressText(line);
    const QStringList f = line.split(u' ');
    // A condact of the entry: its name and as many parameters as it takes.
    const auto addCondact = [&](const QString &name, const QString &p1, const QString &p2, bool first) {
        m_reporter.checkForFlags(name + u" "_s + p1 + u" "_s + p2);
        if (name == u"BELL"_s) {
            p.items = first ? 3 : p.items + 3;
            ++m_bellCount;
            p.condacts += (first ? QString() : u" "_s) + u"BEEP 120 100"_s;
            return;
        }
        const int n = caParams(name);
        if (n < 0) {
            p.valid = false;
            p.problem += (p.problem.isEmpty() ? QString() : u" and "_s) + u"Condact ("_s + name + u") is not known"_s;
            p.condacts += (first ? QString() : u" "_s) + name;
            return;
        }
        if ((n >= 1 && p1.isEmpty()) || (n >= 2 && p2.isEmpty())) {
            p.valid = false;
            p.problem += (p.problem.isEmpty() ? QString() : u" and "_s) + u"Condact ("_s + name + u") needs "_s
                         + QString::number(n) + u" parameters"_s;
        }
        p.items += n + (first ? 0 : 1);
        p.condacts += (first ? QString() : u" "_s) + name;
        if (n >= 1)
            p.condacts += u' ' + p1;
        if (n >= 2)
            p.condacts += u' ' + p2;
    };
    if (!line.startsWith(u' ')) {
        if (p.inEntry)
            storePending();
        if (line.startsWith(u"/PRO"_s)) {
            m_reporter.addToStatusCR(u"Changed Process # from "_s + QString::number(m_procNum) + u" to "_s + FieldOf(f, 1));
            m_procNum = number(FieldOf(f, 1), u"the process number"_s);
            p.inEntry = false;
            return;
        }
        p = Pending{};
        p.inEntry = true;
        const auto word = [&](const QString &field) {
            QString w = field.left(m_wordLength);
            if (m_nullWord != u"_"_s && w == m_nullWord)
                w = u"_"_s;
            return w;
        };
        p.verb = word(FieldOf(f, 0));
        const auto v = wordNumber(p.verb, u"(voctypen = 0 OR (voctypen = 2 AND vocnum < 20)) OR voctypen = 7"_s);
        if (!v) {
            p.problem = u"Word1 ("_s + p.verb + u") not a verb"_s;
            p.valid = false;
        } else {
            p.verbNumber = *v;
        }
        p.noun = word(FieldOf(f, 1));
        const auto n = wordNumber(p.noun, u"voctypen = 2 OR voctypen = 7"_s);
        if (!n) {
            if (!p.problem.isEmpty())
                p.problem += u" and "_s;
            p.problem += u"Word2 ("_s + p.noun + u") is not a Noun"_s;
            p.valid = false;
        } else {
            p.nounNumber = *n;
        }
        // The first condact counts as one item with its parameters, each later one as its
        // parameters and one more.
        p.items = 1;
        if (!FieldOf(f, 2).isEmpty())
            addCondact(FieldOf(f, 2), FieldOf(f, 3), FieldOf(f, 4), true);
        return;
    }
    const QString name = FieldOf(f, 1);
    if (name.isEmpty())
        return;
    addCondact(name, FieldOf(f, 2), FieldOf(f, 3), p.condacts.isEmpty());
}

int SourceReader::freeNumber(int type)
{
    // 255 means "no word", so it is never handed out.
    const QVariant free = AdventureConnection().scalar(
        u"WITH RECURSIVE n(v) AS (SELECT 21 UNION ALL SELECT v + 1 FROM n WHERE v < 254) "
        u"SELECT min(v) FROM n WHERE v NOT IN (SELECT vocnum FROM Vocabulary WHERE voctypen = ?)"_s,
        {type});
    return free.isNull() ? -1 : free.toInt();
}

void SourceReader::closingSteps()
{
    auto &db = AdventureConnection();
    m_reporter.addToStatus(u"Loaded "_s + m_typeName + u" Source Process Tables.\r\n"_s);
    if (m_bellCount > 0)
        m_reporter.addToStatusCR(u"All BELL Actions have been converted to BEEP 120 100"_s);
    const auto addWord = [&](const QString &word, int type, const QString &typeName) {
        const int n = freeNumber(type);
        if (n < 0) {
            m_reporter.addToStatusCR(u"No free word number for "_s + word + u"; its commands are not added."_s);
            return;
        }
        const int index = db.scalar(u"SELECT coalesce(max(vocindex), -1) + 1 FROM Vocabulary"_s).toInt();
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, ?, ?)"_s,
                   {index, n, word, type, typeName});
    };
    m_insertEntry.reset();
    m_wordNumbers.clear();
    if (!wordNumber(u"TURN"_s, u"voctypen = 0"_s))
        addWord(u"TURN"_s, 0, u"Verb"_s);
    // The TURN entries name ON and OFF as prepositions: a source without
    // them gets them, as an extract does, so the entries' numeric form is whole.
    for (const QString &word : {u"ON"_s, u"OFF"_s})
        if (!wordNumber(word, u"voctypen = 4"_s))
            addWord(word, 4, u"Preposition"_s);
    addWord(u"SCRIP"_s, 2, u"Noun"_s);
    m_wordNumbers.clear();
    const auto turn = wordNumber(u"TURN"_s, u"voctypen = 0"_s);
    const auto scrip = wordNumber(u"SCRIP"_s, u"voctypen = 2"_s);
    const auto load = wordNumber(u"LOAD"_s, u"voctypen = 0"_s);
    int base = db.scalar(u"SELECT max(canum) FROM ProcessTables"_s).toInt();
    if (db.scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt() == 0) {
        base = 0;
        m_reporter.addToStatus(u"No status records generated from file"_s);
    }
    struct Entry
    {
        QString w1;
        std::optional<int> n1;
        int numcas;
        QString condacts;
    };
    const Entry entries[] = {{u"TURN"_s, turn, 4, u"PREP OFF SCRIPT 0"_s},
                             {u"TURN"_s, turn, 4, u"PREP ON SCRIPT 1"_s},
                             {u"LOAD"_s, load, 2, u"SCRIPT 2"_s}};
    for (const Entry &e : entries) {
        if (!e.n1 || !scrip) {
            m_reporter.addToStatusCR(u"No word "_s + (e.n1 ? u"SCRIP"_s : e.w1) + u": the entry "_s + e.w1
                                     + u" SCRIP "_s + e.condacts + u" is not added."_s);
            continue;
        }
        bool ok = true;
        QString message;
        adventure::CondActChecker checker; // sees the words added above
        const QString numeric = checker.CondActsToNumeric(e.condacts, ok, message);
        if (!ok) {
            m_reporter.addToStatusCR(message + u": the entry "_s + e.w1 + u" SCRIP "_s + e.condacts
                                     + u" is not added."_s);
            continue;
        }
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
                   u"VALUES (?, 0, ?, 'SCRIP', ?, ?, ?, ?, ?)"_s,
                   {++base, e.w1, *e.n1, *scrip, e.numcas, e.condacts, numeric});
    }
    const int highest = db.scalar(u"SELECT coalesce(max(estype), -1) FROM ProcessTables"_s).toInt();
    for (int n = 3; n <= highest; ++n)
        db.execute(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ' ')"_s, {n});
    m_reporter.printFlagAnalysis();
}

} // namespace

int ConvertACEColors(const QString &name)
{
    static const QStringList names{u"black"_s,        u"blue"_s,          u"red"_s,          u"magenta"_s,
                                   u"green"_s,        u"cyan"_s,          u"yellow"_s,       u"white"_s,
                                   u"bright black"_s, u"bright blue"_s,   u"bright red"_s,   u"bright magenta"_s,
                                   u"bright green"_s, u"bright cyan"_s,   u"bright yellow"_s, u"bright white"_s};
    return int(names.indexOf(name.toLower()));
}

QString ConvertACETags(const QString &source)
{
    const QChar open(229), close(230);
    QString text = source;
    auto &db = AdventureConnection();
    for (;;) {
        const qsizetype p1 = text.indexOf(u'<');
        if (p1 < 0)
            break;
        // A stray ">" before the tag is left as it stands: pair "<" with the next ">".
        const qsizetype p2 = text.indexOf(u'>', p1);
        if (p2 < 0)
            break;
        QString tag = text.mid(p1, p2 - p1 + 1);
        const QString inner = tag.mid(1, tag.size() - 2);
        const qsizetype eq = inner.indexOf(u'=');
        const QString name = (eq < 0 ? inner : inner.left(eq)).toLower();
        const auto rows = db.query(u"SELECT OrvixTag, OrvixTagVal FROM Codes WHERE ACETag = ? COLLATE NOCASE LIMIT 1"_s,
                                   {name})
                              .rows;
        if (!rows.empty() && !name.isEmpty()) {
            tag.replace(name, rows[0][0].toString());
            if (rows[0][1].toString() == u"CO"_s && eq >= 0) {
                const QString value = inner.mid(eq + 1);
                if (!value.isEmpty())
                    tag.replace(value, QString::number(ConvertACEColors(value)));
            }
        }
        tag.replace(u'<', open).replace(u'>', close);
        text = text.left(p1) + tag + text.mid(p2 + 1);
    }
    return text.replace(open, u'<').replace(close, u'>');
}

QString ConvertCAs(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    QHash<QString, int> params;
    for (const auto &r : AdventureConnection().query(u"SELECT CaName, CaNumParam FROM CondActs"_s).rows)
        params.insert(r[0].toString().toUpper(), r[1].toInt());
    return ConvertCAs(text, params);
}

QString ConvertCAs(const QString &text, const QHash<QString, int> &params)
{
    if (text.trimmed().isEmpty())
        return QString();
    static const QStringList wordCondacts{u"PREP"_s, u"NOUN2"_s, u"ADJECT1"_s, u"ADVERB"_s, u"ADJECT2"_s};
    const QStringList tokens = text.split(u' ');
    QString out;
    for (qsizetype i = 0; i < tokens.size();) {
        const QString &name = tokens.at(i);
        out += name + u' ';
        const auto found = params.constFind(name.toUpper());
        if (found == params.constEnd())
            throw OrvixError(u"Condact ("_s + name + u") is not known"_s);
        const int n = *found;
        for (int k = 1; k <= n && i + k < tokens.size(); ++k) {
            const QString &p = tokens.at(i + k);
            const QString up = p.toUpper();
            QString replacement = p;
            if (up == u"_"_s)
                replacement = wordCondacts.contains(name) ? p : u"252"_s;
            else if (up == u"CARRIED"_s)
                replacement = u"254"_s;
            else if (up == u"HERE"_s)
                replacement = u"255"_s;
            else if (up == u"WORN"_s)
                replacement = u"253"_s;
            out += replacement + u' ';
        }
        i += n + 1;
    }
    return out.trimmed();
}

bool PcSourceReader::read(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter)
{
    m_error.clear();
    const ImportResult result = ImportPcSource(sourcePath, targetDatabase, m_kind, reporter);
    m_declined = result.status == ImportStatus::Declined;
    m_error = result.message;
    return result.ok();
}

ImportResult ImportPcSource(const QString &sourcePath, const QString &targetDatabase, SourceKind kind,
                            ImportReporter &reporter, const std::function<void()> &finish)
{
    const bool ace = kind == SourceKind::Ace;
    const QString typeName = ace ? u"ACE"_s : u"PCORV"_s;
    const auto failed = [&reporter](const QString &message) {
        reporter.addToStatusCR(message);
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Failed, message};
    };
    const QString absolute = QFileInfo(sourcePath).absoluteFilePath();
    QString error;
    auto stream = core::TextLineStream::open(absolute, &error);
    if (!stream)
        return failed(u"Cannot read "_s + sourcePath + u": "_s + error);
    reporter.showProgress(true);
    auto &state = core::coreState();
    const QString previousType = state.AdventureType;
    const bool previousGraphics = state.UseGraphics, previousCharSets = state.UseCharSets;
    const auto restore = [&] {
        state.AdventureType = previousType;
        state.AdventureTypeLower = previousType.toLower();
        state.UseGraphics = previousGraphics;
        state.UseCharSets = previousCharSets;
    };
    state.AdventureType = ace ? u"Orvix"_s : u"ORV"_s;
    state.AdventureTypeLower = state.AdventureType.toLower();
    state.UseGraphics = false;
    state.UseCharSets = false;
    reporter.addToStatus(u"cls"_s);
    reporter.addToStatusCR(u"Creating default database for "_s + targetDatabase + u"\r\n"_s
                           + u"This will take a few minutes."_s);
    ImportTarget target;
    switch (target.create(targetDatabase, &error)) {
    case ImportTarget::Status::Declined:
        restore();
        reporter.addToStatusCR(u"Import cancelled"_s);
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Declined, QString()};
    case ImportTarget::Status::Failed:
        restore();
        return failed(error);
    case ImportTarget::Status::Ready: break;
    }
    reporter.addToStatus(u"Loading "_s + typeName + u" Source "_s + sourcePath + u"\r\n"_s);
    reporter.addToStatus(u"Look for a User Flag Analysis at end of Status\r\n"_s);
    SourceReader reader(kind, absolute, reporter);
    // An ACE read that stumbles on a PC ORV source (the ACE target is one)
    // says how to read it.
    const auto withHint = [&](const QString &message) {
        return reader.sawControlSection()
                   ? message + u"\r\nThis file is a PC ORV source (it has a /CTL section): import it as "_s
                         + u"a PC ORV .sce source file."_s
                   : message;
    };
    const auto abandon = [&](const QString &message) {
        reader.releaseStatements(); // before the database goes
        reporter.addToStatusCR(message);
        reporter.addToStatusCR(target.discardNote());
        target.discard();
        restore();
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Failed, message};
    };
    try {
        auto &db = AdventureConnection();
        {
            core::Connection::Transaction transaction(db);
            if (!reader.run(stream, absolute))
                return abandon(withHint(u"Import aborted."_s));
            db.execute(u"UPDATE Adventure SET adventype = ?, graphics = 0, charsets = 0, source = ?"_s,
                       {state.AdventureType, ace ? u"ACE"_s : u"PCOrv"_s});
            transaction.commit();
        }
        if (finish)
            finish();
        if (!target.commit(&error)) {
            restore();
            return failed(error);
        }
    } catch (const ReadFailure &e) {
        return abandon(withHint(e.message));
    } catch (const OrvixError &e) {
        return abandon(withHint(e.message()));
    } catch (const std::exception &e) {
        return abandon(withHint(QString::fromLocal8Bit(e.what())));
    }
    reporter.showProgress(false);
    reporter.message(QFileInfo(sourcePath).fileName() + u" Loaded"_s, QString());
    return ImportResult{ImportStatus::Imported, QString()};
}

} // namespace orvix::formats
