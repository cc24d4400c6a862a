#pragma once

#include <QString>
#include <QStringList>

namespace orvix::adventure {

// The stored form of a template file: the words of its command lines in file
// order, separated by single blanks. Lines whose first character (after
// leading blanks) is "!" are comments and are left out.
QString TemplateCommandsOfLines(const QStringList &lines);

// Stores the template file at `path` (Windows-1252 text) as a new row of table
// Templates through slot 35: TempName = the file's base name, Commands = its
// stored form. It does not look for a row of the same name; callers store only
// names the table lacks. A file that cannot be read (not a regular file,
// larger than 1 MB, or a link leading out of its folder), or a database
// error, raises core::OrvixError.
void ImportTemplateFile(const QString &path);

} // namespace orvix::adventure
