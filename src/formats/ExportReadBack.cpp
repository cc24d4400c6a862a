#include "ExportReadBack.h"

#include "OrvExtract.h"
#include "PcSource.h"
#include "ProgramExport.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"

#include <QTemporaryDir>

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

ReadBackResult ReadBackExport(const QString &format, const QString &file, const std::function<void()> &finish)
{
    ReadBackResult result;
    QTemporaryDir scratchFolder;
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
            return result;
        }
        core::Connection written;
        QString error;
        if (written.open(kept.path(), kept.key(), &error) != core::Connection::OpenStatus::Ok) {
            result.refusal = u"The adventure cannot be opened to compare: "_s + error;
            return result;
        }
        result.differences = CompareAdventures(written, core::AdventureConnection());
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
        return {u"The file does not read back: "_s + result.refusal};
    if (result.differences.isEmpty())
        return {u"Read back, the file gives the same adventure."_s};
    QStringList lines{u"Read back, the file gives another adventure in these points:"_s};
    for (const QString &line : result.differences.lines())
        lines << u"  "_s + line;
    return lines;
}

} // namespace orvix::formats
