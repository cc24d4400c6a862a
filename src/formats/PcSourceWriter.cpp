// The PC Orv source writer: the open adventure in the layout the source
// reader takes, for the PC Orv and the ACE target alike.

#include "LeftOutTexts.h"
#include "OrvRulesConversion.h"
#include "PcSource.h"
#include "PcSourceNotation.h"
#include "PcSourceWords.h"
#include "ImportReporter.h"

#include "adventure/CondActLookup.h"
#include "adventure/CondActText.h"
#include "adventure/StoredText.h"
#include "adventure/SystemNumbers.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Routines.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <span>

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

using pcsource::ReadBackWords;
using pcsource::WordPlace;

class Writer
{
public:
    Writer(ImportReporter &reporter, SourceKind target)
        : m_reporter(reporter), m_target(target), m_rules(PcSourceConversion())
    {
        for (const QString &line : std::as_const(m_rules.report))
            m_reporter.addToStatusCR(line);
    }
    EncodedLines run();

private:
    void section(const QString &header, bool afterText);
    void vocabulary(const QString &order);
    // One vocabulary row: `text` of `number` and VocTypeN `storedType`
    // (VocType `typeName`), as the conversion writes it.
    void word(const QString &text, int number, int storedType, const QString &typeName);
    void texts(const QString &objectOrder);
    void connections();
    void objects(const QString &objectOrder);
    void processes();
    void notes();
    // One stored text: its tags as they stand, each paragraph wrapped to 60
    // columns, an empty line between paragraphs. `what` names it in the
    // list of texts that will not read back as stored.
    // False when the text is left out, holding a character the source
    // cannot hold (named with it in the report).
    bool showDesc(const QString &stored, bool asComments, const QString &what);
    void entry(const std::vector<QVariant> &row);
    // The word to write for a word of the adventure (see ReadBackWords);
    // what will not read back is added to `changes`.
    // The word to write for `word`; `changes` names it when it reads back
    // otherwise, and *readsAsNone (when given) is set when the reader will
    // find no word of its kind for it and refuse the line.
    QString wordFor(const QString &word, std::optional<int> number, WordPlace place, QStringList &changes,
                    bool *readsAsNone = nullptr);
    void reportLosses();

    ImportReporter &m_reporter;
    const SourceKind m_target; // the source the author chose, named in the report
    const OrvRulesConversion m_rules; // what a Brenn game needs to play under the Orv rules
    EncodedLines m_lines; // the file's bytes as they are made
    QHash<QString, int> m_params;
    ReadBackWords m_words;
    int m_wordLength = 5; // the written adventure's
    // Texts the reader will not give back as stored, by the reason why.
    std::map<QString, QStringList> m_changedTexts;
    QStringList m_leftOutTexts; // texts holding a character the source cannot hold, with it
    std::vector<LeftOutText> m_leftOut; // the same as data
    QStringList m_lostEntries;  // entries the reader will not give back
    QStringList m_changedExits, m_changedObjects, m_changedEntries; // a word of theirs reads back as another
    QStringList m_wordLostEntries; // not written: a word of theirs reads back as no word of its kind
    int m_highestCalled = 0; // the highest process a written entry calls
};

// The text as the source carries it: a TAB for the tab tag (the reader's
// form of a TAB), a blank for the print comma's (the format has no print
// comma; the words it parts stay apart), every other tag as it stands,
// which the reader keeps.
QString AsSourceText(const QString &stored)
{
    QString text = adventure::WithPrintCommasAsBlanks(stored);
    text.replace(adventure::TabTag(), u"\t"_s, Qt::CaseInsensitive);
    return text;
}

