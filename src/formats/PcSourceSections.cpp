// The PC Orv and ACE source reader's sections before the processes: the
// vocabulary, the texts, the location connections and the objects.

#include "PcSourceReading.h"

#include "core/Database.h"
#include "core/Routines.h"

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats::pcsource {

namespace {

QString ProperCase(const QString &text) { return text.left(1).toUpper() + text.mid(1).toLower(); }

const QStringList &TextKeywords()
{
    static const QStringList k{u"/MTX"_s, u"/OTX"_s, u"/LTX"_s, u"/CON"_s};
    return k;
}

} // namespace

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
    const QString order = core::VocabularyViewOrder();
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
    const int destination = number(FieldOf(fields, 1), u"the destination of exit "_s + core::QuotedStart(word));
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
    // A word cut to the word length; the source's null word is stored as "_".
    const auto wordAt = [&](int n) {
        const QString word = FieldOf(f, n).left(m_wordLength);
        return m_nullWord != u"_"_s && word == m_nullWord ? u"_"_s : word;
    };
    QString noun = wordAt(5);
    QString adjective = u"_"_s;
    int nounNumber = 255, adjectiveNumber = 255;
    const auto n = wordNumber(noun, u"voctypen = 2 OR voctypen = 7"_s);
    if (!n) {
        m_reporter.addToStatusCR(u"ERROR: Noun shown for object "_s + QString::number(obj)
                                 + u" is not a Noun.\r\nNoun and Adjective set to _"_s);
        noun = u"_"_s;
    } else {
        nounNumber = *n;
        adjective = wordAt(6);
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

} // namespace orvix::formats::pcsource
