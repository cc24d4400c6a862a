#include "ExportReadBack.h"

#include "OrvExtract.h"
#include "PcSource.h"
#include "ProgramExport.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/BoundedFile.h"
#include "core/Error.h"
#include "core/Heap.h"
#include "core/WorkFiles.h"
#include "adventure/RuleActions.h"
#include "adventure/Words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// What a reader changes of the shared state, put back when the read-back
// ends however it ends: the open adventure is the written one again.
class OpenAdventureKept
{
public:
    OpenAdventureKept()
        : m_db(core::databaseState()), m_path(m_db.DatabasePath), m_key(m_db.DatabasePassword),
          m_folder(m_db.AdventureFolder), m_slots(m_db.TableSlots), m_type(core::coreState().AdventureType),
          m_typeLower(core::coreState().AdventureTypeLower), m_graphics(core::coreState().UseGraphics),
          m_charSets(core::coreState().UseCharSets)
    {
    }
    ~OpenAdventureKept()
    {
        core::CloseDatabase();
        if (m_db.AdventureConnection)
            m_db.AdventureConnection->close();
        m_db.DatabasePath = m_path;
        m_db.DatabasePassword = m_key;
        m_db.AdventureFolder = m_folder;
        m_db.TableSlots = m_slots;
        auto &cs = core::coreState();
        cs.AdventureType = m_type;
        cs.AdventureTypeLower = m_typeLower;
        cs.UseGraphics = m_graphics;
        cs.UseCharSets = m_charSets;
    }
    const QString &path() const { return m_path; }
    const QString &key() const { return m_key; }

private:
    core::DatabaseState &m_db;
    QString m_path, m_key, m_folder;
    std::array<core::TableSlot, core::SlotCount + 1> m_slots;
    QString m_type, m_typeLower;
    bool m_graphics, m_charSets;
};

// The reader's own lines stay out of the export's log; its reason for a
// refusal comes back in its result. Its progress bar goes on to `progress`.
class QuietReporter : public ImportReporter
{
public:
    explicit QuietReporter(ImportReporter *progress) : m_progress(progress) {}
    void showProgress(bool visible) override
    {
        if (m_progress)
            m_progress->showProgress(visible);
    }
    void setProgress(int minimum, int maximum, int value) override
    {
        if (m_progress)
            m_progress->setProgress(minimum, maximum, value);
    }

private:
    ImportReporter *m_progress;
};

ImportResult ReadWith(const QString &format, const QString &file, const QString &scratch,
                      const std::function<void()> &finish, ImportReporter *progress)
{
    QuietReporter quiet(progress);
    if (format == u"UnOrv"_s)
        return ImportOrvExtract(file, scratch, quiet, finish);
    if (format == u"Orvix"_s)
        return ImportProgramFile(file, scratch, quiet, finish);
    // The ACE target gets the PC ORV source, which the ACE import sends to
    // the PC ORV import: it is read as what it is.
    if (format == u"PCORV"_s || format == u"ACE"_s)
        return ImportPcSource(file, scratch, SourceKind::PcOrv, quiet, finish);
    return ImportResult{ImportStatus::Failed, u"No reader for the format "_s + format + u"."_s};
}

QString TypeOf(core::Connection &c)
{
    return c.scalar(u"SELECT adventype FROM Adventure LIMIT 1"_s).toString().trimmed();
}

