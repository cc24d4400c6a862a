// The Orv extract written to its file: the lines the writer makes, in the
// extract's code page, through a work file renamed over the target.

#include "OrvExtractWriter.h"
#include "ImportReporter.h"
#include "OrvExtract.h"
#include "core/Cp1252.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/FileReplace.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// Each line in the extract's code page followed by CR LF, a block at a time:
// the file is never held whole, as one text and again as its bytes, since
// buffers that large come fresh from the system at every export and cost
// more to touch than the writing itself. `lossless` is cleared when a
// character became '?'.
bool WriteLines(QIODevice &file, const QStringList &lines, bool &lossless)
{
    constexpr qsizetype kBlock = 64 * 1024;
    QByteArray block;
    block.reserve(kBlock + 1024);
    for (const QString &line : lines) {
        bool fits = true;
        block += core::toCp1252(line, &fits);
        block += "\r\n";
        lossless = lossless && fits;
        if (block.size() >= kBlock) {
            if (file.write(block) != block.size())
                return false;
            block.resize(0);
        }
    }
    return file.write(block) == block.size();
}

} // namespace

bool ExportOrvExtract(const QString &targetPath, ImportReporter &reporter, QString *error)
{
    QString dummy;
    QString &message = error ? *error : dummy;
    if (const QString refusal = ExportOverOpenAdventure(targetPath); !refusal.isEmpty()) {
        message = refusal;
        reporter.message(message, u"Error"_s);
        return false;
    }
    const QString database = core::databaseState().DatabasePath;
    try {
        OrvExtractWriter writer;
        const QStringList lines = writer.extractLines(QFileInfo(database).fileName(), reporter);
        bool lossless = true;
        core::ReplacingFile file(targetPath);
        const bool written = file.open(QIODevice::WriteOnly) && WriteLines(file, lines, lossless) && file.commit();
        if (!lossless)
            reporter.addToStatusCR(u"Some characters have no place in the extract's code page and became '?'."_s);
        if (!written) {
            message = u"Cannot write "_s + targetPath + u": "_s + file.errorString();
            reporter.message(message, u"Error"_s);
            return false;
        }
    } catch (const core::OrvixError &e) {
        message = e.message();
        reporter.message(message, u"Error"_s);
        return false;
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
        reporter.message(message, u"Error"_s);
        return false;
    }
    reporter.message(u"UnOrv Export completed"_s, QString());
    return true;
}

} // namespace orvix::formats
