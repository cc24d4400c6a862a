// Every writer that replaces a file the user named keeps what the file was:
// over a private file, a read-only one the user agreed to replace, a link, a
// link to a link and a link to a file not made yet, the mode stays, each
// link stays a link and the file it names holds the new content, and nothing
// else is left in the folders.

#include "ExtractFixture.h"
#include "FileTargets.h"

#include "core/FileReplace.h"
#include "core/AdventureAccess.h"
#include "core/Connection.h"
#include "core/graphics/PdfFile.h"
#include "editors/CharSetTransfer.h"
#include "ide/AdventureFiles.h"
#include "ide/BatchExport.h"
#include "ide/ImportExportRun.h"
#include "packaging/ReadMe.h"
#include "packaging/ZipArchive.h"
#include "support/PlayHarness.h"
#include "support/TinyAdventures.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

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

    static std::function<QByteArray(bool)> always(const QByteArray &bytes)
    {
        return [bytes](bool) { return bytes; };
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

TEST_F(ReplacedTargets, EveryWriterKeepsModeAndLinks)
{
    const QString packaged = test::writeFile(tempPath(u"games/Notes.txt"_s), "notes");
    const std::vector<Writer> writers = {
        {u"Orv extract"_s, u"game.orx"_s, always({}), [](const QString &p) { return exportTo(u"UnOrv"_s, p); }},
        {u"PC ORV source"_s, u"game.sce"_s, always({}), [](const QString &p) { return exportTo(u"PCORV"_s, p); }},
        {u"ACE source"_s, u"game.txt"_s, always({}), [](const QString &p) { return exportTo(u"ACE"_s, p); }},
        {u"export file"_s, u"game.ext"_s, always({}), [](const QString &p) { return exportTo(u"Orvix"_s, p); }},
        {u"PDF print"_s, u"listing.pdf"_s, always("%PDF"), printTo},
        {u"Save As"_s, u"Copy.tqx"_s, always({}),
         [](const QString &p) {
             const ide::FileResult r = ide::SaveAdventureAs(p);
             return r.ok ? QString() : r.error + u"declined"_s;
         }},
        {u"package zip"_s, u"Game.zip"_s, always("PK"),
         [&](const QString &p) {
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
        {u"new adventure"_s, u"New.tqx"_s, always({}),
         [](const QString &p) {
             const dbcreate::CreateResult r = dbcreate::CreateNewDatabase(false, p);
             return r.created() ? QString() : r.message;
         }},
    };
    for (const Writer &w : writers)
        expectEveryTargetKept(w);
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
    test::AdventureFixture f = test::TinyOrvAdventure();
    f.word(43, u"KEEP"_s, 0);
    f.entry(0, u"KEEP"_s, u"_"_s, u"SAVE"_s);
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

} // namespace
