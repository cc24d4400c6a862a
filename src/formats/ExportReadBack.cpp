#include "ExportReadBack.h"

#include "OrvExtract.h"
#include "PcSource.h"
#include "ProgramExport.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/BoundedFile.h"
#include "core/Error.h"
#include "core/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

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
// refusal comes back in its result.
class QuietReporter : public ImportReporter
{
};

ImportResult ReadWith(const QString &format, const QString &file, const QString &scratch,
                      const std::function<void()> &finish)
{
    QuietReporter quiet;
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

// What each format has no place for, so its report says so rather than
// that the reading changed it.
ComparisonScope ReadBackScope(const QString &format)
{
    const std::vector<NotCarried> pictureFiles{
        {u"Locations"_s, u"picloc"_s, u"location picture files"_s},
        {u"Locations"_s, u"pickey"_s, u"location picture keys"_s},
        {u"Locations"_s, u"picgraphic"_s, u"stored location pictures"_s},
    };
    ComparisonScope scope;
    if (format == u"UnOrv"_s) {
        scope.formatName = u"the Orv extract"_s;
        scope.notCarried = {{u"Locations"_s, u"locshortdesc"_s, u"location short descriptions"_s},
                            {u"Pictures"_s, u"picname"_s, u"picture files"_s},
                            {u"Pictures"_s, u"roompicnum"_s, u"picture locations"_s},
                            {u"Characters"_s, u"charsetname"_s, u"character set names"_s},
                            {u"Characters"_s, u"charsetnum"_s, u"character set labels"_s},
                            {u"Sounds"_s, QString(), u"sounds"_s},
                            {u"Package"_s, QString(), u"package files"_s}};
        scope.carriedSettings = {u"adventype"_s, u"textcolor"_s, u"backcolor"_s, u"font"_s};
    } else if (format == u"PCORV"_s || format == u"ACE"_s) {
        scope.formatName = u"the PC Orv source"_s;
        scope.notCarried = {{u"Locations"_s, u"locshortdesc"_s, u"location short descriptions"_s},
                            {u"Pictures"_s, QString(), u"pictures"_s},
                            {u"Characters"_s, QString(), u"glyphs"_s},
                            {u"Flags"_s, u"flgdesc"_s, u"flag descriptions"_s},
                            {u"ProcDesc"_s, u"pmsgmsg"_s, u"process-table names"_s},
                            {u"Sounds"_s, QString(), u"sounds"_s},
                            {u"Package"_s, QString(), u"package files"_s}};
        scope.carriedSettings = {u"adventype"_s};
    } else {
        scope.formatName = u"the export file"_s;
        scope.notCarried = {{u"Locations"_s, u"picgraphic"_s, u"stored location pictures"_s}};
        return scope;
    }
    scope.notCarried.insert(scope.notCarried.end(), pictureFiles.begin(), pictureFiles.end());
    return scope;
}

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

ReadBackResult ReadBackExport(const QString &format, const QString &file, const std::function<void()> &finish)
{
    ReadBackResult result;
    // A work folder the next start removes when a kill ends the read-back: it holds a whole adventure.
    core::PendingWorkFolder scratchFolder(QDir::tempPath() + u"/.orvix-readback-XXXXXX"_s);
    if (!scratchFolder.isValid()) {
        result.refusal = u"No scratch adventure can be made for the read-back: "_s + scratchFolder.errorString();
        return result;
    }
    try {
        OpenAdventureKept kept;
        core::CloseDatabase();
        const ImportResult read = ReadWith(format, file, scratchFolder.filePath(u"ReadBack.tqx"_s), finish);
        if (!read.ok()) {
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
        result.differences = CompareAdventures(written, core::AdventureConnection(), ReadBackScope(format));
        result.readable = true;
    } catch (const core::OrvixError &e) {
        result.readable = false;
        result.refusal = e.message();
    } catch (const std::exception &e) {
        result.readable = false;
        result.refusal = QString::fromLocal8Bit(e.what());
    }
    return result;
}

QStringList ReadBackReport(const ReadBackResult &result)
{
    if (!result.readable)
        return {u"The file does not read back: "_s + result.refusal
                + (result.item.isEmpty() ? QString() : u" (in "_s + result.item + u")"_s)};
    if (result.differences.isEmpty())
        return {u"Read back, the file gives the same adventure."_s};
    QStringList lines{u"Read back, the file gives another adventure in these points:"_s};
    for (const QString &line : result.differences.lines())
        lines << u"  "_s + line;
    return lines;
}

} // namespace orvix::formats
