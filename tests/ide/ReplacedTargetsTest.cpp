// Every writer that replaces a file the user named keeps what the file was:
// over a private file, a read-only one the user agreed to replace, a link, a
// link to a link and a link to a file not made yet, the mode stays, each
// link stays a link and the file it names holds the new content, and nothing
// else is left in the folders.

#include "ExtractFixture.h"
#include "FileLimit.h"
#include "FileTargets.h"
#include "LockHolder.h"

#include "core/AdventureAccess.h"
#include "core/Connection.h"
#include "core/FileReplace.h"
#include "core/Routines.h"
#include "core/graphics/PdfFile.h"
#include "editors/CharSetTransfer.h"
#include "ide/AdventureFiles.h"
#include "ide/BatchExport.h"
#include "ide/ImportExportRun.h"
#include "packaging/ReadMe.h"
#include "packaging/ZipArchive.h"
#include "picture/ui/PictureBmp.h"
#include "support/PlayHarness.h"
#include "support/TinyAdventures.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cerrno>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

std::function<QByteArray(bool)> always(const QByteArray &bytes)
{
    return [bytes](bool) { return bytes; };
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `path` made a "link", a "link to a link" (through "first" beside it) or
// a "hard link" to `target`, its folder made first; false when it cannot be.
bool linkedAs(const QString &kind, const QString &target, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    if (kind == u"hard link"_s)
        return ::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
    if (kind == u"link to a link"_s)
        return QFile::link(target, folder + u"/first"_s) && QFile::link(folder + u"/first"_s, path);
    return QFile::link(target, path);
}

// A tiny adventure in which typing KEEP saves the game.
test::AdventureFixture AdventureThatSaves()
{
    test::AdventureFixture f = test::TinyOrvAdventure();
    f.word(43, u"KEEP"_s, 0);
    f.entry(0, u"KEEP"_s, u"_"_s, u"SAVE"_s);
    return f;
}

struct Writer
{
    QString name;
    QString file;
    // What the new file begins with (`existed`: an old file stood there).
    std::function<QByteArray(bool existed)> begins;
    // Writes the file; the error, empty when it was written.
    std::function<QString(const QString &path)> write;
};

class ReplacedTargets : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        // Every question (replace it?) is answered Yes.
        test::prompts().allowAnyMessage();
        m_game = create(u"Orvix"_s, u"Game.tqx"_s);
        // Every writer writes it, the PC Orv source too, whose read-back
        // takes no condact only an Orvix adventure has.
        DropEntriesTheTargetLacks(u"PCOrv"_s);
        m_key = core::databaseState().DatabasePassword;
    }

    // The adventure open again, as it was before a writer opened another.
    void reopen()
    {
        core::CloseDatabase();
        core::heldAdventureLock().release();
        core::databaseState().DatabasePath = m_game;
        core::databaseState().DatabasePassword = m_key;
        core::databaseState().AdventureFolder = QFileInfo(m_game).absolutePath();
    }

    // `reopen`: the writer's own adventure is put back after each write.
    void expectEveryTargetKept(const Writer &w, bool reopenAfter = true)
    {
        for (const test::TargetKind &kind : test::TargetKinds()) {
            SCOPED_TRACE((w.name + u" over a "_s + kind.name).toStdString());
            const test::PreparedTarget target =
                test::PrepareTarget(kind, tempPath(u"out/"_s + w.name + u'/' + kind.name), w.file);
            const QString error = w.write(target.path);
            if (reopenAfter)
                reopen();
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            const QStringList wrong = test::CheckReplacedTarget(target, w.begins(kind.mode != 0));
            EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        }
    }

    QString m_game;
    QString m_key;
};

QString exportTo(const QString &format, const QString &path)
{
    test::RecordingReporter r;
    const ide::RunOutcome out = ide::ExportIt(format, path, r, [](const QString &) { return true; });
    return out.done ? QString() : out.message + u'\n' + r.status;
}

QString printTo(const QString &path)
{
    core::PdfFile pdf(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 72);
    QPagedPaintDevice *device = pdf.open();
    if (!device)
        return pdf.failure();
    {
        QPainter painter(device);
        painter.drawLine(0, 0, 100, 100);
    }
    return pdf.commit() ? QString() : pdf.failure();
}

