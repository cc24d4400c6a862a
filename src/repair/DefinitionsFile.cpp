/*
 * Reads the definitions file forward, one line at a time, for the alignment steps, and turns
 * problems into OrvixError. Reader, delimiter, current line and stream are shared through
 * coreState(), so one object should be finished before the next is made. Nothing rewinds: sections
 * must be asked for in the order they stand in the file, and going back takes a new object.
 */
#include "DefinitionsFile.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Routines.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

bool DefinitionsFileAvailable()
{
    const QString &path = coreState().DefinitionsPath;
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QDateTime DefinitionsFileDate()
{
    const QDateTime modified = QFileInfo(coreState().DefinitionsPath).lastModified();
    // Stored dates keep whole seconds, so the file's date is compared at that resolution.
    return QDateTime(modified.date(), QTime(modified.time().hour(), modified.time().minute(),
                                            modified.time().second()));
}

DefinitionsFile::DefinitionsFile()
    : m_path(coreState().DefinitionsPath)
{
    if (m_path.isEmpty())
        throw OrvixError(u"Cannot read the definitions file "_s);
    try {
        m_reader.open();
    } catch (const DefinitionsError &e) {
        throw OrvixError(u"Cannot read the definitions file "_s + m_path
                         + (e.message().isEmpty() ? QString() : u": "_s + e.message()));
    }
}

// Releases the shared stream, which is why callers keep each object in a block of its own.
DefinitionsFile::~DefinitionsFile()
{
    coreState().SharedTextStream.reset();
}

bool DefinitionsFile::atEnd() const
{
    return m_reader.atEnd();
}

QString DefinitionsFile::next(const QString &lookingFor)
{
    if (atEnd())
        throw OrvixError(u"The definitions file "_s + m_path + u" ends before "_s + lookingFor + u'.');
    return m_reader.readLine();
}

void DefinitionsFile::skipTo(const QString &header)
{
    // The header itself is consumed, so the next read gives the section's first line. A section
    // already passed runs to the end of the file and throws from next().
    while (next(u"the section "_s + header) != header) {
    }
}

void DefinitionsFile::readInfo(QString *exportVersion)
{
    if (exportVersion)
        exportVersion->clear();
    // Starts with the line already current, so call it straight after construction.
    for (QString line = coreState().CurrentLine; line != u"::END"_s; line = next(u"the end of ::INFO"_s)) {
        const QString key = GetField(0, u"="_s, line);
        // The delimiter outlives this object; later objects split fields with it without calling
        // readInfo again.
        if (key == u"Delimiter"_s)
            coreState().DefDelimiter = GetField(1, u"="_s, line);
        else if (key == u"ExportVersion"_s && exportVersion)
            *exportVersion = GetField(1, u"="_s, line);
    }
}

int DefinitionsFile::headNumber(const QString &line) const
{
    bool ok = false;
    // "/59" splits into "" and "59", hence field 1; "/40000" parses but is refused by the range.
    const int n = GetField(1, u"/"_s, line).trimmed().toInt(&ok);
    if (!ok || n < -32768 || n > 32767)
        fail(u"a head line must be \"/\" and a whole number"_s);
    return n;
}

void DefinitionsFile::fail(const QString &problem) const
{
    const auto &stream = coreState().SharedTextStream;
    // eachLine recognises the opening words "The definitions file " and rethrows such errors
    // unwrapped, so keep them in step.
    throw OrvixError(u"The definitions file "_s + m_path + u", line "_s
                     + QString::number(stream ? stream->lineNumber() : 0) + u" (\""_s + QuotedStart(coreState().CurrentLine)
                     + u"\"): "_s + problem);
}

} // namespace orvix::repair
