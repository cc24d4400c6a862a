// Chosen picture records of an extract loaded over pictures of the open adventure.

#include "ExtractSupport.h"
#include "ImportChecks.h"
#include "OrvExtract.h"

#include "adventure/TypeRanges.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"

#include <QFileInfo>

#include <map>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;

namespace orvix::formats {

using namespace extract;

namespace {

struct Record
{
    // One entry stands for all the requests for the same source record.
    int selected = 0;
    int called = 0;
    int target = 0;
};

// Checks the header and version and reads up to the pictures' header;
// returns the location count. Throws ExtractError with the reason.
int FindGraphicsData(ReadState &s)
{
    bool found = false;
    // Lines ahead of the database header are skipped, so it need not be the first line.
    while (!s.atEnd()) {
        s.line = s.stream->readLine();
        if (s.line.startsWith(u"ORV Database :"_s) || s.line.startsWith(u"Brenn Database :"_s)) {
            found = true;
            break;
        }
    }
    if (!found)
        throw ExtractError(u"Not an UnORV file"_s);
    // Which header matched is remembered, as it sets the lowest accepted level below and how
    // ReadDrawstring stores SHADE and FILL.
    s.brenn = s.line.startsWith(u"Brenn Database :"_s);
    do
        s.next(u"the line beginning \"Extracted \""_s);
    while (!s.line.startsWith(u"Extracted "_s));
    s.level = LevelOfBanner(s.line);
    if (s.level == 0)
        throw ExtractError(UnknownVersionText(s.line));
    // The two kinds of file have different lowest levels: level 3 is refused for a Brenn file but
    // accepted for an Orv one.
    if ((s.brenn && s.level < 4) || (!s.brenn && s.level < 2))
        throw ExtractError(OldVersionText(s.brenn));
    int locations = 0;
    // Stops just after the GRAPHICS DATA heading, where the search for records goes on. The
    // location count has to be picked up on the way, because the stream is only read forward.
    for (;;) {
        if (s.atEnd())
            throw ExtractError(u"Cannot find GRAPHICS DATA in this source."_s);
        s.line = s.stream->readLine();
        if (s.line == u"GRAPHICS DATA"_s)
            break;
        if (s.line.startsWith(u"Locations"_s))
            locations = s.number(core::GetField(1, u" "_s, core::CompressText(s.line)), u"the location count"_s);
    }
    // The count is the upper limit for record numbers and GOSUB targets, so nothing can be checked
    // without it.
    if (locations <= 0)
        throw ExtractError(u"Number of Locations not found. Needed to check GOSUBs"_s);
    return locations;
}

// One record as read, before anything is written.
struct ReadRecord
{
    // ReadOneRecord fills everything but `target`, which LoadRecords adds from the request.
    int source = 0, target = 0, ink = 0, paper = 0;
    QString type, drawstring;
};

// The drawstring of the record whose line was just read, from its command
// lines; GOSUB targets are counted in `called`. A command the table lacks
// refuses the load, naming its line.
QString ReadDrawstring(ReadState &s, int &gosubs, std::map<int, int> &called, int locations)
{
    QString draw;
    while (!s.atEnd()) {
        s.line = s.stream->readLine();
        const QString name = CommandName(s.line);
        if (name.isEmpty())
            break;
        // The search ignores case, and the spelling of the table, not that of the file, goes into
        // the drawstring.
        QString stored = AdventureConnection()
                             .scalar(u"SELECT COName FROM Commands WHERE COName = ? COLLATE NOCASE "
                                     u"ORDER BY CONum LIMIT 1"_s,
                                     {name})
                             .toString();
        if (stored.isEmpty())
            s.fail(u"Command "_s + core::QuotedStart(name) + u" not found in Command Table"_s);
        // The replacement comes after the lookup, so the file's own name is what must be in the
        // command table, and DrawstringItems still gets that name with the line.
        if (s.brenn && stored.compare(u"SHADE"_s, Qt::CaseInsensitive) == 0)
            stored = u"KSHADE"_s;
        else if (s.brenn && stored.compare(u"FILL"_s, Qt::CaseInsensitive) == 0)
            stored = u"KFILL"_s;
        draw += u" "_s + stored + u" "_s + DrawstringItems(name, s.line);
        if (name.compare(u"GOSUB"_s, Qt::CaseInsensitive) == 0) {
            ++gosubs;
            // Counts are kept by target number and go on across records, since LoadRecords passes
            // the same map for each one.
            ++called[s.numberIn(core::GetField(2, u" "_s, core::StringFunctions(s.line, u"compress,trim"_s)),
                                u"the GOSUB record"_s, 0, locations)];
        }
        // Tested after the command was appended, so END itself is part of the drawstring.
        if (name.compare(u"END"_s, Qt::CaseInsensitive) == 0)
            break;
    }
    draw = core::StringFunctions(draw, u"compress,trim"_s);
    // A record without command lines becomes a drawing that holds just END, not an empty text.
    return draw.isEmpty() ? u"END"_s : draw;
}

// Reads record `number` (the next one the file holds at or after the
// current line), every value checked; throws ExtractError naming the line.
ReadRecord ReadOneRecord(ReadState &s, int number, int &gosubs, std::map<int, int> &called, int locations)
{
    const QString wanted = core::FormatTemplateOf(u"Location !%s3! graphics flags:"_s, number);
    do {
        if (s.atEnd())
            throw ExtractError(u"Cannot find a graphics record "_s + QString::number(number) + u" in this file."_s);
        s.line = s.stream->readLine();
    } while (!s.line.contains(wanted));
    // Kept because ReadDrawstring moves the stream on: a refused drawing is reported at the line
    // of its record, not at its last command.
    const int recordLine = s.stream->lineNumber();
    // Blanks and equals signs both separate fields. A line shaped like "Location 5 graphics flags:
    // Picture. Ink=2 Paper=7" gives "Picture." as field 4, 2 as field 6 and 7 as field 8. value()
    // returns an empty text for a field the line lacks, so a short line is not read past its end.
    const QStringList f = core::StringFunctions(s.line, u"compress,trim"_s).replace(u' ', u'=').split(u'=');
    ReadRecord r;
    r.source = number;
    r.type = f.value(4).remove(u'.');
    if (!adventure::IsPictureType(r.type))
        s.fail(u"the picture type \""_s + r.type + u"\" is neither Picture nor Subroutine"_s);
    r.ink = s.numberIn(f.value(6), u"the ink"_s, adventure::LowestPictureColour,
                          adventure::HighestPictureColour);
    r.paper = s.numberIn(f.value(8), u"the paper"_s, adventure::LowestPictureColour,
                            adventure::HighestPictureColour);
    r.drawstring = ReadDrawstring(s, gosubs, called, locations);
    if (const QString problem = DrawstringProblem(r.drawstring, r.type == u"Subroutine"_s); !problem.isEmpty())
        s.failAt(recordLine, s.stream->lineAt(recordLine),
                 u"the drawing of record "_s + QString::number(number) + u" is refused: "_s + problem);
    return r;
}

// Loads the chosen records, all or none: each is read and checked first,
// then all are written in one transaction. Throws ExtractError with the
// reason, every picture as it was.
void LoadRecords(ReadState &s, const QList<int> &sources, const QList<int> &targets)
{
    // Has to run first: it leaves the stream at the start of the pictures and returns the limit
    // that the checks below use.
    const int locations = FindGraphicsData(s);
    std::map<int, Record> records;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (sources.at(i) < 0 || sources.at(i) > locations)
            throw ExtractError(u"There is no graphics record "_s + QString::number(sources.at(i)) + u" in this file."_s);
        // The map creates the entry or finds the earlier one. Sources 5 and 5 with targets 2 and 9
        // leave a single entry for record 5, with target 9.
        Record &r = records[sources.at(i)];
        ++r.selected;
        r.target = targets.at(i);
    }
    auto &db = AdventureConnection();
    int gosubs = 0;
    std::map<int, int> called;
    std::vector<ReadRecord> read;
    // The map yields its records in ascending order, which suits a stream that is only read
    // forward. This loop only reads, so an exception in it leaves the database untouched.
    for (const auto &[number, record] : records) {
        if (db.scalar(u"SELECT count(*) FROM Pictures WHERE LocNum = ?"_s, {record.target}).toInt() == 0)
            throw ExtractError(u"There is no picture "_s + QString::number(record.target) + u" to load into."_s);
        read.push_back(ReadOneRecord(s, number, gosubs, called, locations));
        read.back().target = record.target;
    }
    {
        // The block limits the transaction to the updates; an error in one of them leaves it
        // before commit() is reached.
        core::Connection::Transaction transaction(db);
        for (const ReadRecord &r : read)
            db.execute(u"UPDATE Pictures SET LocInk = ?, LocPaper = ?, LocType = ?, DrawString = ?, PicName = '' "
                       u"WHERE LocNum = ?"_s,
                       {r.ink, r.paper, r.type, r.drawstring, r.target});
        transaction.commit();
    }
    // Reported after the commit, so the status names no record whose update failed.
    for (const ReadRecord &r : read)
        s.reporter.addToStatusCR(u"UnOrv Graphics Location "_s + QString::number(r.source)
                                 + u" loaded into graphics location "_s + QString::number(r.target));
    if (gosubs > 0) {
        s.reporter.addToStatusCR(u"GOSUBs using the following locations "_s + u"were used in the drawstring(s):"_s);
        for (const auto &[j, count] : called)
            if (count > 0)
                s.reporter.addToStatusCR(core::FormatTemplateOf(u"%t10!%s3"_s, j));
    }
}

} // namespace

