/*
 * Turns the stored package rows into a zip file, with a freshly written ReadMe among the files on
 * disk. BuildPackage reads the rows once and uses that one list for the ReadMe's file list, for
 * the check on the archive's name and for the zip job, so the three agree. The order matters: the
 * text is checked before anything is stored, and the ReadMe is on disk before the archiver runs. A
 * refusal or a cancel up to the choice of the archive's name ends in Stopped.
 */
#include "PackageBuild.h"

#include "ReadMe.h"
#include "ZipArchive.h"
#include "core/FileReplace.h"
#include "core/Markup.h"
#include "core/PromptService.h"
#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::packaging {

namespace {

const QString kSaveTitle = u"Save Name for Package Zip File"_s;

// An empty result means cancelled or refused, and the caller stops on it.
QString chooseArchive(const PackageSession &session, const std::vector<PackageRow> &rows)
{
    QString path = core::prompts().saveFile(kSaveTitle, u"Zip Files|*.zip"_s, session.adventureFolder);
    if (path.isEmpty())
        return {};
    // "Cave" becomes "Cave.zip", while "Cave.v2" already has a suffix and stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".zip"_s;
    path = QFileInfo(path).absoluteFilePath();
    // The canonical path is empty for a file that does not exist, so a new name skips both checks
    // below. For an existing one it resolves links, so a package file reached by another path is
    // still recognised.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty()) {
        bool member = canonical == QFileInfo(session.databasePath).canonicalFilePath();
        for (const PackageRow &row : rows) {
            QString name = row.name;
            name.replace(u'\\', u'/');
            const QString full = QDir::isAbsolutePath(name) ? name : session.adventureFolder + u'/' + name;
            member = member || QFileInfo(full).canonicalFilePath() == canonical;
        }
        if (member) {
            core::ShowError(path + u" is a file of the package; the archive needs another name."_s);
            return {};
        }
        if (!core::AskToReplace(path, kSaveTitle))
            return {};
    }
    return path;
}

} // namespace

QStringList ArchiveNames(const PackageSession &session, const std::vector<PackageRow> &rows)
{
    QStringList names;
    for (const PackageRow &row : rows) {
        const QString entry = ZipEntryName(session.adventureFolder, row.name);
        names << (entry.isEmpty() ? row.name : entry);
    }
    return names;
}

BuildOutcome BuildPackage(PackageSession &session, const PackageChoices &choices, QString *archivePath)
{
    if (ReadMeLettersRefused(choices.readMeText) || core::ValidateText(choices.readMeText, false, true))
        return BuildOutcome::Stopped;
    core::SaveSetting(u"Package"_s, u"IncludeEngine"_s, choices.includeEngine ? u"1"_s : u"0"_s);

    const QString readMePath = QDir(session.adventureFolder).filePath(session.readMeName);
    // The ReadMe is a file of the package, so the rows are read once it has its name.
    const std::vector<PackageRow> rows = PackageRows(session.PackageName);
    const QStringList names = ArchiveNames(session, rows);
    QString engineName;
    // `names` runs parallel to `rows`, so the engine's index in one finds its archive name in the
    // other.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].type.compare(QString::fromUtf16(KindEngine), Qt::CaseInsensitive) == 0)
            engineName = names.at(qsizetype(i));
    const QString text = BuildReadMe(session.adventure, session.blnSubDirs, choices.readMeText, names, engineName);
    QString error;
    if (!WriteReadMe(readMePath, text, &error)) {
        core::ShowError(u"The ReadMe file "_s + readMePath + u" could not be written: "_s + error);
        return BuildOutcome::Stopped;
    }
    if (choices.lookAtReadMe && choices.showReadMe)
        choices.showReadMe(readMePath);

    const QString path = chooseArchive(session, rows);
    if (path.isEmpty())
        return BuildOutcome::Stopped;
    if (archivePath)
        *archivePath = path;

    ZipJob job;
    job.root = session.adventureFolder;
    job.archivePath = path;
    job.level = 9;
    job.progress = choices.progress;
    for (const PackageRow &row : rows)
        job.names << row.name;
    const ZipResult result = ZipFiles(job);
    if (result.ok())
        core::prompts().message(session.PackageName + u" has been ZIPped into "_s + path, QString(),
                                core::PromptButtons::Ok, core::PromptIcon::Information);
    else
        ShowZipError(result.code, result.detail);
    // Finished is returned for a failed archive too, since its error has been shown by then.
    return BuildOutcome::Finished;
}

} // namespace orvix::packaging