// Every writer of a file that is no adventure.
std::vector<Writer> fileWriters()
{
    const QString packaged = test::writeFile(tempPath(u"games/Notes.txt"_s), "notes");
    return {
        {u"Orv extract"_s, u"game.orx"_s, always({}), [](const QString &p) { return exportTo(u"UnOrv"_s, p); }},
        {u"PC ORV source"_s, u"game.sce"_s, always({}), [](const QString &p) { return exportTo(u"PCORV"_s, p); }},
        {u"ACE source"_s, u"game.txt"_s, always({}), [](const QString &p) { return exportTo(u"ACE"_s, p); }},
        {u"export file"_s, u"game.ext"_s, always({}), [](const QString &p) { return exportTo(u"Orvix"_s, p); }},
        {u"PDF print"_s, u"listing.pdf"_s, always("%PDF"), printTo},
        {u"package zip"_s, u"Game.zip"_s, always("PK"),
         [packaged](const QString &p) {
             packaging::ZipJob job;
             job.root = QFileInfo(packaged).absolutePath();
             job.archivePath = p;
             job.names = {u"Notes.txt"_s};
             const packaging::ZipResult r = packaging::ZipFiles(job);
             return r.code == 0 ? QString() : packaging::ZipErrorMessage(r.code) + u' ' + r.detail;
         }},
        {u"ReadMe"_s, u"Game.ReadMe"_s, always("Read me"),
         [](const QString &p) {
             QString error;
             return packaging::WriteReadMe(p, u"Read me first."_s, &error) ? QString() : error;
         }},
        {u"batch export"_s, u"Game.tqb"_s,
         [](bool existed) { return existed ? test::OldTargetContent() + "batch" : QByteArray("batch"); },
         [](const QString &p) {
             QString error;
             return core::AppendToFile(p, "batch\r\n", &error) ? QString() : error;
         }},
        {u"character-set file"_s, u"Game.chr"_s, always({}),
         [](const QString &p) {
             QString error;
             const QStringList items = editors::SaveSetItems(&error);
             if (items.isEmpty())
                 return u"no character sets: "_s + error;
             return editors::SaveCharacterSets(p, items, &error) ? QString() : error;
         }},
        {u"picture BMP"_s, u"Game.bmp"_s, always("BM"),
         [](const QString &p) {
             QString error;
             return picture::SavePictureBmp(picture::PictureBox(), p, &error) ? QString() : error;
         }},
    };
}

// Every writer of an adventure, which may replace another adventure but never the open one.
std::vector<Writer> adventureWriters(const QString &exported)
{
    return {
        {u"Save As"_s, u"Copy.tqx"_s, always({}),
         [](const QString &p) {
             const ide::FileResult r = ide::SaveAdventureAs(p);
             return r.ok ? QString() : r.error + u"declined"_s;
         }},
        {u"new adventure"_s, u"New.tqx"_s, always({}),
         [](const QString &p) {
             const dbcreate::CreateResult r = dbcreate::CreateNewDatabase(false, p);
             return r.created() ? QString() : r.message;
         }},
        {u"import"_s, u"Imported.tqx"_s, always({}),
         [exported](const QString &p) {
             test::RecordingReporter r;
             const ide::RunOutcome out = ide::ImportIt(u"Orvix"_s, exported, p, r);
             return out.done ? QString() : out.message + u'\n' + r.status;
         }},
    };
}

// Save As, New Adventure and an import never replace an adventure another
// running program has open (it would go on in a deleted file and lose every
// change it makes): each is refused naming that program, by the adventure's
// name, through a link or a hard link to it, asks nothing and leaves the file
// as it was.
// Once that program has ended, the adventure may be replaced.
TEST_F(ReplacedTargets, NoMakerOfAdventuresReplacesOneAnotherProgramHasOpen)
{
    const QString exported = tempPath(u"games/Game.ext"_s);
    ASSERT_EQ(exportTo(u"Orvix"_s, exported), QString());
    const QString other = tempPath(u"held/Other.tqx"_s);
    QDir().mkpath(QFileInfo(other).path());
    ASSERT_TRUE(QFile::copy(m_game, other));
    const QString link = tempPath(u"held/Linked.tqx"_s);
    ASSERT_TRUE(QFile::link(other, link));
    const QString hardLink = tempPath(u"held/Hard.tqx"_s);
    ASSERT_TRUE(linkedAs(u"hard link"_s, other, hardLink));
    test::LockHolder program(other, u"take"_s);
    ASSERT_TRUE(program.isReady());
    ASSERT_EQ(program.take(), u"held 0"_s);
    const QString holder = u"open in "_s + program.named();
    const QByteArray before = bytesOf(other);
    const QStringList standing = QDir(QFileInfo(other).path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const Writer &w : adventureWriters(exported)) {
        for (const QString &target : {other, link, hardLink}) {
            SCOPED_TRACE((w.name + u" onto "_s + target).toStdString());
            const qsizetype shown = test::prompts().messages().size();
            const QString error = w.write(target);
            reopen();
            EXPECT_TRUE(error.contains(holder)) << error.toStdString();
            EXPECT_EQ(test::prompts().messages().mid(shown), QStringList()) << "asked before the refusal";
            EXPECT_TRUE(bytesOf(other) == before) << "the held adventure was replaced";
            EXPECT_EQ(QDir(QFileInfo(other).path()).entryList(QDir::Files | QDir::Hidden | QDir::System), standing);
        }
    }
    program.kill();
    EXPECT_EQ(adventureWriters(exported).front().write(other), QString());
    reopen();
    EXPECT_FALSE(bytesOf(other) == before);
}