// A text line that begins with "/" would start the next entry. A wrapped
// line never does: its break moves before the last word of the line above
// (the reader joins the two with a blank, so the text is the same), or the
// blanks closing the line above move down, or one character back where a
// word was cut, or the two lines become one. A paragraph that begins with
// "/" is written after a blank, which it then keeps.
void KeepSlashFromLineStarts(QStringList &lines, std::vector<bool> &cutInWord)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString &above = lines[i - 1];
        while (lines.at(i).startsWith(u'/') && cutInWord[size_t(i - 1)] && above.size() > 1) {
            lines[i].prepend(above.back());
            above.chop(1);
        }
        if (!lines.at(i).startsWith(u'/'))
            continue;
        // Blanks that close the line above go down to open this one: the
        // reader keeps both, and joins the two with its blank between.
        qsizetype kept = above.size();
        while (kept > 0 && above.at(kept - 1) == u' ')
            --kept;
        if (kept > 0 && kept < above.size()) {
            lines[i].prepend(above.mid(kept));
            above.truncate(kept);
            continue;
        }
        // The last run of blanks in the line above that a word not beginning
        // "/" follows; all but one of its blanks go down with the word.
        qsizetype blank = above.lastIndexOf(u' ');
        while (blank > 0 && above.at(blank + 1) == u'/')
            blank = above.lastIndexOf(u' ', blank - 1);
        while (blank > 0 && above.at(blank - 1) == u' ')
            --blank;
        if (blank > 0) {
            lines[i] = above.mid(blank + 1) + u' ' + lines.at(i);
            above.truncate(blank);
            continue;
        }
        above += (cutInWord[size_t(i - 1)] ? QString() : u" "_s) + lines.at(i);
        cutInWord[size_t(i - 1)] = cutInWord[size_t(i)];
        lines.removeAt(i);
        cutInWord.erase(cutInWord.begin() + i);
        --i;
    }
    if (lines.first().startsWith(u'/'))
        lines.first().prepend(u' ');
}

// The paragraph in lines of up to `width` columns, broken only at blanks:
// a word longer than a line stands whole on a line of its own, since the
// reader joins lines with a blank. Of a run of blanks where a line ends, one
// is that join and the others close the line above; joined with one blank
// each, the lines give the paragraph back.
QStringList WrapAtBlanks(const QString &paragraph, int width)
{
    QStringList lines;
    QString line;
    for (qsizetype at = 0; at < paragraph.size();) {
        qsizetype word = at;
        while (word < paragraph.size() && paragraph.at(word) == u' ')
            ++word;
        qsizetype end = word;
        while (end < paragraph.size() && paragraph.at(end) != u' ')
            ++end;
        const qsizetype blanks = word - at;
        if (blanks == 0 || end == word || line.size() + (end - at) <= width || line.trimmed().isEmpty()) {
            line += QStringView(paragraph).sliced(at, end - at);
        } else {
            line += QString(blanks - 1, u' ');
            lines << line;
            line = paragraph.mid(word, end - word);
        }
        at = end;
    }
    lines << line;
    return lines;
}

// A raw line break (a pasted or imported text) is the break it stands
// for: written as is it would start a line of the file of its own.
QString AsWritten(const QString &stored)
{
    const QString mark = core::coreState().strCurChr;
    return core::NormalizeNewlines(AsSourceText(stored)).replace(core::coreState().strOldChr, mark);
}

// The first character of `stored` a text of the source cannot hold, or
// none: the comment mark has no other form there.
QChar UnwritableInText(const QString &stored)
{
    for (const QString &paragraph : AsWritten(stored).split(core::coreState().strCurChr)) {
        QChar unwritable;
        SourceTextLine(adventure::WithLetterOe(paragraph), u';', &unwritable);
        if (!unwritable.isNull())
            return unwritable;
    }
    return QChar();
}

// Why a text's lines, `written` from its paragraphs `plains` (as the
// source writes them), read back as another text: each way the reader
// takes them otherwise that they hold.
QStringList ReadBackChanges(const QStringList &plains, const QStringList &written)
{
    QStringList reasons;
    const auto blanksAlone = [](const QString &p) {
        return !p.isEmpty() && std::all_of(p.begin(), p.end(), [](QChar c) { return c == u' '; });
    };
    if (std::any_of(plains.begin(), plains.end(), [](const QString &p) { return p.startsWith(u'/'); }))
        reasons << u"a paragraph beginning \"/\" is written after a blank"_s;
    // A text of one paragraph of blanks is read as that line.
    if (plains.size() > 1 && std::any_of(plains.begin(), plains.end(), blanksAlone))
        reasons << u"a paragraph of blanks alone reads back as a paragraph break"_s;
    if (written.contains(u"\t"_s))
        reasons << u"a line that is a TAB alone reads back as a paragraph break"_s;
    if (reasons.isEmpty())
        reasons << u"its lines read back as another text"_s;
    return reasons;
}

