#include "BrennGraphics.h"

#include "BrennListingReader.h"
#include "ImportReporter.h"
#include "ListingText.h"

#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/PromptService.h"
#include "core/Routines.h"
#include "picture/Drawstring.h"
#include "picture/PictureData.h"

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

constexpr int LinePrefix = 6;
constexpr int LargestRecord = 255;

QString WithoutPrefix(const QString &line)
{
    return line.mid(LinePrefix);
}

void WritePicture(const GraphicRecord &record, bool takeAttributes)
{
    core::Connection &db = core::AdventureConnection();
    const QString type = record.subroutine ? u"Subroutine"_s : u"Picture"_s;
    if (db.scalar(u"SELECT count(*) FROM Pictures WHERE locnum = ?"_s, {record.number}).toInt() == 0) {
        db.execute(u"INSERT INTO Pictures (locnum, picname, loctype, locink, locpaper, drawstring, roompicnum) "_s
                   u"VALUES (?, '', ?, ?, ?, ?, -1)"_s,
                   {record.number, type, record.ink, record.paper, record.drawstring});
    } else if (takeAttributes) {
        db.execute(u"UPDATE Pictures SET loctype = ?, locink = ?, locpaper = ?, drawstring = ?, roompicnum = -1 "_s
                   u"WHERE locnum = ?"_s,
                   {type, record.ink, record.paper, record.drawstring, record.number});
    } else {
        db.execute(u"UPDATE Pictures SET drawstring = ?, roompicnum = -1 WHERE locnum = ?"_s,
                   {record.drawstring, record.number});
    }
}

} // namespace

int ReverseFont(int value)
{
    int reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1 << bit))
            reversed |= 1 << (7 - bit);
    return reversed;
}

QString TranslateGraphicCommand(const QString &line)
{
    const QString name = Columns(line, 1, 6).trimmed();
    const QString io = QString(Columns(line, 7, 7) == u"o"_s ? u'1' : u'0')
                       + QString(Columns(line, 8, 8) == u"i"_s ? u'1' : u'0');
    struct Rule
    {
        const char16_t *listing;
        const char16_t *drawstring;
        bool withIo;
        int from;
        int to;
    };
    static const Rule rules[] = {
        {u"AMOVE", u"ABSMOVE", false, 10, 19}, {u"MOVE", u"RELMOVE", false, 10, 19},
        {u"PLOT", u"PLOT", true, 10, 19},      {u"LINE", u"LINE", true, 10, 19},
        {u"RPLOT", u"RPLOT", true, 10, 19},    {u"SHADE", u"KSHADE", true, 10, 24},
        {u"BSHADE", u"BSHADE", true, 10, 24},  {u"FILL", u"KFILL", false, 10, 19},
        {u"BLOCK", u"BLOCK", false, 10, 29},   {u"INK", u"INK", false, 11, 13},
        {u"PAPER", u"PAPER", false, 11, 13},   {u"BRIGHT", u"BRIGHT", false, 11, 13},
        {u"FLASH", u"FLASH", false, 11, 13},   {u"GOSUB", u"GOSUB", false, 8, 19},
    };
    if (name == u"END"_s)
        return u" END"_s;
    for (const Rule &rule : rules) {
        if (name != QStringView(rule.listing))
            continue;
        QString piece = u" "_s + QString::fromUtf16(rule.drawstring) + u" "_s;
        if (rule.withIo)
            piece += io + u" "_s;
        return piece + Columns(line, rule.from, rule.to);
    }
    return QString();
}

// The program's own line, its two sentences written without a blank between them.
QString NoPicturesStatus()
{
    return u"Start of Graphics records not found.No graphics records created."_s;
}

int GraphicRecordCount(const QString &line, int lineNo)
{
    return RequireWhole(core::GetField(2, u" "_s, WithoutPrefix(line)), 0, LargestRecord, lineNo,
                        u"The number of graphics records"_s);
}

