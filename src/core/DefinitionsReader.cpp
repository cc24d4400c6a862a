#include "DefinitionsReader.h"

#include "AdoTypes.h"
#include "CoreState.h"
#include "LineReader.h"
#include "Routines.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

const QString kEnd = u"::END"_s;

// Line 1 is the encoding's name and is never decoded itself.
void readEncodingLine(core::CoreState &state)
{
    // An empty file gives an empty encoding here; the first findSection then reports the missing
    // section.
    const QString first = state.SharedTextStream->atEnd() ? QString() : state.SharedTextStream->readLine();
    state.CurrentLine = first;
    state.DefEncoding = core::StringFunctions(first, u"trim"_s);
}

} // namespace

DefinitionsReader::~DefinitionsReader()
{
    close();
}

void DefinitionsReader::open()
{
    core::CoreState &state = core::coreState();
    m_path = state.DefinitionsPath;
    m_section.clear();
    if (m_path.isEmpty())
        throw DefinitionsError(u"No definitions file is named."_s);
    QString error;
    state.SharedTextStream = core::TextLineStream::open(m_path, &error);
    if (!state.SharedTextStream)
        throw DefinitionsError(error);
    readEncodingLine(state);
}

void DefinitionsReader::rewind()
{
    core::CoreState &state = core::coreState();
    if (!state.SharedTextStream || state.SharedTextStream->path() != m_path) {
        open();
        return;
    }
    m_section.clear();
    state.SharedTextStream->rewind();
    readEncodingLine(state);
}

void DefinitionsReader::close()
{
    core::CoreState &state = core::coreState();
    // The stream is shared, so it is dropped only while it still holds this reader's file.
    if (state.SharedTextStream && state.SharedTextStream->path() == m_path)
        state.SharedTextStream.reset();
}

// Leaves the stream just past the section's "::END". A line "Tables=12" splits into key "Tables"
// and value "12"; unknown keys are skipped, and keys that are absent leave their defaults. The
// delimiter goes to the shared state, so this must run before rows of a file with its own
// delimiter are split.
DefinitionsInfo DefinitionsReader::readInfo()
{
    findSection(u"::INFO"_s);
    DefinitionsInfo info;
    core::CoreState &state = core::coreState();
    for (QString line = readLine(); !isEnd(line); line = readLine()) {
        const QString key = core::GetField(0, u"="_s, line);
        const QString value = core::GetField(1, u"="_s, line);
        if (key == u"Tables"_s)
            info.Tables = smallInt(value, u"Tables"_s);
        else if (key == u"Delimiter"_s)
            state.DefDelimiter = value;
        else if (key == u"ExportVersion"_s)
            info.ExportVersion = value;
    }
    return info;
}

bool DefinitionsReader::atEnd() const
{
    const auto &stream = coreState().SharedTextStream;
    return !stream || stream->atEnd();
}

void DefinitionsReader::findSection(const QString &header)
{
    auto &stream = core::coreState().SharedTextStream;
    const int from = stream ? stream->lineNumber() : 0;
    while (stream && !stream->atEnd()) {
        const QString line = core::ReadImportLine(core::coreState().DefEncoding);
        core::coreState().CurrentLine = line;
        if (line == header) {
            m_section = header;
            return;
        }
    }
    throw DefinitionsError(u"The section "_s + header + u" is missing from "_s + m_path
                           + u" or stands before line "_s + QString::number(from + 1)
                           + u", where the search for it began (the sections must stand in their fixed order)."_s);
}

// Looks ahead for an optional section. When `limit` or the end of the file comes first, position
// and current line are put back, so a later findSection can still find the `limit` header.
bool DefinitionsReader::findSectionBefore(const QString &header, const QString &limit)
{
    core::CoreState &state = core::coreState();
    auto &stream = state.SharedTextStream;
    if (!stream)
        return false;
    const int from = stream->lineNumber();
    const QString current = state.CurrentLine;
    while (!stream->atEnd()) {
        const QString line = core::ReadImportLine(state.DefEncoding);
        if (line == header) {
            state.CurrentLine = line;
            m_section = header;
            return true;
        }
        if (line == limit)
            break;
    }
    stream->rewindTo(from);
    state.CurrentLine = current;
    return false;
}

void DefinitionsReader::skipSection()
{
    // Cannot run on past the end of the file, because readLine throws there.
    while (!isEnd(readLine())) {
    }
}

// Running out of lines is an error here, since a section must be closed by its own "::END".
QString DefinitionsReader::readLine()
{
    auto &stream = core::coreState().SharedTextStream;
    if (!stream || stream->atEnd())
        fail(u"The file ends before the \"::END\" of the section."_s);
    const QString line = core::ReadImportLine(core::coreState().DefEncoding);
    core::coreState().CurrentLine = line;
    return line;
}

QString DefinitionsReader::readRowLine(const QString &what)
{
    const QString line = readLine();
    if (isEnd(line))
        fail(u"The section ends where "_s + what + u" was expected."_s);
    return line;
}

bool DefinitionsReader::isEnd(const QString &line)
{
    return line == kEnd;
}

QString DefinitionsReader::field(int index, const QString &line)
{
    return core::GetField(index, core::coreState().DefDelimiter, line);
}

// For "/12" the part after the slash is "12". A result of "/" is taken to mean that the line has
// no such part.
int DefinitionsReader::headerNumber(const QString &line) const
{
    const QString number = core::GetField(1, u"/"_s, line);
    if (number == u"/"_s)
        fail(u"The line \""_s + core::QuotedStart(line) + u"\" should be a \"/\" followed by a number."_s);
    return smallInt(number, u"the number after \"/\""_s);
}

// Converts by the rules of a SmallInt column, and raises a refusal again with the place in the
// file added. Null gets its own error, as toInt would turn it into 0.
int DefinitionsReader::smallInt(const QString &text, const QString &what) const
{
    QVariant value;
    try {
        value = core::coerceForColumn(text, core::ColumnType{core::AdoType::SmallInt, 0}, what);
    } catch (const OrvixError &e) {
        fail(e.message());
    }
    if (value.isNull())
        fail(u"Data type mismatch: "_s + what + u" is empty."_s);
    return value.toInt();
}

QString DefinitionsReader::where() const
{
    const auto &stream = core::coreState().SharedTextStream;
    const QString line = stream ? u"line "_s + QString::number(stream->lineNumber()) + u" of "_s : QString();
    const QString place = line + m_path;
    return m_section.isEmpty() ? place : u"section "_s + m_section + u", "_s + place;
}

void DefinitionsReader::fail(const QString &message) const
{
    throw DefinitionsError(message + u" ("_s + where() + u")"_s);
}

// Only the prefix is put in capitals: "orv" and "Abc" give "::ORVAbc".
QString DefinitionsReader::header(const QString &prefix, const QString &word)
{
    return u"::"_s + prefix.toUpper() + word;
}

} // namespace orvix::core