bool Writer::showDesc(const QString &stored, bool asComments, const QString &what)
{
    const QString mark = core::coreState().strCurChr;
    const QString text = AsWritten(stored);
    if (text.isEmpty())
        return true;
    // The text is left out, named with the character, rather than written
    // for the reader to cut.
    if (const QChar unwritable = asComments ? QChar() : UnwritableInText(stored); !unwritable.isNull()) {
        m_leftOutTexts << what + u" (\""_s + unwritable + u"\")"_s;
        return false;
    }
    const QStringList paragraphs = text.split(mark);
    QStringList written, plains;
    const QChar comment = asComments ? QChar() : u';';
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString plain = SourceTextLine(adventure::WithLetterOe(paragraphs.at(i)), comment, nullptr);
        plains << plain;
        if (!plain.isEmpty()) {
            QStringList lines = WrapAtBlanks(plain, 60);
            std::vector<bool> cutInWord(size_t(lines.size()), false);
            if (!asComments)
                KeepSlashFromLineStarts(lines, cutInWord);
            written << lines;
        }
        if (i + 1 < paragraphs.size())
            written << QString();
    }
    for (const QString &line : std::as_const(written))
        m_lines << (asComments ? u"; "_s + line : line);
    if (asComments)
        return true;
    // What the reader makes of these lines: each is cut where a comment
    // would begin, and one that begins with "/" starts the next entry.
    QStringList readBack;
    bool endsEarly = false;
    for (const QString &line : std::as_const(written)) {
        if (line.startsWith(u'/')) {
            endsEarly = true;
            break;
        }
        readBack << line.left(SourceCommentStart(line, u';'));
    }
    QString expected = text;
    expected.replace(u'\t', adventure::TabTag());
    if (endsEarly || PcSourceText(readBack, false) != expected)
        for (const QString &reason : ReadBackChanges(plains, written))
            m_changedTexts[reason] << what;
    return true;
}

EncodedLines Writer::run()
{
    auto &db = AdventureConnection();
    for (const auto &r : db.query(u"SELECT CaName, CaNumParam FROM CondActs"_s).rows)
        m_params.insert(r[0].toString().toUpper(), r[1].toInt());
    m_wordLength = adventure::WordLengthOfType(db.scalar(u"SELECT adventype FROM Adventure LIMIT 1"_s).toString());
    m_lines << u"; Exported in PC ORV format by Orvix Export Version "_s
                   + db.scalar(u"SELECT SysExportVersion FROM System LIMIT 1"_s).toString()
            << u"; This is an export of Orvix DataBase "_s + QFileInfo(core::databaseState().DatabasePath).fileName()
            << u"; Adventure Name: "_s + db.scalar(u"SELECT advname FROM Adventure LIMIT 1"_s).toString()
            << pcsource::EndMarkPromise(u";"_s) << SourceEncodingMarkLine(u";"_s)
            << u"/CTL"_s << u"_ ; Null word character is an underline"_s;
    QString objectOrder = core::databaseState().ObjectsOrder;
    if (!core::IsValidSortOrder(u"Objects"_s, objectOrder))
        objectOrder = u"objnum"_s;
    vocabulary(core::VocabularyViewOrder());
    texts(objectOrder);
    connections();
    objects(objectOrder);
    processes();
    notes();
    m_lines << u"; /END"_s; // the reader knows by it that the file is whole
    reportLosses();
    return m_lines;
}

// Before each section a dash line and an empty line; inside the text
// sections the empty line would become a line break of the last text.
void Writer::section(const QString &header, bool afterText)
{
    m_lines << DashLine;
    if (!afterText)
        m_lines << QString();
    m_lines << header;
}