RecordEnd ReadGraphicRecord(core::TextLineStream &stream, const QString &header, int lineNo, GraphicRecord &record)
{
    record = GraphicRecord{};
    record.headerLine = lineNo;
    const QString head = core::StringFunctions(WithoutPrefix(header), u"compress,trim"_s);
    record.number = RequireWhole(core::GetField(1, u" "_s, head), 0, LargestRecord, lineNo,
                                 u"The graphics record number"_s);
    record.subroutine = core::GetField(4, u" "_s, head) == u"Not"_s;
    if (stream.atEnd())
        return RecordEnd::NoInkLine;
    const QString colours = WithoutPrefix(stream.readLine()).replace(u' ', u'=');
    record.ink = RequireWhole(core::GetField(1, u"="_s, colours), -1, 15, stream.lineNumber(), u"The ink"_s);
    record.paper = RequireWhole(core::GetField(3, u"="_s, colours), -1, 15, stream.lineNumber(), u"The paper"_s);
    QString drawstring;
    QString previous;
    while (true) {
        if (stream.atEnd())
            return RecordEnd::NoEndLine;
        const QString raw = stream.readLine();
        // The listing gives no count of a record's commands: a line written
        // twice is seen only as a line that repeats the one before it, which
        // may also be meant (a stroke drawn twice); it is drawn and named.
        if (raw == previous)
            record.repeated << stream.lineNumber();
        previous = raw;
        // A record runs to its own END: one that meets the next record's
        // header lost its END, and the two would draw as one.
        if (raw.contains(u" graphics flag:"_s) || raw.contains(u" graphics records."_s))
            throw ListingFault(stream.lineNumber(), u"graphics record "_s + QString::number(record.number)
                                                        + u" (line "_s + QString::number(lineNo)
                                                        + u") has no END line before this line."_s);
        const QString command = WithoutPrefix(raw).trimmed();
        const QString piece = TranslateGraphicCommand(command);
        if (piece.isEmpty() && !command.isEmpty())
            record.unknown.append({stream.lineNumber(), command});
        drawstring += piece;
        if (Columns(command, 1, 6).trimmed() == u"GOSUB"_s) {
            const QString target = core::GetField(2, u" "_s, core::StringFunctions(command, u"compress,trim"_s));
            record.gosubs << RequireWhole(target, 0, LargestRecord, stream.lineNumber(), u"The GOSUB record"_s);
        }
        if (command == u"END"_s)
            break;
    }
    record.drawstring = core::StringFunctions(drawstring, u"compress,trim"_s);
    if (record.drawstring.isEmpty())
        record.drawstring = u"END"_s;
    return RecordEnd::Complete;
}

// ---- The full import's two closing sections ----

bool BrennListingReader::readCharacterBlock(const QString &opening, bool fromNextLine, int lines, int characters,
                                            int firstCharacter)
{
    // The block's opening line comes next (blank lines aside): any other
    // line there is refused, never skipped.
    if (fromNextLine)
        m_currentLine = m_stream->atEnd() ? QString() : readLine();
    while (m_currentLine.trimmed().isEmpty() && !m_stream->atEnd())
        m_currentLine = readLine();
    if (m_currentLine != opening) {
        if (m_currentLine.trimmed().isEmpty())
            return false;
        throw ListingFault(m_lineNo, u"the character set's line \""_s + opening + u"\" is expected here, not \""_s
                                         + core::QuotedStart(m_currentLine.trimmed()) + u"\"."_s);
    }
    if (firstCharacter == 144)
        m_useCharSets = true;
    std::vector<int> bytes;
    bytes.reserve(size_t(lines) * 12);
    for (int l = 0; l < lines; ++l) {
        step();
        if (m_stream->atEnd())
            throw ListingFault(m_lineNo, u"The character block ends before its "_s + QString::number(lines)
                                             + u" lines of values."_s);
        m_currentLine = readLine();
        QString data = m_currentLine;
        // Only the last line closes the block: a line lost or written twice
        // moves the close.
        const bool closes = data.trimmed().endsWith(u"};"_s);
        if (closes != (l == lines - 1))
            throw ListingFault(m_lineNo, closes ? u"the block ends here with \"};\" before its "_s
                                                      + QString::number(lines) + u" lines of values."_s
                                                : u"the block's "_s + QString::number(lines)
                                                      + u"th line of values does not end it with \"};\"."_s);
        if (closes)
            data.replace(u"};"_s, u","_s);
        data = core::StringFunctions(data, u"compress,trim"_s);
        for (int f = 0; f < 12; ++f) {
            const QString field = core::GetField(f, u","_s, data).trimmed();
            // Read whole: a byte written any other way is refused, never read as the two digits it ends in.
            const auto value = ParseHexByte(field);
            if (!value)
                throw ListingFault(m_lineNo, u"Value "_s + QString::number(f + 1) + u" of this line of the character block, \""_s
                                                 + core::QuotedStart(field)
                                                 + u"\", is not a byte such as 0x3c (0x00 to 0xff)."_s);
            bytes.push_back(ReverseFont(*value));
        }
    }
    core::Connection &db = core::AdventureConnection();
    for (int c = 0; c < characters; ++c) {
        step();
        QStringList rows;
        for (int r = 0; r < 8; ++r)
            rows << QString::number(bytes[size_t(r * characters + c)]);
        const int number = firstCharacter + c;
        const core::QueryResult found = db.query(
            u"SELECT rowid FROM Characters WHERE charnum = ? ORDER BY charkey LIMIT 1"_s, {number});
        if (found.rows.empty())
            db.execute(u"INSERT INTO Characters (charkey, charset, charsetnum, charnum, charsetname, charvals) "_s
                       u"VALUES (?, 0, ?, ?, ?, ?)"_s,
                       {number, u"SET 0000"_s, number, u"Brenn Default"_s, rows.join(u' ')});
        else
            db.execute(u"UPDATE Characters SET charvals = ? WHERE rowid = ?"_s,
                       {rows.join(u' '), found.rows.front().at(0)});
    }
    return true;
}

