// Every reader of a file the user names refuses what is not a regular file,
// what lies outside the adventure's folder and what is too large, at once and
// in the same words: a pipe, a link to a device, a link out of the folder and
// an oversized file, offered to each reader in turn.

#include "ExtractFixture.h"

#include "core/BoundedFile.h"
#include "core/FieldPictures.h"
#include "core/Recordset.h"
#include "editors/CharSetFile.h"
#include "editors/EntryRow.h"
#include "editors/LocationEditing.h"
#include "ide/AdventureFiles.h"
#include "ide/DecompilerRunner.h"
#include "ide/ImportExportRun.h"

#include <QElapsedTimer>

#include <sys/stat.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

enum class Kind { Pipe, DeviceLink, OutsideLink, Oversized };

struct Reader
{
    const char *name;
    QString file;                                    // the name it is offered, in the adventure's folder
    std::function<QString(const QString &)> refusal; // what it says of the file
    QList<Kind> kinds;                               // what it is offered
    QString largest;                                 // its size limit in the message
};

QString importRefusal(const QString &format, const QString &path)
{
    test::RecordingReporter reporter;
    const ide::RunOutcome outcome =
        ide::ImportIt(format, path, tempPath(u"games/Imported"_s + format + u".tqx"_s), reporter);
    EXPECT_FALSE(outcome.done);
    return outcome.message;
}

QString pictureRefusal(const QString &path)
{
    try {
        core::LoadFieldPictureBytes(core::Recordset(), u"defpicgraphic"_s, false, QFileInfo(path).fileName());
    } catch (const core::OrvixError &e) {
        return e.message();
    }
    return QString();
}

QString locationPictureRefusal(const QString &path)
{
    editors::EntryRow row;
    editors::LocationEditing location(row);
    location.picturePath = QFileInfo(path).fileName();
    QString why;
    EXPECT_TRUE(location.pictureFile(&why).isEmpty());
    return why;
}

QString decompilerRefusal(const QString &path)
{
    ide::DecompilerJob job;
    job.program = u"UnBrenn"_s;
    job.executable = u"/bin/true"_s;
    job.input = path;
    job.output = tempPath(u"out/Game.unb"_s);
    QString shown;
    ide::DecompilerHost host;
    host.message = [&shown](const QString &text, const QString &) { shown = text; };
    EXPECT_FALSE(ide::RunDecompiler(job, host));
    return shown;
}

// Makes `path` the kind of file the case offers.
void make(Kind kind, const QString &path, const QString &outsideTarget)
{
    switch (kind) {
    case Kind::Pipe:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Kind::DeviceLink:
        ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path));
        break;
    case Kind::OutsideLink:
        ASSERT_TRUE(QFile::link(outsideTarget, path));
        break;
    case Kind::Oversized: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("BM") == 2);
        ASSERT_TRUE(file.resize(core::LargestTextFile + 1)); // sparse: no time spent writing it
        break;
    }
    }
}

class FileReaders : public test::ExtractTest
{
};

TEST_F(FileReaders, EachReaderSaysWhyAFileCannotBeRead)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    QDir().mkpath(tempPath(u"out"_s));
    core::databaseState().AdventureFolder = folder;
    const QString outside = test::writeFile(tempPath(u"elsewhere/Real.bmp"_s), "BM a picture elsewhere");
    const QList<Kind> notRegular{Kind::Pipe, Kind::DeviceLink};
    const QList<Kind> text{Kind::Pipe, Kind::DeviceLink, Kind::Oversized};
    const auto import = [](const QString &format) {
        return [format](const QString &path) { return importRefusal(format, path); };
    };
    const Reader readers[] = {
        {"File > Open", u"Castle.tqx"_s,
         [](const QString &path) { return ide::OpenAdventure(path).error; }, notRegular, {}},
        {"Brenn listing", u"Cave.unb"_s, import(u"UnBrenn"_s), text, u"64 MB"_s},
        {"Orv extract", u"Game.orx"_s, import(u"UnOrv"_s), text, u"64 MB"_s},
        {"PC Orv source", u"Game.sce"_s, import(u"PCORV"_s), text, u"64 MB"_s},
        {"ACE source", u"Tale.txt"_s, import(u"ACE"_s), text, u"64 MB"_s},
        {"export file", u"Game.ext"_s, import(u"Orvix"_s), text, u"64 MB"_s},
        {"decompiler input", u"Game.sna"_s, decompilerRefusal, notRegular, {}},
        {"character set file", u"Font.chr"_s,
         [](const QString &path) {
             QString error;
             EXPECT_FALSE(editors::ReadCharSetFile(path, &error));
             return error + u"."_s; // its callers end its messages
         },
         notRegular, {}},
        {"picture field", u"Room.bmp"_s, pictureRefusal,
         {Kind::Pipe, Kind::DeviceLink, Kind::OutsideLink, Kind::Oversized}, u"32 MB"_s},
        {"location picture", u"Hall.bmp"_s, locationPictureRefusal,
         {Kind::Pipe, Kind::DeviceLink, Kind::OutsideLink, Kind::Oversized}, u"32 MB"_s},
    };
    int n = 0;
    for (const Reader &reader : readers) {
        for (const Kind kind : reader.kinds) {
            SCOPED_TRACE(std::string(reader.name) + ", case " + std::to_string(int(kind)));
            // Each case in a folder of its own: a refused import leaves nothing behind to clash with.
            const QString caseFolder = folder + u"/case"_s + QString::number(++n);
            QDir().mkpath(caseFolder);
            core::databaseState().AdventureFolder = caseFolder;
            const QString path = caseFolder + u'/' + reader.file;
            make(kind, path, outside);
            QElapsedTimer clock;
            clock.start();
            const QString said = reader.refusal(path);
            EXPECT_LT(clock.elapsed(), 5000) << "refused at once";
            // A link to a device leads out of the folder too: a reader bound to the folder says so first.
            const bool inFolderOnly = reader.kinds.contains(Kind::OutsideLink);
            switch (kind == Kind::DeviceLink && inFolderOnly ? Kind::OutsideLink : kind) {
            case Kind::Pipe:
            case Kind::DeviceLink:
                EXPECT_TRUE(said.endsWith(reader.file + u" is not a regular file."_s)) << said.toStdString();
                break;
            case Kind::OutsideLink:
                EXPECT_TRUE(said.endsWith(reader.file + u" is outside the adventure's folder."_s)) << said.toStdString();
                break;
            case Kind::Oversized:
                EXPECT_TRUE(said.endsWith(reader.file + u" is larger than "_s + reader.largest + u"."_s))
                    << said.toStdString();
                break;
            }
            core::CloseDatabase();
        }
    }
}

} // namespace