void Writer::vocabulary(const QString &order)
{
    section(u"/VOC"_s, false);
    for (const auto &r :
         AdventureConnection().query(u"SELECT Word, vocnum, voctypen, voctype FROM Vocabulary ORDER BY "_s + order).rows) {
        if (!m_rules.writesType(r[2].toInt()))
            continue;
        word(r[0].toString(), r[1].toInt(), r[2].toInt(), r[3].toString());
        // The form of a Brenn game's word of four letters, after the word.
        if (const AddedWord *form = m_rules.formAfter(r[0].toString(), r[1].toInt(), r[2].toInt()))
            word(form->text, form->number, form->type, r[3].toString());
    }
    m_words.finish();
}

void Writer::word(const QString &text, int number, int storedType, const QString &typeName)
{
    // A Brenn game's noun is also written as the verb of its number.
    const bool twice = m_rules.alsoVerb(number, storedType);
    const int own = m_rules.writesAsVerb(number, storedType) ? 0 : storedType;
    const int types[] = {own, 0};
    for (const int type : std::span(types, twice ? 2 : 1)) {
        const ReadBackWords::Word row{text, number, type};
        if (row.type >= 7) { // the reserved words: the reader adds its own
            m_words.addUnwritten(row);
            continue;
        }
        // The word as the reader would keep it: what a comment or a
        // character it compresses would cut off is not written.
        const QString word =
            core::StringFunctions(row.text.section(u';', 0, 0), u"compress,trim"_s).section(u' ', 0, 0);
        if (!ReadBackWords::Writable(word) || row.number < 0 || row.number > 255) {
            m_words.add(row, QString());
            continue;
        }
        QString line = Col(word, 8) + Num(row.number, 3);
        // A full word column meeting a three-digit number would read as one
        // field; the reader keeps far fewer letters than the column holds.
        if (line.at(8) != u' ' && line.at(7) != u' ')
            line[7] = u' ';
        line += u"   "_s + (type != storedType ? u"Verb"_s : typeName);
        if (m_words.add(row, line))
            m_lines << line;
    }
}

void Writer::texts(const QString &objectOrder)
{
    auto &db = AdventureConnection();
    const auto write = [&](int number, const QString &text, const QString &what, TextTable table) {
        m_lines << u"/"_s + QString::number(number);
        if (!showDesc(text, false, what + u" "_s + QString::number(number)))
            m_leftOut.push_back(TextLeftOut(table, number));
    };
    section(u"/STX"_s, false);
    for (const auto &[number, text] : WrittenSystemMessages(m_rules))
        write(number, text, u"System Message"_s, TextTable::SystemMessage);
    const auto texts = [&](const QString &header, const QString &sql, const QString &what, TextTable table) {
        section(header, true);
        for (const auto &r : db.query(sql).rows)
            write(r[0].toInt(), m_rules.text(table, r[0].toInt(), r[1].toString()), what, table);
    };
    texts(u"/MTX"_s, u"SELECT msgnum, msgmsg FROM Messages ORDER BY msgnum"_s, u"Message"_s, TextTable::Message);
    texts(u"/OTX"_s, u"SELECT objnum, objdesc FROM Objects ORDER BY "_s + objectOrder, u"Object"_s,
          TextTable::Object);
    texts(u"/LTX"_s, u"SELECT locnum, locdesc FROM Locations ORDER BY locnum"_s, u"Location"_s, TextTable::Location);
}

QString Writer::wordFor(const QString &word, std::optional<int> number, WordPlace place, QStringList &changes,
                        bool *readsAsNone)
{
    const ReadBackWords::Choice choice = m_words.choose(word, number, place);
    if (!choice.keeps)
        changes << pcsource::ChangeText(word, choice);
    if (readsAsNone && !choice.keeps && !choice.becomes)
        *readsAsNone = true;
    return choice.text;
}