void BrennListingReader::LoadUnBrennCharacters()
{
    bar(1, 66, 1);
    // Each block is looked for up to the end of the listing, so one not found
    // means the listing stops inside its character set.
    if (!readCharacterBlock(u"static char udg_bits[] = {"_s, false, 14, 21, 144))
        cutShort(u"its user-defined graphics block and its pictures"_s);
    m_reporter.AddToStatus(u"Loaded 21 Brenn UDG Characters\r\n"_s);
    bar(1, 266, 1);
    if (!readCharacterBlock(u"static char font_bits[] = {"_s, true, 64, 96, 32))
        cutShort(u"its font block and its pictures"_s);
    m_reporter.AddToStatus(u"Loaded 96 Brenn Font Characters\r\n"_s);
    m_state += 1;
}

void BrennListingReader::LoadUnBrennGraphics()
{
    m_useGraphics = false;
    auto isHeader = [](const QString &line) {
        return line.contains(u"There are "_s) && line.contains(u" graphics records."_s);
    };
    // Up to the line that counts the records: a record before it is
    // refused, any other line named in the status.
    while (!isHeader(m_currentLine)) {
        if (m_currentLine.contains(u" graphics flag:"_s))
            throw ListingFault(m_lineNo, u"a graphics record before the line that counts them: that line is missing."_s);
        if (!m_currentLine.trimmed().isEmpty())
            warn(u"this line before the graphics records was skipped."_s);
        if (m_stream->atEnd())
            break;
        m_currentLine = readLine();
    }
    if (!isHeader(m_currentLine)) {
        m_reporter.AddToStatusCR(NoPicturesStatus());
        m_state += 1;
        return;
    }
    m_useGraphics = true;
    const int count = GraphicRecordCount(m_currentLine, m_lineNo);
    bar(1, count + 10, 1);
    int written = 0;
    std::map<int, int> headers; // record number -> its header line
    for (int k = 0; k < count; ++k) {
        step();
        if (m_stream->atEnd())
            cutShort(u"the last "_s + QString::number(count - k) + u" of the "_s + QString::number(count)
                     + u" graphics records it announces"_s);
        m_currentLine = readLine();
        GraphicRecord record;
        const RecordEnd end = ReadGraphicRecord(*m_stream, m_currentLine, m_lineNo, record);
        m_lineNo = m_stream->lineNumber();
        // Both ends mean the listing stopped inside the record.
        if (end == RecordEnd::NoInkLine)
            cutShort(u"the ink and paper line of graphics record "_s + QString::number(record.number)
                     + u" and the records after it"_s);
        if (end == RecordEnd::NoEndLine)
            cutShort(u"the END of graphics record "_s + QString::number(record.number)
                     + u" (it runs into the end of the listing)"_s);
        for (const int line : record.repeated) {
            const QString remark = u"Line "_s + QString::number(line) + u": the same as line "_s
                                   + QString::number(line - 1) + u"; both are read, as written."_s;
            m_warnings << remark;
            m_reporter.AddToStatusCR(remark);
        }
        for (const auto &[line, command] : record.unknown) {
            const QString remark = u"Line "_s + QString::number(line) + u": graphics record "_s
                                   + QString::number(record.number) + u": the drawing command \""_s
                                   + core::QuotedStart(command) + u"\" is none the drawstring knows; it was left out."_s;
            m_warnings << remark;
            m_reporter.AddToStatusCR(remark);
        }
        if (const auto found = headers.find(record.number); found != headers.end())
            throw ListingFault(record.headerLine, u"graphics record "_s + QString::number(record.number)
                                                      + u" comes again (first at line "_s
                                                      + QString::number(found->second) + u")."_s);
        // A new database's picture 0 is the builder's placeholder: the
        // listing's record 0 takes its place whole.
        WritePicture(record, true);
        headers[record.number] = record.headerLine;
        written += 1;
    }
    m_picturesWhole = true;
    checkImportedDrawstrings(headers);
    if (core::AdventureConnection().scalar(u"SELECT count(*) FROM Pictures WHERE drawstring LIKE '% %'"_s).toInt() == 0)
        m_useGraphics = false;
    m_state += 1;
    m_reporter.AddToStatus(QString::number(written) + u" Graphics records loaded.\r\n"_s);
}

