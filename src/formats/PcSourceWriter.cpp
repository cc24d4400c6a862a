// The PC Orv source writer: the open adventure in the layout the source
// reader takes, for the PC Orv and the ACE target alike.

#include "PcSource.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats {

namespace {

const QString DashLine = u"; - - - - - - - - - -"_s;

// "%aN": left-justified in N columns, cut to N characters.
QString Col(const QString &text, int width) { return text.leftJustified(width, u' ', true); }
// "%sN": right-justified in N columns, N asterisks when it needs more.
QString Num(int n, int width)
{
    const QString s = QString::number(n);
    return s.size() > width ? QString(width, u'*') : s.rightJustified(width, u' ');
}

class Writer
{
public:
    explicit Writer(ImportReporter &reporter) : m_reporter(reporter) {}
    QStringList run();

private:
    // One stored text: its tags removed, each paragraph wrapped to 60
    // columns, an empty line between paragraphs. `what` names it in the
    // list of texts that will not read back as stored.
    void showDesc(const QString &stored, bool asComments, const QString &what);
    void entry(const std::vector<QVariant> &row);
    void reportLosses();

    ImportReporter &m_reporter;
    QStringList m_lines;
    QHash<QString, int> m_params;
    QStringList m_changedTexts; // texts the reader will not give back as stored
    QStringList m_lostEntries;  // entries the reader will not give back
};

// The text without its tags, as the source can carry it: a TAB for "<ht>"
// (the reader's form of a TAB), the other tags dropped.
QString WithoutTags(const QString &stored)
{
    QString text = stored;
    text.replace(u"<ht>"_s, u"\t"_s, Qt::CaseInsensitive);
    for (;;) {
        const qsizetype open = text.indexOf(u'<');
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open);
        if (close < 0)
            break;
        text.remove(open, close - open + 1);
    }
    return text;
}

// The paragraph as the source writes it. The reader writes every "&" as
// "&amp;" and every "<" or ">" outside a tag as its entity, so those are
// written as plain characters; "&sp;" as the blank it shows.
QString PlainParagraph(const QString &paragraph)
{
    QString plain = paragraph;
    plain.replace(u"&amp;"_s, u"&"_s);
    plain.replace(u"&sp;"_s, u" "_s);
    QString characters = plain;
    characters.replace(u"&lt;"_s, u"<"_s);
    characters.replace(u"&gt;"_s, u">"_s);
    // Where the characters would come back as a tag, the entities stay.
    QString back = characters;
    back.replace(u"&"_s, u"&amp;"_s);
    QString expected = plain;
    expected.replace(u"&"_s, u"&amp;"_s);
    expected.replace(u"&amp;lt;"_s, u"&lt;"_s);
    expected.replace(u"&amp;gt;"_s, u"&gt;"_s);
    return EscapeLoneBrackets(back) == expected ? characters : plain;
}

void Writer::showDesc(const QString &stored, bool asComments, const QString &what)
{
    const QString text = WithoutTags(stored);
    if (text.isEmpty())
        return;
    const QString mark = core::coreState().strCurChr;
    const QStringList paragraphs = text.split(mark);
    QStringList written;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString plain = PlainParagraph(paragraphs.at(i));
        if (!plain.isEmpty()) {
            // The reader joins lines with a blank of its own, so the wrap's
            // closing blanks go; the paragraph's own last blanks stay.
            QStringList lines = core::WrapText(plain, 60).split(u"\r\n"_s);
            for (QString &line : lines)
                while (line.endsWith(u' '))
                    line.chop(1);
            qsizetype trailing = 0;
            while (trailing < plain.size() && plain.at(plain.size() - 1 - trailing) == u' ')
                ++trailing;
            lines.last() += QString(trailing, u' ');
            written << lines;
        }
        if (i + 1 < paragraphs.size())
            written << QString();
    }
    for (const QString &line : std::as_const(written))
        m_lines << (asComments ? u"; "_s + line : line);
    if (asComments)
        return;
    // What the reader makes of these lines: each is cut at ";", and one
    // that begins with "/" starts the next entry.
    QStringList readBack;
    bool endsEarly = false;
    for (const QString &line : std::as_const(written)) {
        if (line.startsWith(u'/')) {
            endsEarly = true;
            break;
        }
        readBack << line.section(u';', 0, 0);
    }
    QString expected = text;
    expected.replace(u'\t', u"<ht>"_s);
    if (endsEarly || PcSourceText(readBack, false) != expected)
        m_changedTexts << what;
}