void Writer::connections()
{
    section(u"/CON"_s, true);
    for (const auto &r : AdventureConnection().query(u"SELECT locnum, exits, numericexits FROM Locations ORDER BY locnum"_s).rows) {
        m_lines << u"/"_s + r[0].toString();
        const QStringList tokens = r[1].toString().split(u' ', Qt::SkipEmptyParts);
        const QStringList numbers = r[2].toString().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i + 1 < tokens.size(); i += 2) {
            // The direction is the number the engine follows; a word alone
            // gives its own.
            bool isNumber = false;
            const int n = numbers.value(i).toInt(&isNumber);
            const std::optional<int> number =
                isNumber ? std::optional<int>(n) : m_words.numberOf(tokens.at(i), m_wordLength, WordPlace::Exit);
            QStringList changes;
            bool readsAsNone = false;
            const QString word = wordFor(tokens.at(i), number, WordPlace::Exit, changes, &readsAsNone);
            if (!changes.isEmpty())
                m_changedExits << u"location "_s + r[0].toString() + u" "_s + tokens.at(i) + u" "_s + tokens.at(i + 1)
                                      + u" ("_s + changes.join(u"; "_s) + u")"_s;
            // The reader refuses an exit of no word: it is left out, named above.
            if (!readsAsNone)
                m_lines << Col(word, 5) + u"   "_s + Col(tokens.at(i + 1), 5);
        }
        if (tokens.size() % 2)
            m_reporter.addToStatusCR(u"The exits of location "_s + r[0].toString() + u" end with a word alone; it is left out."_s);
    }
}

void Writer::objects(const QString &objectOrder)
{
    section(u"/OBJ"_s, false);
    for (const auto &r : AdventureConnection()
                             .query(u"SELECT objnum, objloc, objweight, objattrn, objnoun, objadject, objnumnoun, "
                                    u"objnumadject FROM Objects ORDER BY "_s + objectOrder)
                             .rows) {
        const int attr = m_rules.objectAttributes(r[3].toInt(), r[6].toInt());
        QStringList changes;
        // The noun column meets the adjective: keep a blank between them (the
        // reader keeps five letters of each).
        // A word that reads back as none would have the reader refuse the
        // line: "_" is written instead (named above), the adjective going with the noun.
        bool nounNone = false, adjectiveNone = false;
        QString noun = Col(wordFor(r[4].toString(), r[6].toInt(), WordPlace::Noun, changes, &nounNone), 6);
        QString adjective = wordFor(r[5].toString(), r[7].toInt(), WordPlace::Adjective, changes, &adjectiveNone);
        if (nounNone)
            noun = Col(u"_"_s, 6);
        if (nounNone || adjectiveNone)
            adjective = u"_"_s;
        if (noun.at(5) != u' ')
            noun[5] = u' ';
        if (!changes.isEmpty())
            m_changedObjects << u"object "_s + r[0].toString() + u" ("_s + changes.join(u"; "_s) + u")"_s;
        m_lines << u"/"_s + QString::number(r[0].toInt()) + u" "_s + QString::number(r[1].toInt()) + u" "_s
                       + QString::number(m_rules.objectWeight(r[2].toInt())) + u" "_s + (attr == 1 || attr == 3 ? u"Y"_s : u"_"_s) + u" "_s
                       + (attr == 2 || attr == 3 ? u"Y"_s : u"_"_s) + u" "_s + noun + Col(adjective, 5);
    }
    m_lines << DashLine << QString();
}

