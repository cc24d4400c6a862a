#include "ZipArchive.h"

#include "core/FileReplace.h"
#include "core/PromptService.h"
#include "core/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <zip.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::packaging {

namespace {

QString errorText(int code)
{
    switch (code) {
    case 2: return u"Unexpected End Of Zip File Error"_s;
    case 3: return u"Zip File Structure Error"_s;
    case 4: return u"Out Of Memory Error"_s;
    case 5: return u"Internal Logic Error"_s;
    case 6: return u"Entry Too Large To Split Error"_s;
    case 7: return u"Invalid Comment Format Error"_s;
    case 8: return u"Zip File Test Failed Error"_s;
    case 9: return u"User Interrupted Or Termination Error"_s;
    case 10: return u"Error Using A Temp File"_s;
    case 11: return u"Read Or Seek Error"_s;
    case 12: return u"Nothing To Do Error"_s;
    case 13: return u"Missing Or Empty Zip File Error"_s;
    case 14: return u"Error Writing To A File"_s;
    case 15: return u"Could't Open To Write Error"_s;
    case 16: return u"Bad Command Line Argument Error"_s;
    case 18: return u"Could Not Open A Specified File To Read Error"_s;
    default: return {};
    }
}

// The zip error code for a libzip failure.
int codeFor(int zipError)
{
    switch (zipError) {
    case ZIP_ER_MEMORY: return 4;
    case ZIP_ER_INTERNAL: return 5;
    case ZIP_ER_TMPOPEN: return 10;
    case ZIP_ER_SEEK: return 11;
    case ZIP_ER_WRITE:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE: return 14;
    case ZIP_ER_READ:
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
    case ZIP_ER_CHANGED: return 18;
    case ZIP_ER_CANCELLED: return 9;
    default: return 14;
    }
}

QString libzipText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// Why libzip could not finish the archive `archive`, in the program's words
// and naming the archive (never libzip's work file): a full disk is a write
// that failed, whatever step of libzip's met it.
ZipResult closeFailure(const QString &archive, bool existed, zip_error_t *error)
{
    const int system = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    const bool writing = system == ENOSPC || system == EDQUOT || system == EFBIG || system == EIO;
    const QString why = system != 0 ? qt_error_string(system) : libzipText(error);
    return {writing ? 14 : codeFor(zip_error_code_zip(error)),
            u"The archive "_s + QDir::toNativeSeparators(archive) + u" could not be written: "_s + why + u". "_s
                + (existed ? u"The file is as it was."_s : u"No archive was made."_s)};
}

} // namespace

QString ZipEntryName(const QString &root, const QString &name)
{
    const QString rootPath = QFileInfo(root).canonicalFilePath();
    if (rootPath.isEmpty() || name.isEmpty())
        return {};
    QString path = name;
    path.replace(u'\\', u'/');
    const QFileInfo info(QDir::isAbsolutePath(path) ? path : rootPath + u'/' + path);
    const QString full = info.canonicalFilePath();
    if (full.isEmpty() || !info.isFile())
        return {};
    const QString relative = QDir(rootPath).relativeFilePath(full);
    if (relative.isEmpty() || relative == u".."_s || relative.startsWith(u"../"_s) || QDir::isAbsolutePath(relative))
        return {};
    return relative;
}

namespace {

// The archive's work file while libzip writes beside it, and what remains of
// it (nothing, once it took the target's place) when the packaging ends.
struct ArchiveWorkFile
{
    explicit ArchiveWorkFile(const QString &path) : path(path) { core::RegisterPendingTempFiles(path); }
    ~ArchiveWorkFile()
    {
        core::ForgetPendingTempFiles(path);
        QFile::remove(path);
        if (!QFileInfo::exists(path))
            core::ForgetPendingFile(path);
    }
    ArchiveWorkFile(const ArchiveWorkFile &) = delete;
    ArchiveWorkFile &operator=(const ArchiveWorkFile &) = delete;
    QString path;
    bool libraryFileRecorded = false;
};

struct ProgressState
{
    const ZipJob &job;
    ArchiveWorkFile &work;
};

void progressCallback(zip_t *, double, void *state)
{
    auto *s = static_cast<ProgressState *>(state);
    // libzip reports from the moment its own work file stands: recorded as
    // the program's at once, a kill leaves nothing the next start keeps, even
    // where the archive never came to be.
    if (!s->work.libraryFileRecorded) {
        const QStringList made = core::RecordPendingTempFiles(s->work.path);
        s->work.libraryFileRecorded = !made.isEmpty();
        // zip_close renames libzip's file onto ours: ours is recorded as that
        // file from now, so a kill just after the rename leaves nothing either.
        if (made.size() == 1)
            core::RecordPendingFileAs(s->work.path, made.front());
    }
    if (s->job.progress)
        s->job.progress();
}

} // namespace

