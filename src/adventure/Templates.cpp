#include "Templates.h"

#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

QString TemplateCommandsOfLines(const QStringList &lines)
{
    QString commands;
    for (const QString &line : lines) {
        // Only blanks are removed here: a tab before "!" keeps the line.
        const QString trimmed = core::StringFunctions(line, u"trim"_s);
        if (trimmed.startsWith(u'!'))
            continue;
        commands += trimmed + u' ';
    }
    return core::StringFunctions(commands, u"compress,trim"_s);
}

void ImportTemplateFile(const QString &path)
{
    QString error;
    const auto stream = core::TextLineStream::open(path, &error);
    if (!stream)
        throw core::OrvixError(error);
    QStringList lines;
    while (!stream->atEnd())
        lines.append(stream->readLine());

    core::OpenTable(core::Slot::Templates, u"def"_s);
    core::Recordset &rs = core::SlotRecordset(core::Slot::Templates);
    rs.addNew();
    rs.setValue(u"TempName"_s, QFileInfo(path).completeBaseName());
    rs.setValue(u"Commands"_s, TemplateCommandsOfLines(lines));
    rs.update();
}

} // namespace orvix::adventure