// An export onto a file another running program holds is refused naming
// the holder before the adventure is verified or any question is asked; so is
// the question about replacing such a file, wherever it is asked.
TEST_F(ReplacedTargets, AnExportOntoAHeldFileIsRefusedBeforeAnyQuestion)
{
    const QString held = test::writeFile(tempPath(u"held/Held.ext"_s), "the other program's file");
    test::LockHolder program(held, u"take"_s);
    ASSERT_TRUE(program.isReady());
    ASSERT_EQ(program.take(), u"held 0"_s);
    const QString said = u"Cannot write "_s + held + u": it is open in "_s + program.named() + u"."_s;
    const qsizetype shown = test::prompts().messages().size();
    test::RecordingReporter r;
    bool verified = false;
    const ide::RunOutcome out = ide::ExportIt(u"Orvix"_s, held, r, [&](const QString &) { return verified = true; });
    EXPECT_EQ(out.message, said);
    EXPECT_FALSE(out.done || out.declined);
    EXPECT_FALSE(verified);
    EXPECT_EQ(test::prompts().messages().mid(shown), QStringList()) << "asked before the refusal";

    EXPECT_FALSE(core::AskToReplace(held, u"File Exists"_s));
    EXPECT_EQ(test::prompts().messages().mid(shown), QStringList{u"Error: "_s + said});
    EXPECT_EQ(bytesOf(held), QByteArray("the other program's file"));
}

