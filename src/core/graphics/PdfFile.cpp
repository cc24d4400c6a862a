#include "PdfFile.h"

#include "core/FileReplace.h"
#include "core/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#include <cerrno>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

QString PdfWriteProblem(const QString &path)
{
    // Asked, never tried: a trial write would make the file, or follow a link and make the file it names.
    if (const QString refusal = PdfTargetRefusal(path); !refusal.isEmpty())
        return refusal;
    const QFileInfo landing(LandingPath(path));
    const QString folder = landing.absolutePath();
    if (landing.exists() && ::access(QFile::encodeName(landing.absoluteFilePath()).constData(), W_OK) != 0)
        return qt_error_string(errno).toLower();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return u"no work file can be made in the folder "_s + QDir::toNativeSeparators(folder) + u" ("_s
               + qt_error_string(errno).toLower() + u')';
    return u"no work file can be made in the folder "_s + QDir::toNativeSeparators(folder);
}

QString PdfTargetRefusal(const QString &path)
{
    // What counts is the file the print lands on (never an adventure): a link's name says nothing of it.
    if (path.isEmpty())
        return QString();
    if (const QString refusal = LandingRefusal(path); !refusal.isEmpty())
        return refusal;
    if (const QString work = DeletedWorkFolderHolding(LandingPath(path)); !work.isEmpty())
        return u"it lies in the work folder "_s + QDir::toNativeSeparators(work)
               + u", which the program deletes when its work ends"_s;
    return QString();
}

PdfFile::PdfFile(const QString &path, const QPageLayout &layout, int resolution)
    : m_path(path), m_layout(layout), m_resolution(resolution)
{
    if (const QString refusal = PdfTargetRefusal(path); !refusal.isEmpty())
        m_failure = cannotStart(refusal);
}

PdfFile::~PdfFile()
{
    discard();
}

QPagedPaintDevice *PdfFile::open()
{
    if (m_writer)
        return m_writer.get();
    if (!m_failure.isEmpty())
        return nullptr;
    m_existed = QFileInfo::exists(LandingPath(m_path));
    // A device or a pipe is no file to print to; putting the work file in
    // its place would replace it; a work folder of the program's would take the print with it.
    if (const QString refusal = PdfTargetRefusal(m_path); !refusal.isEmpty()) {
        m_failure = cannotStart(refusal);
        return nullptr;
    }
    // The work file beside the file is one a crash leaves for the next start to remove.
    m_file = std::make_unique<ReplacingFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        close();
        m_failure = cannotStart(PdfWriteProblem(m_path));
        return nullptr;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setResolution(m_resolution);
    m_writer->setPageLayout(m_layout);
    return m_writer.get();
}

bool PdfFile::commit()
{
    if (!m_writer)
        return m_failure.isEmpty();
    m_writer.reset();
    QString reason = unwritten();
    if (reason.isEmpty() && !m_file->commit())
        reason = m_file->errorString();
    const bool written = reason.isEmpty();
    if (!written) {
        m_failure = u"The print could not be written to the end: writing the file "_s
                    + QDir::toNativeSeparators(m_path) + u" failed ("_s + reason + u"). "_s
                    + (m_existed ? u"The file is as it was before the print."_s : u"No file was made."_s);
    }
    close();
    return written;
}

QString PdfFile::unwritten()
{
    // QPdfWriter does not report a failed write, and the work file puts
    // itself in place even when its last buffered bytes could not be
    // written: the bytes are flushed and synced here, and the file must
    // hold every byte written to it.
    errno = 0;
    const bool flushed = m_file->flush();
    const int code = errno;
    if (!flushed || m_file->error() != QFileDevice::NoError)
        return WriteFailureReason(m_file->handle(), code);
    if (::fsync(m_file->handle()) != 0)
        return qt_error_string(errno);
    if (m_file->size() != m_file->pos())
        return WriteFailureReason(m_file->handle(), 0);
    return QString();
}

void PdfFile::discard()
{
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
    close();
}

void PdfFile::close()
{
    // An uncommitted work file is removed when its file ends.
    m_file.reset();
}

QString PdfFile::cannotStart(const QString &reason) const
{
    return u"The print could not start: the file "_s + QDir::toNativeSeparators(m_path)
           + u" cannot be written because "_s + reason + u'.';
}

} // namespace orvix::core
