/*
 * Reduces a file of command lines to one string and adds it as a row of the Templates table. The
 * file is read to its end before the table is opened, so one that cannot be opened raises its
 * error with no row begun.
 */
#include "Templates.h"

#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Paths.h"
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
        // The added blank parts a line's last word from the next line's first: "a b" and "c" give
        // "a b c ", and the closing trim drops the last blank.
        commands += trimmed + u' ';
    }
    return core::StringFunctions(commands, u"compress,trim"_s);
}

void ImportTemplateFile(const QString &path)
{
    // A template is a page of commands; a link is read only where it stays in its folder.
    constexpr qint64 largestTemplate = 1024 * 1024;
    const QFileInfo info(path);
    // The resolved path is the one opened below, so the file read is the one checked.
    const QString resolved = core::ResolveInFolder(info.absolutePath(), info.fileName());
    if (resolved.isEmpty())
        throw core::OrvixError(u"The template "_s + path + u" leads out of its folder."_s);
    QString error;
    const auto stream = core::TextLineStream::open(resolved, &error, nullptr, largestTemplate);
    if (!stream)
        throw core::OrvixError(error);
    QStringList lines;
    while (!stream->atEnd())
        lines.append(stream->readLine());

    core::OpenTable(core::Slot::Templates, u"def"_s);
    core::Recordset &rs = core::SlotRecordset(core::Slot::Templates);
    rs.addNew();
    // The name comes from the path as given, so a link lends its own name; only the last suffix
    // goes: "a.b.txt" is stored as "a.b".
    rs.setValue(u"TempName"_s, QFileInfo(path).completeBaseName());
    rs.setValue(u"Commands"_s, TemplateCommandsOfLines(lines));
    rs.update();
}

} // namespace orvix::adventure