// Save As onto a disk that fills: the message names the file written and
// why, without the statement behind it; the file there stays as it was.
TEST_F(ReplacedTargets, SaveAsOntoAFullDiskNamesTheTargetAndWhy)
{
    const QString target = test::writeFile(tempPath(u"full/Castle.tqx"_s), "the old file");
    const qint64 size = QFileInfo(m_game).size();
    const QStringList findings = test::InChildWithFileLimit(rlim_t(size / 2), [&] {
        const ide::FileResult r = ide::SaveAdventureAs(target);
        if (r.ok)
            return QStringList{u"saved"_s};
        // A file past the size limit (as here) is refused as too large; a full disk says it is full.
        const QString said = u"Cannot copy "_s + m_game + u" to "_s + target + u": disk I/O error ("_s
                             + qt_error_string(EFBIG) + u")."_s;
        return r.error == said ? QStringList() : QStringList{u"said: "_s + r.error};
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_EQ(bytesOf(target), QByteArray("the old file"));
    EXPECT_EQ(QDir(tempPath(u"full"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"Castle.tqx"_s});
}

// An import onto a disk that fills: the message names the adventure the user
// chose and the system's reason, never the work folder's file it was built
// in nor a statement; the adventure there stays as it was, and nothing is
// left beside it.
TEST_F(ReplacedTargets, AnImportOntoAFullDiskNamesTheTargetAndWhy)
{
    const QString exported = tempPath(u"games/Game.ext"_s);
    ASSERT_EQ(exportTo(u"Orvix"_s, exported), QString());
    const QString target = tempPath(u"full/Castle.tqx"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    ASSERT_TRUE(QFile::copy(m_game, target));
    const QByteArray before = bytesOf(target);
    const QStringList findings = test::InChildWithFileLimit(rlim_t(before.size() / 2), [&] {
        test::RecordingReporter r;
        const ide::RunOutcome out = ide::ImportIt(u"Orvix"_s, exported, target, r);
        if (out.done)
            return QStringList{u"imported"_s};
        QStringList wrong;
        if (!out.message.contains(target) || !out.message.contains(qt_error_string(EFBIG)))
            wrong << u"said: "_s + out.message;
        for (const QString &inner : {u"-import-"_s, u"-new-"_s, u"statement"_s, u"INSERT"_s})
            if (out.message.contains(inner) || r.messages.join(u'\n').contains(inner))
                wrong << u"names "_s + inner + u": "_s + out.message + u" | "_s + r.messages.join(u" | "_s);
        return wrong;
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_TRUE(bytesOf(target) == before);
    EXPECT_EQ(QDir(tempPath(u"full"_s)).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Castle.tqx"_s});
}

TEST_F(ReplacedTargets, EveryWriterKeepsModeAndLinks)
{
    for (const Writer &w : fileWriters())
        expectEveryTargetKept(w);
    const std::vector<Writer> makers = adventureWriters(QString());
    expectEveryTargetKept(makers.at(0));
    expectEveryTargetKept(makers.at(1));
}

// No write lands on the open adventure, by any name of it (a link, a link to
// a link, a hard link), and no writer of another kind of file lands on any
// adventure: each is refused naming the adventure, which stays byte for byte
// as it was. Save As never replaces the open adventure either. (The makers
// of adventures may replace another adventure, and New Adventure and an
// import the open one, once the user agreed: below.)
TEST_F(ReplacedTargets, NoWriteLandsOnAnAdventure)
{
    const QString other = tempPath(u"games/Other.tqx"_s);
    ASSERT_TRUE(QFile::copy(m_game, other));
    std::vector<Writer> writers = fileWriters();
    writers.push_back(adventureWriters(QString()).at(0));
    for (const Writer &w : writers) {
        const bool saveAs = w.file.endsWith(u".tqx"_s);
        for (const QString &kind : {u"link"_s, u"link to a link"_s, u"hard link"_s, u"link to another"_s}) {
            if (saveAs && kind == u"link to another"_s)
                continue;
            SCOPED_TRACE((w.name + u" through a "_s + kind).toStdString());
            const QString adventure = kind == u"link to another"_s ? other : m_game;
            const QString folder = tempPath(u"links/"_s + w.name + u'/' + kind);
            const QString path = folder + u'/' + w.file;
            ASSERT_TRUE(linkedAs(kind == u"link to another"_s ? u"link"_s : kind, adventure, path));
            const QByteArray before = bytesOf(adventure);
            const QString error = w.write(path);
            reopen();
            EXPECT_FALSE(error.isEmpty());
            const QString named = kind == u"hard link"_s ? m_game : core::LandingPath(adventure);
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(named))) << error.toStdString();
            EXPECT_TRUE(bytesOf(adventure) == before) << "the adventure was changed";
            const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            EXPECT_EQ(left.size(), kind == u"link to a link"_s ? 2 : 1) << left.join(u' ').toStdString();
        }
    }
}

// A maker of adventures through a link to the open adventure (New
// Adventure, an import) or to another one (Save As too) asks first, naming
// the file the link leads to, and then replaces that file with an adventure
// keyed for its name; the link stays a link. Through a hard link the name
// given gets the new adventure and the adventure's other name keeps it whole.
TEST_F(ReplacedTargets, AMakerOfAdventuresAsksNamingTheFileItReplaces)
{
    const QString exported = tempPath(u"games/Game.ext"_s);
    ASSERT_EQ(exportTo(u"Orvix"_s, exported), QString());
    const QString other = tempPath(u"games/Other.tqx"_s);
    const std::vector<Writer> makers = adventureWriters(exported);
    for (const Writer &w : makers) {
        const bool saveAs = &w == &makers.front();
        for (const QString &kind : {u"link"_s, u"link to a link"_s, u"hard link"_s, u"link to another"_s}) {
            if (saveAs && kind != u"link to another"_s)
                continue; // refused: above
            SCOPED_TRACE((w.name + u" through a "_s + kind).toStdString());
            QFile::remove(other);
            ASSERT_TRUE(QFile::copy(m_game, other));
            const QString adventure = kind == u"link to another"_s ? other : m_game;
            const QString path = tempPath(u"makers/"_s + w.name + u'/' + kind + u'/' + w.file);
            ASSERT_TRUE(linkedAs(kind == u"link to another"_s ? u"link"_s : kind, adventure, path));
            const QByteArray before = bytesOf(adventure);
            const qsizetype shown = test::prompts().messages().size();
            const QString error = w.write(path);
            reopen();
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            const QString said = test::prompts().messages().mid(shown).join(u'\n');
            const bool hard = kind == u"hard link"_s;
            EXPECT_TRUE(said.contains(core::NamedWithLanding(path))) << said.toStdString();
            EXPECT_TRUE(hard || said.contains(u" (a link to "_s + QDir::toNativeSeparators(adventure) + u')'))
                << said.toStdString();
            // The file replaced: the one the link leads to, or the hard link's own name.
            const QString made = hard ? path : adventure;
            EXPECT_EQ(QFileInfo(path).isSymLink(), !hard);
            EXPECT_FALSE(bytesOf(made) == before) << "not replaced";
            EXPECT_EQ(bytesOf(adventure) == before, hard) << "the other name of the file";
            core::Connection c;
            EXPECT_EQ(c.open(made, core::DerivedPassword(made)), core::Connection::OpenStatus::Ok);
        }
    }
}

// An adventure made through a link (of any kind: to a file, to a link, to a
// file not made yet, relative) is the file the link leads to, keyed for that
// file's own name: it opens under its own name, and through the link.
TEST_F(ReplacedTargets, AnAdventureMadeThroughALinkOpensUnderItsOwnName)
{
    const QString exported = tempPath(u"games/Game.ext"_s);
    ASSERT_EQ(exportTo(u"Orvix"_s, exported), QString());
    for (const Writer &w : adventureWriters(exported)) {
        for (const test::TargetKind &kind : test::TargetKinds()) {
            if (kind.links == 0)
                continue;
            SCOPED_TRACE((w.name + u" through a "_s + kind.name).toStdString());
            const test::PreparedTarget target =
                test::PrepareTarget(kind, tempPath(u"keyed/"_s + w.name + u'/' + kind.name), w.file);
            const QString error = w.write(target.path);
            reopen();
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            // The key its own name gives, not the one the link's name would.
            const QString own = core::DerivedPassword(target.landing);
            ASSERT_NE(own, core::StringFunctions(QFileInfo(target.path).completeBaseName(), u"scramblec"_s));
            for (const QString &name : {target.landing, target.path}) {
                core::Connection c;
                EXPECT_EQ(c.open(name, own), core::Connection::OpenStatus::Ok) << name.toStdString();
            }
        }
    }
}

// The question before a replace names the file the write lands on, and says
// that it is read-only when it is.
TEST_F(ReplacedTargets, TheQuestionNamesTheFileAndThatItIsReadOnly)
{
    const QString file = test::writeFile(tempPath(u"ask/files/Game.sav"_s), "old");
    ::chmod(QFile::encodeName(file).constData(), 0444);
    const QString link = tempPath(u"ask/mygame.sav"_s);
    ASSERT_TRUE(QFile::link(file, link));
    test::prompts().allowAnyMessage(false);
    test::prompts().expectMessage(link + u" (a link to "_s + QDir::toNativeSeparators(file)
                                      + u") already exists and is read-only. Do you want to replace it?"_s,
                                  core::PromptAnswer::No);
    EXPECT_FALSE(core::AskToReplace(link, u"File Exists"_s));
    test::prompts().verifyAllMet();
    EXPECT_TRUE(core::AskToReplace(tempPath(u"ask/none.sav"_s), u"File Exists"_s)) << "nothing there, no question";
}

// An import makes its new adventure where the user said, links followed.
TEST_F(ReplacedTargets, AnImportKeepsModeAndLinks)
{
    const QString source = tempPath(u"games/Game.ext"_s);
    ASSERT_EQ(exportTo(u"Orvix"_s, source), QString());
    expectEveryTargetKept({u"import"_s, u"Imported.tqx"_s, always({}), [&](const QString &p) {
                               test::RecordingReporter r;
                               const ide::RunOutcome out = ide::ImportIt(u"Orvix"_s, source, p, r);
                               return out.done ? QString() : out.message + u'\n' + r.status;
                           }});
}

// The player's saved game: SAVE asks for the file and writes it.
TEST_F(ReplacedTargets, ASavedGameKeepsModeAndLinks)
{
    const test::AdventureFixture f = AdventureThatSaves();
    test::PlayHarness harness;
    QString error;
    ASSERT_TRUE(harness.start(f, tempPath(u"play/Play.tqx"_s), &error)) << error.toStdString();
    expectEveryTargetKept({u"saved game"_s, u"game.sav"_s, always({}), [&](const QString &p) {
                               test::prompts().expectSaveFile(u"Save"_s, p);
                               harness.type(u"KEEP"_s);
                               test::prompts().verifyAllMet();
                               return QString();
                           }},
                          false);
}

// The player's SAVE through a link to the adventure being played, a link to
// a link, or a hard link: refused naming the adventure, which stays as it was.
TEST_F(ReplacedTargets, ASavedGameNeverLandsOnTheAdventurePlayed)
{
    const test::AdventureFixture f = AdventureThatSaves();
    test::PlayHarness harness;
    QString error;
    const QString played = tempPath(u"play/Play.tqx"_s);
    ASSERT_TRUE(harness.start(f, played, &error)) << error.toStdString();
    for (const QString &kind : {u"link"_s, u"link to a link"_s, u"hard link"_s}) {
        SCOPED_TRACE(kind.toStdString());
        const QString path = tempPath(u"saves/"_s + kind + u"/mygame.sav"_s);
        ASSERT_TRUE(linkedAs(kind, played, path));
        const QByteArray before = bytesOf(played);
        const qsizetype shown = test::prompts().messages().size();
        test::prompts().expectSaveFile(u"Save"_s, path);
        harness.type(u"KEEP"_s);
        test::prompts().verifyAllMet();
        EXPECT_TRUE(bytesOf(played) == before) << "the adventure was changed";
        const QStringList said = test::prompts().messages().mid(shown);
        EXPECT_TRUE(said.join(u'\n').contains(u"cannot be saved as "_s + path)) << said.join(u'\n').toStdString();
        EXPECT_TRUE(said.join(u'\n').contains(QFileInfo(played).fileName())) << said.join(u'\n').toStdString();
    }
}

// A write the disk takes only in part (a file-size limit here, a full disk
// the same) fails whole: the package ReadMe, an export and the player's SAVE
// each say so, naming the file and the system's reason, and the file there
// stays byte for byte with nothing beside it. Each writes more than one
// block, so the system cuts the write short rather than refusing it.
TEST_F(ReplacedTargets, AWriteCutShortFailsNamingTheFileAndWhy)
{
    const auto expectCutShort = [](const QString &name, const QString &file,
                                   const std::function<QString(const QString &)> &write) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = tempPath(u"short/"_s + name);
        QDir().mkpath(folder);
        const QString whole = folder + u"/whole-"_s + file;
        write(whole);
        const qint64 size = QFileInfo(whole).size();
        ASSERT_GT(size, 20000) << "written in one block, past the buffer";
        const QString target = test::writeFile(folder + u'/' + file, "the old file");
        const QStringList findings = test::InChildWithFileLimit(rlim_t(size / 2), [&] {
            const QString said = write(target);
            if (said.contains(target) && said.contains(qt_error_string(EFBIG)))
                return QStringList();
            return QStringList{u"said: "_s + said};
        });
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        EXPECT_EQ(bytesOf(target), QByteArray("the old file"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{file, u"whole-"_s + file}));
    };
    expectCutShort(u"ReadMe"_s, u"Game.ReadMe"_s, [](const QString &p) {
        QString error;
        return packaging::WriteReadMe(p, u"Read me first.\r\n"_s.repeated(4000), &error)
                   ? QString()
                   : u"Cannot write "_s + p + u": "_s + error;
    });
    expectCutShort(u"export"_s, u"game.ext"_s, [](const QString &p) { return exportTo(u"Orvix"_s, p); });

    const test::AdventureFixture f = AdventureThatSaves();
    test::PlayHarness harness;
    QString error;
    ASSERT_TRUE(harness.start(f, tempPath(u"play/Play.tqx"_s), &error)) << error.toStdString();
    expectCutShort(u"saved game"_s, u"game.sav"_s, [&](const QString &p) {
        const qsizetype shown = test::prompts().messages().size();
        test::prompts().expectSaveFile(u"Save"_s, p);
        const QString answer = harness.type(u"KEEP"_s);
        return test::prompts().messages().mid(shown).join(u" | "_s) + u" | "_s + answer;
    });
}

} // namespace