// Every stored drawstring must be one the picture editor and the engine can
// draw; a record whose translation is not is reported and drawn as nothing.
void BrennListingReader::checkImportedDrawstrings(const std::map<int, int> &headers)
{
    picture::DatabasePictureData data;
    data.beginDrawing();
    core::Connection &db = core::AdventureConnection();
    for (const auto &[number, line] : headers) {
        const core::QueryResult row =
            db.query(u"SELECT drawstring, loctype FROM Pictures WHERE locnum = ?"_s, {number});
        if (row.rows.empty())
            continue;
        const picture::DrawstringCheck check = picture::CheckDrawstring(
            row.rows.front().at(0).toString(), data, row.rows.front().at(1).toString() == u"Subroutine"_s);
        if (check.ok)
            continue;
        const QString remark = u"Line "_s + QString::number(line) + u": graphics record "_s + QString::number(number)
                               + u": "_s + check.message + u" Its drawstring was replaced by END."_s;
        m_warnings << remark;
        m_reporter.AddToStatusCR(remark);
        db.execute(u"UPDATE Pictures SET drawstring = 'END' WHERE locnum = ?"_s, {number});
    }
}


// ---- The single-record load ----

namespace {

bool Refuse(const QString &text, const QString &title)
{
    core::prompts().message(text, title, core::PromptButtons::Ok, core::PromptIcon::Critical);
    return false;
}

// Lines 1 and 2 of the listing, then on to its graphics section; false after
// telling why when the file is no listing with pictures.
bool FindGraphicsSection(core::TextLineStream &stream, QString &line)
{
    const QString line1 = stream.atEnd() ? QString() : stream.readLine();
    if (!line1.contains(u"Generated by UnBrenn"_s))
        return Refuse(u"This may not be the proper version of an "_s u"UnBrenn file."_s u"\r\n"_s
                      u"It should have a first line of 'Generated by "_s u"UnBrenn 0.8.2' (or higher version). "_s
                      u"\r\n"_s u"Any "_s u"version of UnBrenn without this line either does not "_s
                      u"support graphics"_s u"\r\n"_s u"or has a bug which causes the graphics "_s
                      u"commands to not list properly."_s,
                      QString());
    line = stream.atEnd() ? QString() : stream.readLine();
    if (!line.contains(u"Player can carry "_s) || !line.contains(u" objects."_s))
        return Refuse(u"This is probably NOT an UnBrenn file."_s u"\r\n"_s u"The second line does not contain number "_s
                      u"of objects the player can carry."_s,
                      u"Error"_s);
    while (!(line.contains(u"There are"_s) && line.contains(u"graphics records."_s))) {
        if (stream.atEnd())
            return Refuse(u"This Unbrenn source file does not have graphics records."_s, u"Error"_s);
        line = stream.readLine();
    }
    return true;
}

bool LoadRecords(core::TextLineStream &stream, const QString &numbers, const QString &newLocs,
                 ImportReporter &reporter)
{
    QString line;
    if (!FindGraphicsSection(stream, line))
        return false;
    const int count = GraphicRecordCount(line, stream.lineNumber());

    // The record map: which records are wanted, where each goes, and which
    // records the loaded ones call.
    std::map<int, int> targets;
    const int n = core::CountOccurrences(numbers, u","_s);
    for (int k = 0; k <= n; ++k) {
        const auto source = ParseWhole(core::GetField(k, u","_s, numbers), 0, LargestRecord);
        const auto target = ParseWhole(core::GetField(k, u","_s, newLocs), 0, 32767);
        if (!source || !target)
            return Refuse(u"The records or their targets are not lists of numbers."_s, u"Error"_s);
        if (*source > count)
            return Refuse(u"Cannot find a graphics record "_s + QString::number(*source) + u" in this file."_s,
                          u"Error"_s);
        targets[*source] = *target;
    }
    std::map<int, int> called;
    core::Connection &db = core::AdventureConnection();
    for (const auto &[record, target] : targets) {
        const QString wanted = u"Location "_s + QString::number(record) + u" graphics flag:"_s;
        do {
            if (stream.atEnd())
                return Refuse(u"Cannot find a graphics record "_s + QString::number(record) + u" in this file."_s,
                              u"Error"_s);
            line = stream.readLine();
        } while (!line.contains(wanted));
        GraphicRecord read;
        const RecordEnd end = ReadGraphicRecord(stream, line, stream.lineNumber(), read);
        if (end != RecordEnd::Complete)
            return Refuse(u"Graphics record "_s + QString::number(record)
                              + u" runs into the end of the file before its END line."_s,
                          u"Error"_s);
        for (const int gosub : read.gosubs)
            called[gosub] += 1;
        if (db.scalar(u"SELECT count(*) FROM Pictures WHERE locnum = ?"_s, {target}).toInt() == 0)
            return Refuse(QString::number(target) + u" is an invalid location for this database"_s, u"Error"_s);
        db.execute(u"UPDATE Pictures SET locink = ?, locpaper = ?, loctype = ?, drawstring = ?, picname = '' "_s
                   u"WHERE locnum = ?"_s,
                   {read.ink, read.paper, read.subroutine ? u"Subroutine"_s : u"Picture"_s, read.drawstring, target});
        reporter.AddToStatusCR(u"UnBrenn Graphics Location "_s + QString::number(record)
                               + u" loaded into graphics location "_s + QString::number(target));
    }
    // Only drawstrings the editor and the engine can draw are kept.
    picture::DatabasePictureData data;
    data.beginDrawing();
    for (const auto &[record, target] : targets) {
        const core::QueryResult row = db.query(u"SELECT drawstring, loctype FROM Pictures WHERE locnum = ?"_s, {target});
        const picture::DrawstringCheck check = picture::CheckDrawstring(
            row.rows.front().at(0).toString(), data, row.rows.front().at(1).toString() == u"Subroutine"_s);
        if (!check.ok)
            return Refuse(u"Graphics record "_s + QString::number(record) + u": "_s + check.message, u"Error"_s);
    }
    if (!called.empty()) {
        reporter.AddToStatusCR(u"GOSUBs using the following locations "_s u"were used in the drawstring(s):"_s);
        for (const auto &[record, times] : called)
            reporter.AddToStatusCR(QString(9, u' ') + QString::number(record).rightJustified(3));
    }
    return true;
}

} // namespace

bool LoadUnBrennGraphic(const QString &listingPath, const QString &numbers, const QString &newLocs,
                        ImportReporter &reporter)
{
    QString error;
    const auto stream = core::TextLineStream::openText(listingPath, &error);
    if (!stream)
        return Refuse(u"The file "_s + listingPath + u" cannot be read: "_s + error, u"Error"_s);
    core::Connection &db = core::AdventureConnection();
    core::Connection::Transaction transaction(db);
    try {
        if (!LoadRecords(*stream, numbers, newLocs, reporter))
            return false;
    } catch (const ListingFault &fault) {
        return Refuse(fault.message(), u"Error"_s);
    } catch (const core::OrvixError &e) {
        return Refuse(u"Line "_s + QString::number(stream->lineNumber()) + u": "_s + e.message(), u"Error"_s);
    }
    transaction.commit();
    return true;
}

} // namespace orvix::import
