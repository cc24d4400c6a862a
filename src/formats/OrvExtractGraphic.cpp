// Chosen picture records of an extract loaded over pictures of the open adventure.

#include "ExtractSupport.h"
#include "OrvExtract.h"

#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"

#include <QFileInfo>

#include <map>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;

namespace orvix::formats {

using namespace extract;

namespace {

struct Record
{
    int selected = 0;
    int called = 0;
    int target = 0;
};

// Checks the header and version and reads up to the pictures' header;
// returns the location count. Throws ExtractError with the reason.
int FindGraphicsData(ReadState &s)
{
    bool found = false;
    while (!s.atEnd()) {
        s.line = s.stream->readLine();
        if (s.line.startsWith(u"ORV Database :"_s) || s.line.startsWith(u"Brenn Database :"_s)) {
            found = true;
            break;
        }
    }
    if (!found)
        throw ExtractError(u"Not an UnORV file"_s);
    s.brenn = s.line.startsWith(u"Brenn Database :"_s);
    do
        s.next(u"the line beginning \"Extracted \""_s);
    while (!s.line.startsWith(u"Extracted "_s));
    s.level = LevelOfBanner(s.line);
    if (s.level == 0)
        throw ExtractError(UnknownVersionText(s.line));
    if ((s.brenn && s.level < 4) || (!s.brenn && s.level < 2))
        throw ExtractError(OldVersionText(s.brenn));
    int locations = 0;
    for (;;) {
        if (s.atEnd())
            throw ExtractError(u"Cannot find GRAPHICS DATA in this source."_s);
        s.line = s.stream->readLine();
        if (s.line == u"GRAPHICS DATA"_s)
            break;
        if (s.line.startsWith(u"Locations"_s))
            locations = s.number(core::GetField(1, u" "_s, core::CompressText(s.line)), u"the location count"_s);
    }
    if (locations <= 0)
        throw ExtractError(u"Number of Locations not found. Needed to check GOSUBs"_s);
    return locations;
}

// The drawstring of the record whose line was just read, from its command
// lines; GOSUB targets are counted in `called`.
QString ReadRecord(ReadState &s, int &gosubs, std::map<int, int> &called)
{
    QString draw;
    while (!s.atEnd()) {
        s.line = s.stream->readLine();
        const QString name = CommandName(s.line);
        if (name.isEmpty())
            break;
        QString stored = AdventureConnection()
                             .scalar(u"SELECT COName FROM Commands WHERE COName = ? COLLATE NOCASE "
                                     u"ORDER BY CONum LIMIT 1"_s,
                                     {name})
                             .toString();
        if (stored.isEmpty()) {
            s.reporter.message(u"Command "_s + core::QuotedStart(name) + u" not found in Command Table"_s, u"Error"_s);
            break;
        }
        if (s.brenn && stored.compare(u"SHADE"_s, Qt::CaseInsensitive) == 0)
            stored = u"KSHADE"_s;
        else if (s.brenn && stored.compare(u"FILL"_s, Qt::CaseInsensitive) == 0)
            stored = u"KFILL"_s;
        draw += u" "_s + stored + u" "_s + DrawstringItems(name, s.line);
        if (name.compare(u"GOSUB"_s, Qt::CaseInsensitive) == 0) {
            ++gosubs;
            ++called[s.number(core::GetField(2, u" "_s, core::StringFunctions(s.line, u"compress,trim"_s)),
                              u"the GOSUB record"_s)];
        }
        if (name.compare(u"END"_s, Qt::CaseInsensitive) == 0)
            break;
    }
    draw = core::StringFunctions(draw, u"compress,trim"_s);
    return draw.isEmpty() ? u"END"_s : draw;
}

// Loads the chosen records; throws ExtractError with the reason.
void LoadRecords(ReadState &s, const QList<int> &sources, const QList<int> &targets)
{
    const int locations = FindGraphicsData(s);
    std::map<int, Record> records;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (sources.at(i) < 0 || sources.at(i) > locations)
            throw ExtractError(u"There is no graphics record "_s + QString::number(sources.at(i)) + u" in this file."_s);
        Record &r = records[sources.at(i)];
        ++r.selected;
        r.target = targets.at(i);
    }
    int gosubs = 0;
    std::map<int, int> called;
    auto &db = AdventureConnection();
    for (const auto &[number, record] : records) {
        const QString wanted = core::FormatTemplateOf(u"Location !%s3! graphics flags:"_s, number);
        do {
            if (s.atEnd())
                throw ExtractError(u"Cannot find a graphics record "_s + QString::number(number) + u" in this file."_s);
            s.line = s.stream->readLine();
        } while (!s.line.contains(wanted));
        const QStringList f = core::StringFunctions(s.line, u"compress,trim"_s).replace(u' ', u'=').split(u'=');
        const QString type = f.value(4).remove(u'.');
        const int ink = s.number(f.value(6), u"the ink"_s);
        const int paper = s.number(f.value(8), u"the paper"_s);
        const QString draw = ReadRecord(s, gosubs, called);
        if (db.execute(u"UPDATE Pictures SET LocInk = ?, LocPaper = ?, LocType = ?, DrawString = ?, PicName = '' "
                       u"WHERE LocNum = ?"_s,
                       {ink, paper, type, draw, record.target})
            == 0)
            throw ExtractError(u"There is no picture "_s + QString::number(record.target) + u" to load into."_s);
        s.reporter.addToStatusCR(u"UnOrv Graphics Location "_s + QString::number(number)
                                 + u" loaded into graphics location "_s + QString::number(record.target));
    }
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
    QString &message = error ? *error : dummy;
    if (sourceRecords.size() != targetPictures.size()) {
        message = u"Every record needs one picture to load into."_s;
        return false;
    }
    auto stream = OpenImportFile(QFileInfo(sourcePath).absoluteFilePath(), &message);
    if (!stream)
        return false;
    ReadState s(stream, reporter);
    try {
        LoadRecords(s, sourceRecords, targetPictures);
        return true;
    } catch (const ExtractError &e) {
        message = e.message();
    } catch (const core::OrvixError &e) {
        message = e.message();
    }
    reporter.message(message, u"Error"_s);
    return false;
}

} // namespace orvix::formats
