#pragma once

#include "core/DefinitionsReader.h"

#include <QDateTime>
#include <QString>

namespace orvix::repair {

// True when the definitions file (DefinitionsPath) exists.
bool DefinitionsFileAvailable();
// The definitions file's modification date and time, to the second.
QDateTime DefinitionsFileDate();

// The definitions file read forward, as the corrections read it, through the
// program's one definitions reader (core::DefinitionsReader): line 1 names the
// encoding (kept in DefEncoding) and every later line is read through the line
// reader into CurrentLine. The file is the shared text stream while the object
// lives. Running out of lines is a clear error naming the file and what was
// being looked for, never a half-read section taken for a whole one.
class DefinitionsFile
{
public:
    // Opens DefinitionsPath; raises OrvixError when it cannot be read.
    DefinitionsFile();
    ~DefinitionsFile();
    DefinitionsFile(const DefinitionsFile &) = delete;
    DefinitionsFile &operator=(const DefinitionsFile &) = delete;

    bool atEnd() const;
    // The next line; `lookingFor` names what the caller expects, for the message
    // when the file has ended.
    QString next(const QString &lookingFor);
    // Reads lines until one equals `header` exactly.
    void skipTo(const QString &header);
    // Reads lines up to the first "::END", taking the keys "Delimiter" (into
    // DefDelimiter) and, when asked, "ExportVersion" (empty when absent).
    void readInfo(QString *exportVersion = nullptr);
    // The 16-bit number after the "/" of a head line ("/59" gives 59).
    int headNumber(const QString &line) const;
    // A clear error about the current line.
    [[noreturn]] void fail(const QString &problem) const;

private:
    QString m_path;
    core::DefinitionsReader m_reader;
};

} // namespace orvix::repair