// The note of the words the Orv rules' reading of a typed word touches (a
// player types CLOAK for CLOA), with what proves it; empty when none.
QString WordRuleNote(core::Connection &written, core::Connection &read, ReadBackResult &result)
{
    // A typed word longer than four letters reads as its first five, so it
    // finds a word of four letters only as a five-letter form the read-back
    // holds (the conversion writes one where the game's texts spell the word
    // whole): some longer word reads as a form no file holds, and every such
    // word is named, with the forms that still find it.
    QHash<QString, QStringList> forms; // by the word's key and number
    // The rows of each form as the read-back holds them (its word, type
    // and type's name), by the form and number.
    QHash<QString, std::vector<std::vector<QVariant>>> rows;
    for (const auto &r : read.query(u"SELECT upper(Word), vocnum, Word, voctypen, voctype FROM Vocabulary WHERE "
                                    u"voctypen IN (0, 2) AND length(Word) = 5 ORDER BY 1, 4"_s)
                             .rows) {
        QStringList &held = forms[adventure::WordKey(r[0].toString(), 4) + u'|' + r[1].toString()];
        if (!held.contains(r[0].toString()))
            held << r[0].toString();
        rows[r[0].toString() + u'|' + r[1].toString()].push_back(r);
    }
    QSet<QString> taken;
    QStringList fourLetters;
    QSet<QString> named;
    for (const auto &r : written.query(u"SELECT upper(Word), vocnum, voctypen FROM Vocabulary WHERE voctypen IN "
                                       u"(0, 2, 7) AND length(Word) = 4 ORDER BY 1, 2, 3"_s)
                             .rows) {
        const QString word = r[0].toString();
        const QStringList held = forms.value(adventure::WordKey(word, 4) + u'|' + r[1].toString());
        // The forms as the rows the read-back plays them with: applied to
        // the written game read in five letters, they find their word there
        // as here, and nothing else changes.
        for (const QString &form : held) {
            const QString key = form + u'|' + r[1].toString();
            if (taken.contains(key))
                continue;
            taken.insert(key);
            for (const std::vector<QVariant> &row : rows.value(key))
                result.wordRuleForms.push_back({u"vocabulary"_s,
                                                {{u"word"_s, row[2]}, {u"vocnum"_s, row[1]}, {u"voctypen"_s, row[3]}},
                                                {},
                                                {{u"voctype"_s, row[4]}}});
        }
        if (named.contains(word))
            continue;
        named.insert(word);
        result.wordRuleWords.insert(adventure::WordKey(word, 4));
        fourLetters << (held.isEmpty() ? word : word + u" (found only as "_s + held.join(u" or "_s) + u")"_s);
    }
    if (!fourLetters.isEmpty())
        result.wordRuleLine = u"the game's words of four letters, which a word typed longer no longer finds: "_s
                              + fourLetters.join(u", "_s);
    return result.wordRuleLine;
}

// A game written under the Brenn rules and read back as another type plays
// under the Orv rules: the report says so, naming what of the Brenn rules'
// own doing it loses.
void RulesNotes(core::Connection &written, core::Connection &read, ReadBackResult &result)
{
    const QString before = TypeOf(written), after = TypeOf(read);
    if (before.compare(u"Brenn"_s, Qt::CaseInsensitive) != 0 || after.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0)
        return;
    QStringList lines{u"The game read back is an "_s + after + u" adventure: it plays under the Orv rules, not the "_s
                      + u"Brenn rules it was made for, and loses these actions of the Brenn rules:"_s};
    for (const char16_t *action : adventure::BrennOwnActions)
        lines << u"  "_s + QString::fromUtf16(action);
    for (const auto &r : read.query(u"SELECT upper(Word) FROM Vocabulary WHERE voctypen = 5 ORDER BY 1"_s).rows)
        if (const QString word = r[0].toString().trimmed(); !word.isEmpty() && !result.conjunctions.contains(word))
            result.conjunctions << word;
    for (const auto &r : read.query(u"SELECT Word FROM Vocabulary"_s).rows)
        result.words.insert(adventure::WordKey(r[0].toString().trimmed(), 5));
    if (const QString words = WordRuleNote(written, read, result); !words.isEmpty()) {
        lines << u"  "_s + words;
        result.wordRuleLetters = adventure::WordLengthOfType(after);
    }
    result.notes = lines;
}

} // namespace