void Writer::processes()
{
    auto &db = AdventureConnection();
    // Every described process gets its section, entries or none: an entry
    // may call it, and the reader knows a process by its section. (A game
    // under the Brenn rules has its processes where its entries put them.)
    const int described =
        m_rules.active ? 0 : db.scalar(u"SELECT coalesce(max(PMsgNum), 0) FROM ProcDesc"_s).toInt();
    const int highest = std::clamp(
        std::max({described,
                  m_rules.processOf(
                      db.scalar(u"SELECT coalesce(max(estype), 0) FROM ProcessTables WHERE canum >= 0"_s).toInt()),
                  m_rules.added.empty() ? 0 : m_rules.added.back().process}),
        0, adventure::HighestProcessTable);
    // The entries one at a time, none held once written: a process of
    // many entries is never in memory whole beside its lines.
    int h = 0;
    std::size_t nextAdded = 0;
    const auto writeAdded = [&](int w1num, int w2num) {
        for (const ConvertedEntry *e : AddedEntriesBefore(m_rules, nextAdded, h, w1num, w2num))
            entry({e->w1, e->w2, e->w1num, e->w2num, e->condacts, u"(new)"_s, e->process});
    };
    m_lines << u"/PRO 0"_s << QString();
    const auto closeProcess = [&] {
        writeAdded(256, 256);
        m_lines << DashLine << QString();
        ++h;
        m_lines << u"/PRO "_s + QString::number(h) << QString();
    };
    db.forEachRow(u"SELECT w1, w2, w1num, w2num, CondActs, canum, estype FROM ProcessTables "
                  u"WHERE estype >= 0 ORDER BY estype, w1num, w2num, canum"_s,
                  {}, [&](const std::vector<QVariant> &row) {
                      const int process = m_rules.processOf(row[6].toInt());
                      while (h < process && h < highest)
                          closeProcess();
                      const int canum = row[5].toInt();
                      if (process == h && !m_rules.leftOut.contains(canum)) {
                          std::vector<QVariant> written = row;
                          QString w1 = row[0].toString(), w2 = row[1].toString();
                          int w1num = row[2].toInt(), w2num = row[3].toInt();
                          m_rules.entryWords(row[6].toInt(), w1, w2, w1num, w2num);
                          written[0] = w1;
                          written[1] = w2;
                          written[2] = w1num;
                          written[3] = w2num;
                          if (const auto r = m_rules.rewritten.constFind(canum); r != m_rules.rewritten.cend())
                              written[4] = *r;
                          writeAdded(w1num, w2num);
                          entry(written);
                          if (const auto f = m_rules.followers.constFind(canum); f != m_rules.followers.cend())
                              entry({f->w1, f->w2, f->w1num, f->w2num, f->condacts, u"(new)"_s, f->process});
                      }
                  });
    // A process called that holds no entry is written empty, as the
    // processes before it are.
    while (h < std::max(highest, m_highestCalled))
        closeProcess();
    writeAdded(256, 256);
    m_lines << DashLine << QString();
}

void Writer::notes()
{
    auto &db = AdventureConnection();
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
}

// One process entry, its first condact line carrying the words. A column
// the value fills would meet the next one and read as one field with it:
// the value is cut by one, and the entry counts as lost when that cut
// changes what the reader takes (it keeps five letters of a word anyway).
void Writer::entry(const std::vector<QVariant> &row)
{
    const QString number = row[5].toString();
    const int w1 = row[2].toInt(), w2 = row[3].toInt();
    QStringList changes;
    // "*" (1) and "_" (255) both fit any word, but an entry of "*" runs
    // before the entries of words and one of "_" after them: each is kept.
    const auto anyWord = [](int n) { return n == 1 ? u"*"_s : u"_"_s; };
    // An entry with a word that reads back as none would have the reader
    // refuse the file: its lines are held until its words are known, and such an
    // entry is named, not written.
    QStringList lines;
    bool readsAsNone = false;
    QString verb = w1 == 1 || w1 == 255 ? anyWord(w1)
                                        : wordFor(row[0].toString(), w1, WordPlace::EntryVerb, changes, &readsAsNone);
    QString noun = w2 == 1 || w2 == 255 ? anyWord(w2)
                                        : wordFor(row[1].toString(), w2, WordPlace::Noun, changes, &readsAsNone);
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
    int calls = 0;
    for (qsizetype i = 0; i < tokens.size();) {
        const QString &name = tokens.at(i);
        const auto found = m_params.constFind(name.toUpper());
        if (found == m_params.constEnd())
            throw OrvixError(u"Entry "_s + number + u": \""_s + name + u"\" is no condact."_s);
        const int n = *found;
        if (i + n >= tokens.size())
            throw OrvixError(u"Entry "_s + number + u": the condact "_s + name + u" lacks parameters."_s);
        QString p1 = n >= 1 ? tokens.at(i + 1) : QString();
        const QString p2 = n >= 2 ? tokens.at(i + 2) : QString();
        if (name.compare(u"PROCESS"_s, Qt::CaseInsensitive) == 0)
            if (const int called = p1.toInt(); called <= adventure::HighestProcessTable)
                calls = std::max(calls, called);
        // A word parameter, read back by its first five letters like the entry's words.
        const auto place = pcsource::WordParameterPlace(adventure::detail::RequiredWordType(name));
        if (n >= 1 && place && p1 != u"_"_s)
            p1 = wordFor(p1, m_words.numberOf(p1, m_wordLength, *place), *place, changes, &readsAsNone);
        // The last value of a line meets nothing and is written whole.
        QString line = column(verb, 8, false) + column(noun, 8, false);
        if (p1.isEmpty() && p2.isEmpty())
            line += name;
        else
            line += column(name, 10, true) + (p2.isEmpty() ? p1 : column(p1, 8, true) + p2);
        while (line.endsWith(u' '))
            line.chop(1);
        lines << line;
        verb.clear();
        noun.clear();
        i += n + 1;
    }
    if (readsAsNone) {
        m_wordLostEntries << u"entry "_s + number + u" "_s + row[0].toString() + u" "_s + row[1].toString() + u" ("_s
                                 + changes.join(u"; "_s) + u")"_s;
        return;
    }
    for (const QString &line : std::as_const(lines))
        m_lines << line;
    m_highestCalled = std::max(m_highestCalled, calls);
    if (cut)
        m_lostEntries << number + u" ("_s + row[0].toString() + u" "_s + row[1].toString() + u", a value too wide)"_s;
    else if (!changes.isEmpty() && !tokens.isEmpty())
        m_changedEntries << u"entry "_s + number + u" "_s + row[0].toString() + u" "_s + row[1].toString() + u" ("_s
                                + changes.join(u"; "_s) + u")"_s;
    m_lines << QString();
}