bool LoadOrvExtractGraphics(const QString &sourcePath, const QList<int> &sourceRecords,
                            const QList<int> &targetPictures, ImportReporter &reporter, QString *error)
{
    QString dummy;
    // Lets the code below write the reason without asking each time whether the caller passed
    // `error`.
    QString &message = error ? *error : dummy;
    // LoadRecords reads both lists by the same index, so it relies on their equal length.
    if (sourceRecords.size() != targetPictures.size()) {
        message = u"Every record needs one picture to load into."_s;
        return false;
    }
    int faultLine = 0;
    auto stream =
        OpenImportFile(QFileInfo(sourcePath).absoluteFilePath(), &message, &faultLine, ExtractEncodingMark());
    // A fault line of 0 means there is no line to name, and the message stays as it is.
    if (faultLine > 0)
        message = u"Line "_s + QString::number(faultLine) + u": "_s + message;
    if (!stream)
        return false;
    ReadState s(stream, reporter);
    try {
        LoadRecords(s, sourceRecords, targetPictures);
        return true;
    } catch (const ExtractError &e) {
        // Errors from checking the extract and errors from the core library, such as the
        // database's, end in the same report below.
        message = e.message();
    } catch (const core::OrvixError &e) {
        message = e.message();
    }
    reporter.message(message, u"Error"_s);
    reporter.addToStatusCR(message);
    reporter.addToStatusCR(u"Load Graphic failed: no picture was changed."_s);
    return false;
}

} // namespace orvix::formats