namespace {

// What an extract's sections say of the item a line names.
QString ExtractSectionPrefix(const QString &section)
{
    static const QHash<QString, QString> prefixes{
        {u"CONNECTIONS"_s, u"the exits of "_s},        {u"OBJECT WORDS"_s, u"the words of "_s},
        {u"INITIALLY AT"_s, u"the start place of "_s}, {u"INITIALY AT"_s, u"the start place of "_s},
        {u"OBJECT WEIGHT AND TYPE"_s, u"the weight of "_s}, {u"GRAPHICS DATA"_s, u"the picture of "_s}};
    return prefixes.value(section);
}

// The process an extract's section header names: "RESPONSE TABLE" is
// process 0, "PROCESS   4" process 4; -1 for any other section.
int ProcessOfSection(const QString &section)
{
    static const QRegularExpression process(u"^PROCESS\\s+([0-9]+)$"_s);
    if (section == u"RESPONSE TABLE"_s)
        return 0;
    const auto m = process.match(section);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Where in an extract a line stands: a header is the line its underline of
// dashes follows; in a process section an unindented line starts an entry.
struct ExtractPlace
{
    QString section, previous;
    bool header(const QString &line)
    {
        const bool underline = !line.isEmpty() && line.size() < 74 && line.count(u'-') == line.size()
                               && line.size() == previous.size();
        if (underline)
            section = previous;
        previous = line;
        return underline;
    }
};

} // namespace

// The headers go by line by line; the last item before the line is its.
QString ItemOfFileLine(const QString &file, int number)
{
    static const QRegularExpression extractItem(
        u"^(System Message|Message|Location|Objeto|Object|Flag|Process)\\s+(-?[0-9]+)"_s);
    static const QRegularExpression sourceSection(u"^/(VOC|STX|MTX|OTX|LTX|CON|OBJ|PRO)\\b\\s*([0-9]*)"_s);
    static const QRegularExpression sourceItem(u"^/(-?[0-9]+)"_s);
    static const QRegularExpression exportKey(u"^([0-9]+)\\|([A-Za-z]+)\\|(.*)$"_s);
    static const QHash<QString, QString> sections{
        {u"STX"_s, u"System Message"_s}, {u"MTX"_s, u"Message"_s},   {u"OTX"_s, u"Object"_s},
        {u"LTX"_s, u"Location"_s},       {u"CON"_s, u"the exits of Location"_s}, {u"OBJ"_s, u"Object"_s}};
    QFile f(file);
    if (number < 1 || !f.open(QIODevice::ReadOnly))
        return QString();
    QString item, section, table, keyField;
    ExtractPlace place;
    for (int n = 1; n <= number && !f.atEnd(); ++n) {
        QString raw = QString::fromLatin1(f.readLine(core::LongestTextLine));
        while (raw.endsWith(u'\n') || raw.endsWith(u'\r'))
            raw.chop(1);
        const QString line = raw.trimmed();
        if (place.header(line)) {
            const int process = ProcessOfSection(place.section);
            item = process >= 0 ? u"Process "_s + QString::number(process) : QString();
            continue;
        }
        if (const int process = ProcessOfSection(place.section);
            process >= 0 && !line.isEmpty() && !raw.startsWith(u' ') && line.count(u'-') != line.size()) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            item = u"the entry "_s + words.mid(0, 2).join(u' ') + u" of Process "_s + QString::number(process);
        } else if (const auto m = extractItem.match(line); m.hasMatch() && process < 0) {
            item = ExtractSectionPrefix(place.section) + (m.captured(1) == u"Objeto"_s ? u"Object"_s : m.captured(1))
                   + u' ' + m.captured(2);
        } else if (const auto m = sourceSection.match(line); m.hasMatch()) {
            section = m.captured(1);
            item = section == u"PRO"_s ? u"Process "_s + m.captured(2) : QString();
        } else if (const auto m = sourceItem.match(line); m.hasMatch() && sections.contains(section)) {
            item = sections.value(section) + u' ' + m.captured(1);
        } else if (const auto m = exportKey.match(line); m.hasMatch()) {
            // The first field of a table's rows is its key.
            if (m.captured(1) != table) {
                table = m.captured(1);
                keyField = m.captured(2);
            }
            if (m.captured(2).compare(keyField, Qt::CaseInsensitive) == 0)
                item = u"table "_s + table + u", "_s + keyField + u' ' + m.captured(3);
        }
    }
    return item;
}

QString ReadBackAdventureType(const QString &format, const QString &adventureType)
{
    // ReadWith's choice: only the export file keeps the adventure's type.
    return format.compare(u"Orvix"_s, Qt::CaseInsensitive) == 0 ? adventureType : u"ORV"_s;
}

