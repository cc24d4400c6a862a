#pragma once

#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPdfWriter;

namespace orvix::core {

class ReplacingFile;

// A PDF document printed to the file at `path`, written through a work file
// beside it (as every save of the program is): the file is put in place only
// once the whole document is written. A document that could not be written
// to the end, or that was thrown away, leaves no file behind, and a file
// that had the name before stays as it was. Nothing is written before the
// document begins (open()). An adventure (the open one, or any "*.tqx") is
// never replaced by a print: failure() says so from the start.
class PdfFile
{
public:
    PdfFile(const QString &path, const QPageLayout &layout, int resolution);
    ~PdfFile();
    PdfFile(const PdfFile &) = delete;
    PdfFile &operator=(const PdfFile &) = delete;

    // Begins the document: the device to paint on, or null when the work
    // file cannot be made (failure() says why). The same device after that.
    QPagedPaintDevice *open();
    // After the painter has ended: puts the document in place of the file.
    // False when it could not be written to the end (failure() says why).
    bool commit();
    // Throws the document away.
    void discard();

    const QString &path() const { return m_path; }
    // Why the document is not in the file, in the user's words, naming the
    // file and the reason; empty when nothing failed.
    const QString &failure() const { return m_failure; }

private:
    QString cannotStart(const QString &reason) const;
    // Why the work file does not hold the whole document; empty when it does.
    QString unwritten();
    void close();

    QString m_path;
    QPageLayout m_layout;
    int m_resolution;
    bool m_existed = false;
    std::unique_ptr<ReplacingFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QString m_failure;
};

// Why a print may not replace the file at `path` ("<file> is the open
// adventure", "<file> is an Orvix adventure", a folder, a pipe, a file in a
// work folder the program deletes), or "" when it may.
QString PdfTargetRefusal(const QString &path);

// What keeps the file at `path` from being written, in the user's words:
// "it is a folder", "the folder ... does not exist", "permission denied"...
QString PdfWriteProblem(const QString &path);

} // namespace orvix::core
