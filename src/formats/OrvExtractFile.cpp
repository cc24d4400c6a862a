// The Orv extract written to its file: the lines the writer makes, in the
// extract's code page, through a work file renamed over the target.

#include "OrvExtractWriter.h"
#include "ImportReporter.h"
#include "OrvExtract.h"
#include "core/Cp1252.h"
#include "core/CoreState.h"
#include "core/Database.h"

#include <QFileInfo>

#include <memory>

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
    const QString database = core::databaseState().DatabasePath;
    return WriteExportFile(
        targetPath,
        [&]() -> ExportFileWriter {
            OrvExtractWriter writer;
            auto lines =
                std::make_shared<const QStringList>(writer.extractLines(QFileInfo(database).fileName(), reporter));
            return [lines](QIODevice &file, bool &lossless) { return WriteLines(file, *lines, lossless); };
        },
        u"the extract"_s, u"UnOrv Export completed"_s, reporter, error ? *error : dummy);
}

} // namespace orvix::formats