ReadBackResult ReadBackExport(const QString &format, const QString &file, const std::function<void()> &finish,
                              const std::function<void(const QString &readBack, const ReadBackResult &result)> &whileRead,
                              ImportReporter *progress)
{
    ReadBackResult result;
    // A work folder the next start removes when a kill ends the read-back: it holds a whole adventure.
    core::PendingWorkFolder scratchFolder(QDir::tempPath() + u"/.orvix-readback-XXXXXX"_s);
    if (!scratchFolder.isValid()) {
        result.refusal = u"No scratch adventure can be made for the read-back: "_s + scratchFolder.errorString();
        return result;
    }
    // A write the disk refused on the scratch adventure stops the read-back
    // for a reason of the temporary folder's, said as such: not the file's.
    const quint64 refusalsBefore = core::LastDiskRefusal().count;
    const auto scratchUnwritable = [&] {
        const core::DiskRefusal disk = core::LastDiskRefusal();
        const QString canonical = QFileInfo(scratchFolder.path()).canonicalFilePath();
        if (disk.count == refusalsBefore
            || !(disk.path.startsWith(scratchFolder.path() + u'/') || disk.path.startsWith(canonical + u'/')))
            return false;
        result.unwritable = u"Cannot write the work copy in "_s + scratchFolder.path() + u": "_s + disk.reason;
        result.refusal = result.unwritable;
        result.item.clear();
        return true;
    };
    try {
        OpenAdventureKept kept;
        core::CloseDatabase();
        // What the command freed before (its checks, the written file, the
        // closed adventure's pages) goes back now: the reader builds a whole
        // adventure, which would otherwise come on top of those pages.
        core::ReturnFreeMemory();
        const ImportResult read =
            ReadWith(format, file, scratchFolder.filePath(u"ReadBack.tqx"_s), finish, progress);
        if (!read.ok()) {
            if (scratchUnwritable())
                return result;
            result.refusal = read.message.isEmpty() ? u"The reader did not take the file."_s : read.message;
            static const QRegularExpression lineOf(u"\\b[Ll]ine ([0-9]+)"_s);
            if (const auto m = lineOf.match(result.refusal); m.hasMatch())
                result.item = ItemOfFileLine(file, m.captured(1).toInt());
            return result;
        }
        core::Connection written;
        QString error;
        if (written.open(kept.path(), kept.key(), &error) != core::Connection::OpenStatus::Ok) {
            result.refusal = u"The adventure cannot be opened to compare: "_s + error;
            return result;
        }
        // The reader hid its bar as it ended; the comparison is waited on too.
        if (progress) {
            progress->setProgress(0, 100, 100);
            progress->showProgress(true);
        }
        result.differences = CompareAdventures(written, core::AdventureConnection(), ReadBackScope(format, written));
        RulesNotes(written, core::AdventureConnection(), result);
        result.readable = true;
        if (whileRead) {
            written.close();
            whileRead(scratchFolder.filePath(u"ReadBack.tqx"_s), result);
        }
    } catch (const core::OrvixError &e) {
        result.readable = false;
        if (!scratchUnwritable())
            result.refusal = e.message();
    } catch (const std::exception &e) {
        result.readable = false;
        if (!scratchUnwritable())
            result.refusal = QString::fromLocal8Bit(e.what());
    }
    return result;
}

QStringList ReadBackReport(const ReadBackResult &result)
{
    if (!result.unwritable.isEmpty())
        return {u"The file was not read back: "_s + result.unwritable
                + u". The file is not at fault: the read-back writes an adventure there."_s};
    if (!result.readable)
        return {u"The file does not read back: "_s + result.refusal
                + (result.item.isEmpty() ? QString() : u" (in "_s + result.item + u")"_s)};
    if (result.differences.isEmpty() && result.notes.isEmpty())
        return {result.leftOut > 0 ? u"Read back, the file gives the same adventure but for the text(s) left out, named above."_s
                                   : u"Read back, the file gives the same adventure."_s};
    const QStringList changes = result.differences.lines(false, -1);
    const QStringList notCarried = result.differences.lines(true, -1);
    QStringList lines;
    if (changes.isEmpty()) {
        lines << u"Read back, all the file carries comes back as it was."_s;
    } else {
        lines << u"Read back, the file gives another adventure in these points:"_s;
        for (const QString &line : changes)
            lines << u"  "_s + line;
    }
    if (!notCarried.isEmpty()) {
        lines << u"What the file's format cannot carry comes back otherwise:"_s;
        for (const QString &line : notCarried)
            lines << u"  "_s + line;
    }
    lines << result.notes;
    return lines;
}

} // namespace orvix::formats