QStringList Writer::run()
{
    auto &db = AdventureConnection();
    for (const auto &r : db.query(u"SELECT CaName, CaNumParam FROM CondActs"_s).rows)
        m_params.insert(r[0].toString().toUpper(), r[1].toInt());
    m_lines << u"; Exported in PC ORV format by Orvix Export Version "_s
                   + db.scalar(u"SELECT SysExportVersion FROM System LIMIT 1"_s).toString()
            << u"; This is an export of Orvix DataBase "_s + QFileInfo(core::databaseState().DatabasePath).fileName()
            << u"; Adventure Name: "_s + db.scalar(u"SELECT advname FROM Adventure LIMIT 1"_s).toString()
            << u"/CTL"_s << u"_ ; Null word character is an underline"_s;
    const QString vocOrder = core::VocabularyViewOrder();
    QString objOrder = core::databaseState().ObjectsOrder;
    if (!core::IsValidSortOrder(u"Objects"_s, objOrder))
        objOrder = u"objnum"_s;
    // Before each section a dash line and an empty line; inside the text
    // sections the empty line would become a line break of the last text.
    const auto section = [&](const QString &header, bool afterText) {
        m_lines << DashLine;
        if (!afterText)
            m_lines << QString();
        m_lines << header;
    };
    section(u"/VOC"_s, false);
    for (const auto &r :
         db.query(u"SELECT Word, vocnum, voctype FROM Vocabulary WHERE voctypen < 7 ORDER BY "_s + vocOrder).rows)
    {
        QString line = Col(r[0].toString(), 8) + Num(r[1].toInt(), 3);
        // A full word column meeting a three-digit number would read as one
        // field; the reader keeps far fewer letters than the column holds.
        if (line.at(8) != u' ' && line.at(7) != u' ')
            line[7] = u' ';
        m_lines << line + u"   "_s + r[2].toString();
    }
    const auto texts = [&](const QString &header, const QString &sql, const QString &what, bool afterText) {
        section(header, afterText);
        for (const auto &r : db.query(sql).rows) {
            m_lines << u"/"_s + r[0].toString();
            showDesc(r[1].toString(), false, what + u" "_s + r[0].toString());
        }
    };
    texts(u"/STX"_s, u"SELECT smsgnum, smsgmsg FROM SystemMessages ORDER BY smsgnum"_s, u"System Message"_s, false);
    texts(u"/MTX"_s, u"SELECT msgnum, msgmsg FROM Messages ORDER BY msgnum"_s, u"Message"_s, true);
    texts(u"/OTX"_s, u"SELECT objnum, objdesc FROM Objects ORDER BY "_s + objOrder, u"Object"_s, true);
    texts(u"/LTX"_s, u"SELECT locnum, locdesc FROM Locations ORDER BY locnum"_s, u"Location"_s, true);
    section(u"/CON"_s, true);
    for (const auto &r : db.query(u"SELECT locnum, exits FROM Locations ORDER BY locnum"_s).rows) {
        m_lines << u"/"_s + r[0].toString();
        const QStringList tokens = r[1].toString().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i + 1 < tokens.size(); i += 2)
            m_lines << Col(tokens.at(i), 5) + u"   "_s + Col(tokens.at(i + 1), 5);
        if (tokens.size() % 2)
            m_reporter.addToStatusCR(u"The exits of location "_s + r[0].toString() + u" end with a word alone; it is left out."_s);
    }
    section(u"/OBJ"_s, false);
    for (const auto &r : db.query(u"SELECT objnum, objloc, objweight, objattrn, objnoun, objadject FROM Objects "
                                  u"ORDER BY "_s + objOrder)
                             .rows) {
        const int attr = r[3].toInt();
        // The noun column meets the adjective: keep a blank between them (the
        // reader keeps five letters of each).
        QString noun = Col(r[4].toString(), 6);
        if (noun.at(5) != u' ')
            noun[5] = u' ';
        m_lines << u"/"_s + QString::number(r[0].toInt()) + u" "_s + QString::number(r[1].toInt()) + u" "_s
                       + QString::number(r[2].toInt()) + u" "_s + (attr == 1 || attr == 3 ? u"Y"_s : u"_"_s) + u" "_s
                       + (attr == 2 || attr == 3 ? u"Y"_s : u"_"_s) + u" "_s + noun
                       + Col(r[5].toString(), 5);
    }
    m_lines << DashLine << QString();
    const int highest = std::max(0, db.scalar(u"SELECT coalesce(max(estype), 0) FROM ProcessTables WHERE canum >= 0"_s).toInt());
    const auto entries = db.query(u"SELECT w1, w2, w1num, w2num, CondActs, canum, estype FROM ProcessTables "
                                  u"WHERE estype >= 0 ORDER BY estype, w1num, w2num, canum"_s)
                             .rows;
    std::size_t next = 0;
    for (int h = 0; h <= highest; ++h) {
        m_lines << u"/PRO "_s + QString::number(h) << QString();
        for (; next < entries.size() && entries[next][6].toInt() == h; ++next)
            entry(entries[next]);
        m_lines << DashLine << QString();
    }
    m_lines << u"; /FLG This is added to give documentation on the flags."_s << u"; /"_s;
    for (const auto &r : db.query(u"SELECT flgnum, flgdesc FROM Flags WHERE flgmod > 0 AND flgdesc <> '' ORDER BY flgnum"_s).rows) {
        m_lines << u"; /"_s + r[0].toString();
        showDesc(r[1].toString(), true, QString());
    }
    m_lines << DashLine << QString();
    m_lines << u"; /PRD This is added to give documentation on the Processes > 2."_s << u"; /"_s;
    for (const auto &r :
         db.query(u"SELECT PMsgNum, PMsgMsg FROM ProcDesc WHERE PMsgNum > 2 AND PMsgMsg <> '' ORDER BY PMsgNum"_s).rows) {
        m_lines << u"; /"_s + r[0].toString();
        showDesc(r[1].toString(), true, QString());
    }
    reportLosses();
    return m_lines;
}

