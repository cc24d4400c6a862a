#pragma once

#include "Error.h"

#include <QString>

namespace orvix::core {

// An error in the definitions file, its message already naming the section
// and the line where it was found.
class DefinitionsError : public OrvixError
{
public:
    using OrvixError::OrvixError;
};

// What the "::INFO" block says.
struct DefinitionsInfo
{
    int Tables = 0;        // the number of table steps; 0 when the key is missing
    QString ExportVersion; // "" when the key is missing
};

// Reads the definitions file (core DefinitionsPath) strictly forward through
// the shared line stream: line 1 names the encoding of the others
// (DefEncoding), the "::INFO" block sets DefDelimiter, and every section is a
// header line "::NAME", its lines and "::END". Every read sets CurrentLine.
// Errors raise DefinitionsError naming the section and the line.
class DefinitionsReader
{
public:
    DefinitionsReader() = default;
    ~DefinitionsReader();
    DefinitionsReader(const DefinitionsReader &) = delete;
    DefinitionsReader &operator=(const DefinitionsReader &) = delete;

    // Opens DefinitionsPath into SharedTextStream and reads line 1 (trimmed
    // of blanks) into DefEncoding.
    void open();
    // Lets go of the shared stream.
    void close();
    // Reads the file again from line 1, as open() does, from the lines
    // already read into memory.
    void rewind();

    // Reads on to "::INFO" and through its block. Keys are compared exactly;
    // "Tables" must be a whole number.
    DefinitionsInfo readInfo();

    // Reads on until the line equals `header` exactly. A header that does not
    // follow the point reached (missing, or out of order) raises an error.
    void findSection(const QString &header);
    // The same for a section that a file may lack: true when `header` comes
    // before the line `limit` (the section that follows it); otherwise false,
    // with the reader where it was.
    bool findSectionBefore(const QString &header, const QString &limit);
    // Reads the lines of the current section up to its "::END".
    void skipSection();

    // True when every line has been read (or the file is not open).
    bool atEnd() const;
    // The next line (decoded). Past the end of the file: an error.
    QString readLine();
    // The next line of a section that must go on: "::END" here is an error.
    QString readRowLine(const QString &what);
    static bool isEnd(const QString &line);

    // Field `index` of a line split at DefDelimiter (the delimiter itself past the last field).
    static QString field(int index, const QString &line);
    // The number after the first "/" of a header line, as a 16-bit integer.
    int headerNumber(const QString &line) const;
    // A field read as a 16-bit whole number.
    int smallInt(const QString &text, const QString &what) const;

    // "section ::X, line N of <file>", for messages.
    QString where() const;
    [[noreturn]] void fail(const QString &message) const;
    const QString &section() const { return m_section; }

    // Section headers: "::" + prefix in capitals + word.
    static QString header(const QString &prefix, const QString &word);

private:
    QString m_path;
    QString m_section;
};

} // namespace orvix::core