// The source has no escapes, fixed columns and words of five letters: the
// author learns before reading the file anywhere what will not come back,
// each item named.
void Writer::reportLosses()
{
    const auto report = [this](const QStringList &items, const QString &what) {
        if (!items.isEmpty())
            m_reporter.addToStatusCR(QString::number(items.size()) + u" "_s + what + u": "_s + items.join(u", "_s));
    };
    for (const auto &[reason, texts] : m_changedTexts)
        report(texts, u"text(s) will read back changed ("_s + reason + u")"_s);
    // The ACE target writes a PC ORV source: an ACE source could hold a ";"
    // in a text, the file written cannot.
    const QString leftOut = m_target == SourceKind::Ace
                                ? u"text(s) left out, each holding a character the ACE target cannot write (it "_s
                                  u"writes a PC ORV source, where \";\" begins a comment)"_s
                                : u"text(s) left out, each holding a character a PC ORV source cannot hold (\";\" "_s
                                  u"begins a comment)"_s;
    report(m_leftOutTexts, leftOut);
    if (!m_leftOut.empty())
        m_reporter.textsLeftOut({QString::number(m_leftOutTexts.size()) + u" "_s + leftOut + u": "_s
                                     + m_leftOutTexts.join(u", "_s),
                                 m_leftOut});
    report(m_lostEntries, u"process entr(ies) cannot be written so that they read back"_s);
    report(m_words.cut, u"word(s) will read back cut to five letters"_s);
    ReportFiveLetterWordLosses(m_reporter,
                               {m_words.dropped, m_changedExits, m_changedObjects, m_changedEntries, m_wordLostEntries, {}});
}

} // namespace

OrvRulesConversion PcSourceConversion()
{
    return ConvertToOrvRules(false, [](TextTable, int, const QString &written) {
        return !UnwritableInText(written).isNull();
    });
}

EncodedLines PcSourceLines(ImportReporter &reporter, SourceKind target)
{
    Writer writer(reporter, target);
    return writer.run();
}

bool ExportPcSource(const QString &targetPath, ImportReporter &reporter, QString *error, SourceKind target)
{
    QString dummy;
    QString &message = error ? *error : dummy;
    message.clear();
    const QString completed = target == SourceKind::Ace ? u"ACE Export completed"_s : u"PC ORV Export completed"_s;
    return WriteEncodedLinesFile(targetPath, [&] { return PcSourceLines(reporter, target); }, u"the source"_s, completed,
                                 reporter, message);
}

} // namespace orvix::formats