// One process entry, its first condact line carrying the words. A column
// the value fills would meet the next one and read as one field with it:
// the value is cut by one, and the entry counts as lost when that cut
// changes what the reader takes (it keeps five letters of a word anyway).
void Writer::entry(const std::vector<QVariant> &row)
{
    const QString number = row[5].toString();
    QString verb = row[2].toInt() == 1 || row[2].toInt() == 255 ? u"_"_s : row[0].toString();
    QString noun = row[3].toInt() == 1 || row[3].toInt() == 255 ? u"_"_s : row[1].toString();
    const QStringList tokens = row[4].toString().split(u' ', Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        m_lostEntries << number + u" ("_s + verb + u" "_s + noun + u", no condacts)"_s;
    bool cut = false;
    const auto column = [&cut](const QString &value, int width, bool counts) {
        if (value.size() < width)
            return value.leftJustified(width, u' ');
        cut = cut || counts;
        return value.left(width - 1) + u' ';
    };
    for (qsizetype i = 0; i < tokens.size();) {
        const QString &name = tokens.at(i);
        const auto found = m_params.constFind(name.toUpper());
        if (found == m_params.constEnd())
            throw OrvixError(u"Entry "_s + number + u": \""_s + name + u"\" is no condact."_s);
        const int n = *found;
        if (i + n >= tokens.size())
            throw OrvixError(u"Entry "_s + number + u": the condact "_s + name + u" lacks parameters."_s);
        const QString p1 = n >= 1 ? tokens.at(i + 1) : QString();
        const QString p2 = n >= 2 ? tokens.at(i + 2) : QString();
        // The last value of a line meets nothing and is written whole.
        QString line = column(verb, 8, false) + column(noun, 8, false);
        if (p1.isEmpty() && p2.isEmpty())
            line += name;
        else
            line += column(name, 10, true) + (p2.isEmpty() ? p1 : column(p1, 8, true) + p2);
        while (line.endsWith(u' '))
            line.chop(1);
        m_lines << line;
        verb.clear();
        noun.clear();
        i += n + 1;
    }
    if (cut)
        m_lostEntries << number + u" ("_s + row[0].toString() + u" "_s + row[1].toString() + u", a value too wide)"_s;
    m_lines << QString();
}

// The source has no escapes and fixed columns: the author learns before
// reading the file anywhere what will not come back.
void Writer::reportLosses()
{
    const auto list = [](const QStringList &items) {
        constexpr int shown = 5;
        return items.mid(0, shown).join(u", "_s) + (items.size() > shown ? u", ..."_s : QString());
    };
    if (!m_changedTexts.isEmpty())
        m_reporter.addToStatusCR(QString::number(m_changedTexts.size())
                                 + u" text(s) will read back changed (a \";\" ends a line of the source, a line "_s
                                 + u"beginning \"/\" starts an entry, \"&sp;\" becomes a blank): "_s
                                 + list(m_changedTexts));
    if (!m_lostEntries.isEmpty())
        m_reporter.addToStatusCR(QString::number(m_lostEntries.size())
                                 + u" process entr(ies) cannot be written so that they read back: "_s
                                 + list(m_lostEntries));
}

} // namespace

QStringList PcSourceLines(ImportReporter &reporter)
{
    Writer writer(reporter);
    return writer.run();
}

bool ExportPcSource(const QString &targetPath, ImportReporter &reporter, QString *error)
{
    QString dummy;
    QString &message = error ? *error : dummy;
    message.clear();
    return WriteTextLinesFile(targetPath, [&] { return PcSourceLines(reporter); }, u"the source"_s, u"PC ORV Export completed"_s, reporter,
                              message);
}

} // namespace orvix::formats
