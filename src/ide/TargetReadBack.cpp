#include "TargetReadBack.h"

#include "ImportExportRun.h"

#include "core/Database.h"
#include "core/WorkFiles.h"
#include "formats/LeftOutTexts.h"
#include "formats/OrvExtract.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// The writer's lines stay out of Verify's list (its checks have named what
// they say); its progress lets the window paint.
class YieldingReporter : public formats::ImportReporter
{
public:
    explicit YieldingReporter(const std::function<void()> &yield)
        : m_yield(yield)
    {
    }
    void setProgress(int, int, int) override { tick(); }
    void addToStatus(const QString &) override { tick(); }
    void message(const QString &, const QString &) override {}
    // The texts the writer leaves out: no check names them.
    void textsLeftOut(const formats::LeftOutLine &line) override { leftOut.push_back(line); }
    std::vector<formats::LeftOutLine> leftOut;

private:
    void tick()
    {
        if (m_yield)
            m_yield();
    }
    const std::function<void()> &m_yield;
};

// What the reader may say of the work file, said of the file the user
// would write: the scratch folder is no place of theirs.
QString OfTheFile(QString text, const QString &work)
{
    return text.replace(work, QFileInfo(work).fileName());
}

// The check could not write the work copy: said as such, and kept for the
// export to say instead of a failed verification.
void workCopyFailed(const QString &why, const StatusSink &add)
{
    verifyState().WorkCopyFailure = why;
    add(why + u". The adventure is not at fault: the check writes the file there and reads it back."_s, false);
}

} // namespace

QString ExportFormatOfTarget(const QString &sourceType)
{
    for (const QString &format : {u"UnOrv"_s, u"PCORV"_s, u"ACE"_s, u"Orvix"_s})
        if (sourceType.compare(format, Qt::CaseInsensitive) == 0)
            return format;
    return QString();
}

bool WriteExportFile(const QString &format, const QString &path, formats::ImportReporter &reporter, QString *error)
{
    // The ACE target gets the PC ORV source.
    return format == u"UnOrv"_s   ? formats::ExportOrvExtract(path, reporter, error)
           : format == u"Orvix"_s ? formats::ExportProgramFile(path, reporter, error)
                                  : formats::ExportPcSource(path, reporter, error,
                                                            format == u"ACE"_s ? formats::SourceKind::Ace
                                                                               : formats::SourceKind::PcOrv);
}

formats::ReadBackResult ReadExportBack(const QString &format, const QString &file,
                                       const std::function<void(const QString &readBack, const formats::ReadBackResult &result)> &whileRead,
                                       formats::ImportReporter *progress)
{
    // The ACE target is read back by the PC ORV reader, with its settings;
    // its report names the ACE source the author chose.
    const QString readAs = format == u"ACE"_s ? u"PCORV"_s : format;
    return formats::ReadBackExport(format, file, [readAs] { WriteImportSettings(readAs); }, whileRead, progress);
}

void CheckExportReadBack(const QString &sourceType, const StatusSink &add, const std::function<void()> &yield,
                         bool &result)
{
    verifyState().WorkCopyFailure.clear();
    const QString format = ExportFormatOfTarget(sourceType);
    if (format.isEmpty())
        return;
    add(u"Verifying that the file of the "_s + format + u" export reads back"_s, false);
    if (!result) {
        add(u"The file is written and read back once the findings above are mended."_s, false);
        return;
    }
    // A work folder the next start removes when a kill ends the check.
    core::PendingWorkFolder folder(QDir::tempPath() + u"/.orvix-readback-XXXXXX"_s);
    if (!folder.isValid()) {
        result = false;
        workCopyFailed(u"Cannot make the work copy's folder in "_s + QDir::tempPath() + u": "_s + folder.errorString(), add);
        return;
    }
    const QString name = QFileInfo(core::databaseState().DatabasePath).completeBaseName();
    const QString work =
        folder.filePath((name.isEmpty() ? u"Adventure"_s : name) + u'.' + SourceDialogOf(SourceMode::Export, format).defaultExtension);
    YieldingReporter quiet(yield);
    QString error;
    if (!WriteExportFile(format, work, quiet, &error)) {
        result = false;
        // The writer could not put the file on the disk: the folder is at
        // fault, not the adventure, and the message names it and why.
        if (const QString unwritten = u"Cannot write "_s + work + u": "_s; error.startsWith(unwritten)) {
            QString reason = error.mid(unwritten.size());
            if (reason.endsWith(u'.'))
                reason.chop(1);
            workCopyFailed(u"Cannot write the work copy in "_s + folder.path() + u": "_s + reason, add);
            return;
        }
        add(u"The "_s + format + u" export cannot write its file: "_s + OfTheFile(error, work), false);
        return;
    }
    formats::ReadBackResult back = ReadExportBack(format, work, {}, &quiet);
    if (!back.unwritable.isEmpty()) {
        result = false;
        workCopyFailed(back.unwritable, add);
        return;
    }
    if (!back.readable) {
        result = false;
        add(u"The "_s + format + u" export's own reader refuses its file: "_s + OfTheFile(back.refusal, work)
                + (back.item.isEmpty() ? QString() : u" (in "_s + back.item + u")"_s),
            false);
        return;
    }
    // Each text left out is named once, by the writer's line.
    formats::WithoutLeftOutTexts(back, quiet.leftOut);
    for (const formats::LeftOutLine &line : quiet.leftOut)
        add(line.line, false);
    for (const QString &line : formats::ReadBackReport(back))
        add(line, false);
}

} // namespace orvix::ide