ZipResult ZipFiles(const ZipJob &job)
{
    if (job.names.isEmpty())
        return {12, {}};
    // The archive lands on the file a link names: that file, and its folder, are the ones looked at.
    const QFileInfo target(core::LandingPath(job.archivePath));
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return {15, u"The folder "_s + QDir::toNativeSeparators(target.absolutePath()) + u" cannot be written."_s};
    if (const QString refusal = core::LandingRefusal(job.archivePath); !refusal.isEmpty())
        return {15, QDir::toNativeSeparators(job.archivePath) + u": "_s + refusal + u'.'};

    // Every file is checked before anything is written, so a missing one
    // names itself instead of failing the archive halfway.
    struct Entry
    {
        QString source;
        QString name;
    };
    std::vector<Entry> entries;
    const QString targetPath = target.absoluteFilePath();
    for (const QString &name : job.names) {
        QString path = name;
        path.replace(u'\\', u'/');
        const QString source = QDir::isAbsolutePath(path) ? path : job.root + u'/' + path;
        const QFileInfo info(source);
        if (!info.isFile() || !info.isReadable())
            return {18, name};
        const QString entry = ZipEntryName(job.root, name);
        if (entry.isEmpty())
            return {16, name + u" is not inside the adventure folder."_s};
        if (info.canonicalFilePath() == targetPath)
            return {16, name + u" is the archive itself."_s};
        entries.push_back({info.canonicalFilePath(), entry});
    }

    // What a packaging that ended in the middle left goes first. The archive
    // is built in a work file of ours, which then takes the target's place
    // as every replaced file does (its mode kept, a link left a link).
    // libzip's own work file beside it is registered while libzip may write
    // it, so a kill leaves nothing that the next start does not remove.
    core::RemoveStalePendingFiles(target.absolutePath(), targetPath);
    QString reserveError;
    const QString work = core::ReserveWorkFileFor(job.archivePath, &reserveError);
    if (work.isEmpty())
        return {15, reserveError};
    ArchiveWorkFile registration(work);
    ProgressState progress{job, registration};

    int openError = 0;
    // TRUNCATE starts an empty archive; libzip writes it into a work file of
    // its own beside ours and renames that over ours in zip_close.
    zip_t *za = zip_open(QFile::encodeName(work).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString text = libzipText(&error);
        zip_error_fini(&error);
        return {15, text};
    }
    zip_register_progress_callback_with_state(za, 0.01, progressCallback, nullptr, &progress);

    auto fail = [za](const QString &what) {
        const int code = codeFor(zip_error_code_zip(zip_get_error(za)));
        const QString text = what + u": "_s + libzipText(zip_get_error(za));
        zip_discard(za);
        return ZipResult{code, text};
    };
    for (const Entry &e : entries) {
        zip_source_t *src = zip_source_file(za, QFile::encodeName(e.source).constData(), 0, -1);
        if (!src)
            return fail(e.name);
        const zip_int64_t index = zip_file_add(za, e.name.toUtf8().constData(), src,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            return fail(e.name);
        }
        if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(job.level)) < 0)
            return fail(e.name);
    }
    if (zip_close(za) < 0) {
        // The work file is gone with the discard; the target is untouched.
        const ZipResult failed = closeFailure(job.archivePath, target.exists(), zip_get_error(za));
        zip_discard(za);
        return failed;
    }
    core::RecordPendingFile(work);
    QString replaceError;
    if (!core::ReplaceWithWorkFile(work, job.archivePath, &replaceError))
        return {15, replaceError};
    return {};
}

QString ZipErrorMessage(int code)
{
    return u"Zip Error code "_s + QString::number(code) + u": "_s + errorText(code);
}

void ShowZipError(int code, const QString &detail)
{
    QString text = ZipErrorMessage(code);
    if (!detail.isEmpty())
        text += u"\r\n"_s + detail;
    core::prompts().message(text, u"Error"_s, core::PromptButtons::Ok, core::PromptIcon::None);
}

} // namespace orvix::packaging
