// The Orv extract written to its file: the lines the writer makes, in the
// extract's code page, through a work file renamed over the target.

#include "OrvExtractWriter.h"
#include "ImportReporter.h"
#include "ExtractSupport.h"
#include "OrvExtract.h"
#include "OrvRulesConversion.h"
#include "UnOrvText.h"
#include "core/CoreState.h"
#include "core/Database.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

OrvRulesConversion OrvExtractConversion()
{
    return ConvertToOrvRules(true, [](TextTable, int, const QString &written) {
        return extract::ReadsAsUnderline(OrvTextFromStored(written));
    });
}

bool ExportOrvExtract(const QString &targetPath, ImportReporter &reporter, QString *error)
{
    QString dummy;
    const QString database = core::databaseState().DatabasePath;
    return WriteExportFile(
        targetPath,
        [&]() -> ExportFileWriter {
            // Written as it is made, into the work file that becomes the target
            // only when all is written: a failure leaves the target as it was.
            return [&reporter, name = QFileInfo(database).fileName()](QIODevice &file, bool &lossless) {
                return OrvExtractWriter().writeExtract(file, name, reporter, lossless);
            };
        },
        u"the extract"_s, u"UnOrv Export completed"_s, reporter, error ? *error : dummy);
}

} // namespace orvix::formats
