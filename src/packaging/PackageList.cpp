/*
 * Keeps the list of files that make up a package as rows of the adventure database's Package
 * table, all under one key, the adventure's save name. OpenPackage has to run first: it fills the
 * session with the paths, the Adventure fields and the key that the other calls take from it, and
 * rebuilds the rows that follow from the adventure itself. The engine box, Add Files and Delete
 * then change single rows, and callers read the result back with PackageRows. The author's ReadMe
 * text lives in the same table under a separate key.
 */
#include "PackageList.h"

#include "EngineCheck.h"
#include "ReadMe.h"
#include "core/Article.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Paths.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"
#include "core/TableCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::packaging {

namespace {

// The name is joined into the SQL text, where a bound parameter cannot stand for a table, so it is
// quoted here. An empty catalogue name falls back to "Package".
QString packageTable()
{
    const QString name = core::TableSlots(core::Slot::Package).TableName;
    return core::QuoteIdentifier(name.isEmpty() ? u"Package"_s : name);
}

QString kind(const char16_t *k)
{
    return QString::fromUtf16(k);
}

// Does not look for duplicates and opens no transaction: callers check with hasRowNamed or hasKind
// first, and group several changes themselves. The values are bound, so a quote in a file name
// does no harm to the statement.
void addRow(const QString &type, const QString &name, const QString &key)
{
    core::AdventureConnection().execute(u"INSERT INTO "_s + packageTable()
                                            + u" (PkgInclude, PkgType, PkgName, PkgPackage) VALUES ('X', ?, ?, ?)"_s,
                                        {type, name, key});
}

// An empty `type` matches a row of any kind. Names are compared as stored apart from case:
// "Cave.bmp" equals "cave.bmp", but "pics\cave.bmp" and "pics/cave.bmp" count as two names.
bool hasRowNamed(const std::vector<PackageRow> &rows, const QString &name, const QString &type = QString())
{
    for (const PackageRow &row : rows) {
        if (row.name.compare(name, Qt::CaseInsensitive) == 0
            && (type.isEmpty() || row.type.compare(type, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

bool hasKind(const std::vector<PackageRow> &rows, const QString &type)
{
    for (const PackageRow &row : rows) {
        if (row.type.compare(type, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A column the table lacks reads as empty text instead of being asked for, so an adventure without
// that column can still be opened.
QString text(const core::Recordset &rs, const QString &field)
{
    return rs.fieldIndex(field) >= 0 ? rs.text(field) : QString();
}

AdventureFields readAdventure()
{
    AdventureFields f;
    core::OpenTable(core::Slot::Adventure, u"*"_s);
    const core::Recordset &rs = core::SlotRecordset(core::Slot::Adventure);
    // The save name read below becomes the package key, so there is nothing to go on with when the
    // row is missing.
    if (rs.eof())
        throw core::OrvixError(u"The adventure has no Adventure row."_s);
    f.advName = text(rs, u"AdvName"_s);
    f.version = text(rs, u"Version"_s);
    f.author = text(rs, u"Author"_s);
    f.advDesc = text(rs, u"AdvDesc"_s);
    f.advContactInfo = text(rs, u"AdvContactInfo"_s);
    f.saveName = text(rs, u"SaveName"_s);
    f.defPicLoc = text(rs, u"DefPicLoc"_s);
    f.advPicLoc = text(rs, u"AdvPicLoc"_s);
    f.graphicsInDb = rs.fieldIndex(u"GraphicsInDB"_s) >= 0 && rs.boolValue(u"GraphicsInDB"_s);
    // Table 5's entry in the dictionary, not the column itself, decides whether the ReadMe gets
    // its contact block.
    core::OpenTable(core::Slot::Tables, u"*"_s, u"tablenum=5 and fieldname='AdvContactInfo'"_s);
    f.hasContactField = !core::SlotRecordset(core::Slot::Tables).eof();
    return f;
}

// The picture names of the adventure in the order the rows are made:
// default picture, About picture, location pictures, Pictures table.
QStringList pictureNames(const AdventureFields &f)
{
    QStringList names;
    // The location editor stores a single blank for "no picture": a name that
    // is all blanks names no file.
    const auto add = [&names](const QString &name) {
        if (!name.trimmed().isEmpty())
            names << name;
    };
    // Repeated names are kept in this list; OpenPackage drops them when it adds the rows.
    add(f.defPicLoc);
    add(f.advPicLoc);
    core::OpenTable(core::Slot::Locations, u"*"_s, u"picloc<>''"_s, u"locnum"_s);
    for (core::Recordset &rs = core::SlotRecordset(core::Slot::Locations); !rs.eof(); rs.moveNext())
        add(rs.text(u"PicLoc"_s));
    // The Pictures table is optional, and opening it unasked would fail in an adventure that has
    // none.
    if (core::AdventureConnection().hasTable(core::TableSlots(core::Slot::Pictures).TableName)) {
        core::OpenTable(core::Slot::Pictures, u"*"_s, u"picname<>''"_s);
        for (core::Recordset &rs = core::SlotRecordset(core::Slot::Pictures); !rs.eof(); rs.moveNext())
            add(rs.text(u"PicName"_s));
    }
    return names;
}

// For a game that keeps its pictures in the database: the picture files
// whose copy it does not hold where the player looks for it (a location's or
// the default picture's own row, any location's for PICTURE's pictures), so
// the package carries every picture Run & Test shows.
QStringList unstoredPictureNames()
{
    core::Connection &db = core::AdventureConnection();
    // A stored picture counts only while the name it was stored under is still the current one.
    // With picloc "b.bmp", oldpicloc "a.bmp" and a blob, the blob is the picture of a.bmp, so
    // b.bmp has to travel as a file.
    const auto same = [](const QVariant &a, const QVariant &b) {
        return core::NormalizeStoredPath(a.toString().trimmed()) == core::NormalizeStoredPath(b.toString().trimmed());
    };
    QStringList names;
    const auto add = [&names](const QVariant &name) {
        if (!name.toString().trimmed().isEmpty() && !names.contains(name.toString()))
            names << name.toString();
    };
    // The columns come in two groups of three, current name, stored name and whether a blob is
    // there: 0 to 2 for the default picture, 3 to 5 for the About picture. A NULL graphic has the
    // type 'null', so it counts as not stored.
    for (const auto &row : db.query(u"SELECT defpicloc, olddefpicloc, typeof(defpicgraphic) = 'blob', advpicloc, "
                                    u"oldadvpicloc, typeof(advpicgraphic) = 'blob' FROM adventure"_s)
                               .rows) {
        if (!row[2].toBool() || !same(row[0], row[1]))
            add(row[0]);
        if (!row[5].toBool() || !same(row[3], row[4]))
            add(row[3]);
    }
    // Collects the stored names of the blobs of all locations, whatever the locations' current
    // names are. The loop has to finish before the Pictures table is compared with it, since a
    // picture there may be held by any location.
    QStringList held;
    for (const auto &row : db.query(u"SELECT picloc, oldpicloc, typeof(picgraphic) = 'blob' FROM locations "
                                    u"ORDER BY locnum"_s)
                               .rows) {
        if (row[2].toBool())
            held << core::NormalizeStoredPath(row[1].toString().trimmed());
        if (!row[2].toBool() || !same(row[0], row[1]))
            add(row[0]);
    }
    if (db.hasTable(core::TableSlots(core::Slot::Pictures).TableName))
        for (const auto &row : db.query(u"SELECT picname FROM pictures ORDER BY locnum"_s).rows)
            if (!held.contains(core::NormalizeStoredPath(row[0].toString().trimmed())))
                add(row[0]);
    return names;
}

// Whether any row names a file in a folder below the adventure folder, by
// the names the archive will use (full paths of files at the top of the
// folder do not count).
bool anyInSubfolder(const PackageSession &session, const std::vector<PackageRow> &rows)
{
    // Backslashes are turned into slashes first, so "pics\cave.bmp" counts as lying in a
    // subfolder. Cleaning the path then keeps "./cave.bmp" from counting, as it becomes
    // "cave.bmp".
    for (const PackageRow &row : rows) {
        QString name = row.name;
        name.replace(u'\\', u'/');
        if (QDir::isAbsolutePath(name)) {
            if (!IsInsideFolder(name, session.adventureFolder))
                continue;
            // Both sides are resolved before the relative path is taken; with a link on one side
            // only, a file at the top of the folder could come out with "../" parts and count as a
            // subfolder. A file that does not exist has no canonical path and keeps its name.
            name = QDir(QFileInfo(session.adventureFolder).canonicalFilePath())
                       .relativeFilePath(QFileInfo(name).canonicalFilePath().isEmpty()
                                             ? name
                                             : QFileInfo(name).canonicalFilePath());
        }
        if (QDir::cleanPath(name).contains(u'/'))
            return true;
    }
    return false;
}

QString minimumVersion(const PackageSession &session)
{
    return session.minimumEngineVersion.isEmpty() ? MinimumEngineVersion() : session.minimumEngineVersion;
}

// Copies through a work file beside the target, so a failed copy leaves the
// old target (or none) and nothing half written under the target's name.
// A new file keeps the mode of the one copied (a player stays a program).
// Why it could not be copied, in the system's words; "" when it was.
QString copyThroughWorkFile(const QString &from, const QString &target)
{
    QString error;
    return core::ReplaceWithCopy(from, target, &error) ? QString() : error;
}

QStringList programEngineFolders(const PackageSession &session)
{
    // A list set in the session replaces the default folders; it is not added to them.
    if (!session.programEngineFolders.isEmpty())
        return session.programEngineFolders;
    // Installed, the player sits beside this program; in a build tree, in
    // its own folder next to this program's.
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + u"/../orvix-engine"_s)};
}

// A package may only hold files of the adventure folder, so the player that
// came with this program is offered as a copy into it; true when copied.
bool copyProgramEngine(const PackageSession &session, const QString &folder)
{
    QString own;
    // The first folder whose engine passes the check wins. One that is too old is passed over, so
    // a later folder can still supply a good one.
    for (const QString &candidate : programEngineFolders(session)) {
        const QString path = QDir(candidate).filePath(QString::fromLatin1(EngineFileName));
        if (QFileInfo(path).isFile() && CheckEngineFile(path, minimumVersion(session)) == EngineStatus::Found) {
            own = path;
            break;
        }
    }
    if (own.isEmpty())
        return false;
    // The tests below run in order: a folder also "exists", so it is asked about first to get its
    // own message, and the copy is made only when nothing stands at the name. An empty `failure`
    // therefore means the copy was made.
    const QString target = QDir(folder).filePath(QString::fromLatin1(EngineFileName));
    if (!core::AskYesNo(u"The adventure folder has no engine.\r\nCopy the engine that came with Orvix ("_s
                            + QDir::toNativeSeparators(own) + u") into "_s + QDir::toNativeSeparators(folder)
                            + u'?',
                        u"Include Engine"_s))
        return false;
    // What stands at the name is not an engine this adventure can use, and is the author's.
    const QString failure = QFileInfo(target).isDir()       ? u"it is a folder"_s
                            : QFileInfo::exists(target) ? u"a file of that name is there, and it is no engine"_s
                                                        : copyThroughWorkFile(own, target);
    if (!failure.isEmpty()) {
        core::ShowError(u"The engine could not be copied to "_s + QDir::toNativeSeparators(target) + u": "_s
                        + failure + u"."_s);
        return false;
    }
    return true;
}

// Looks for the engine and adds its row; false (with the message shown) when
// no good engine is there.
bool addEngineRow(PackageSession &session, const QString &notFoundTitle)
{
    const QString folder = QFileInfo(session.databasePath).absolutePath();
    EngineSearch found = FindEngine(folder, minimumVersion(session));
    // Only a missing engine leads to the offer of a copy; one that is too old goes straight to its
    // message. After a copy the folder is searched again, so the row takes its path from the same
    // search as for an engine that was there before.
    if (found.status == EngineStatus::NotFound && copyProgramEngine(session, folder))
        found = FindEngine(folder, minimumVersion(session));
    // Also reached when the user declined the copy or the copy failed.
    if (found.status == EngineStatus::NotFound) {
        core::prompts().message(QString::fromLatin1(EngineNotFoundMessage), notFoundTitle, core::PromptButtons::Ok,
                                core::PromptIcon::Information);
        return false;
    }
    if (found.status == EngineStatus::TooOld) {
        core::prompts().message(WrongEngineMessage(minimumVersion(session)), u"Error"_s, core::PromptButtons::Ok,
                                core::PromptIcon::None);
        return false;
    }
    addRow(kind(KindEngine), found.path, session.PackageName);
    return true;
}

} // namespace

QString ReadMeFileName(const QString &saveName)
{
    if (saveName.isEmpty() || saveName == u"."_s || saveName == u".."_s || saveName.contains(u'/')
        || saveName.contains(u'\\'))
        return {};
    // Line breaks and tabs are among the characters refused here.
    for (const QChar c : saveName) {
        if (c.unicode() < 32)
            return {};
    }
    return saveName + u".ReadMe"_s;
}

// Both paths are resolved before they are compared, so links and ".." parts do not mislead the
// test. It also works for a file about to be created, which AddPackageFile needs for a save name.
bool IsInsideFolder(const QString &path, const QString &folder)
{
    auto resolved = [](const QString &p) {
        // A path not there yet resolves through its nearest existing folder.
        QFileInfo info(p);
        QString tail;
        // Climbs until something exists and gathers the missing parts in `tail`. For
        // /g/Adv/new/x.txt with no folder "new", the tail grows from "/x.txt" to "/new/x.txt" and
        // the base is /g/Adv. The root ends the climb.
        while (!info.exists() && !info.absoluteFilePath().isEmpty() && info.absoluteFilePath() != u"/"_s) {
            tail = u'/' + info.fileName() + tail;
            info = QFileInfo(info.absolutePath());
        }
        const QString base = info.canonicalFilePath();
        return QDir::cleanPath((base.isEmpty() ? info.absoluteFilePath() : base) + tail);
    };
    const QString p = resolved(path);
    const QString f = resolved(folder);
    // The slash added to the folder is what keeps "Adv2" out of "Adv". The root already ends in
    // one, and a second would match no path.
    return !f.isEmpty() && (p == f || p.startsWith(f == u"/"_s ? f : f + u'/'));
}

// The rowid is read along because DeletePackageRow finds its row by it. The key is matched
// exactly, so other packages in the table stay out of the list.
std::vector<PackageRow> PackageRows(const QString &key)
{
    std::vector<PackageRow> rows;
    const core::QueryResult result = core::AdventureConnection().query(
        u"SELECT rowid, PkgType, PkgName FROM "_s + packageTable()
            + u" WHERE PkgPackage = ? ORDER BY PkgType, PkgName"_s,
        {key});
    for (const auto &r : result.rows)
        rows.push_back({r.at(0).toLongLong(), core::valueToText(r.at(1)), core::valueToText(r.at(2))});
    return rows;
}

// Everything that can refuse comes before the first write, so a refused opening leaves the table
// as it was. The engine is handled last, after the commit: when it is refused, the other rows are
// already up to date.
OpenOutcome OpenPackage(PackageSession &session, bool includeEngine)
{
    // A database whose dictionary lacks the PkgPackage field cannot keep rows by package, and all
    // the statements on the Package table here rely on that column.
    core::OpenTable(core::Slot::Tables, u"*"_s, u"tablenum=14 and fieldname='PkgPackage'"_s);
    if (core::SlotRecordset(core::Slot::Tables).eof()) {
        core::prompts().message(u"Cannot do Packaging yet. Database needs updated.\r\nReload using Load Database"_s,
                                u"Reload Database"_s);
        return OpenOutcome::Refused;
    }
    const core::DatabaseState &db = core::databaseState();
    session.databasePath = db.DatabasePath;
    session.adventureFolder = db.AdventureFolder.isEmpty() ? QFileInfo(db.DatabasePath).absolutePath()
                                                           : db.AdventureFolder;
    session.adventure = readAdventure();
    session.readMeName = ReadMeFileName(session.adventure.saveName);
    if (session.readMeName.isEmpty()) {
        core::ShowError(u"The adventure's save name \""_s + session.adventure.saveName
                        + u"\" cannot name the ReadMe file. Change it in the Adventure Setup first."_s);
        return OpenOutcome::Refused;
    }
    session.PackageName = session.adventure.saveName;
    const QString key = session.PackageName;
    const QStringList pictures =
        session.adventure.graphicsInDb ? unstoredPictureNames() : pictureNames(session.adventure);

    {
        // The old rows are deleted and the new ones added as one change, and commit is reached
        // only after the last of them.
        core::Connection::Transaction transaction(core::AdventureConnection());
        // File, Engine and ReadMe rows are left alone, so files the author added earlier survive
        // each opening.
        core::AdventureConnection().execute(u"DELETE FROM "_s + packageTable()
                                                + u" WHERE (PkgType = 'DB' OR PkgType = 'Graphic') AND PkgPackage = ?"_s,
                                            {key});
        addRow(kind(KindDb), QFileInfo(session.databasePath).fileName(), key);
        // Read after the delete and the DB row, so the list holds what is left plus the database.
        // A picture the author has already added under the same name gets no second row.
        std::vector<PackageRow> rows = PackageRows(key);
        for (const QString &name : pictures) {
            if (!hasRowNamed(rows, name)) {
                addRow(kind(KindGraphic), name, key);
                // Keeps the list in step with the table, so that "Cave.bmp" and "cave.bmp" among
                // the pictures give one row. Only names are compared here, so the row id can stay
                // 0.
                rows.push_back({0, kind(KindGraphic), name});
            }
        }
        if (!hasRowNamed(rows, session.readMeName))
            addRow(kind(KindReadMe), session.readMeName, key);
        transaction.commit();
    }
    session.blnSubDirs = anyInSubfolder(session, PackageRows(key));

    // An Engine row kept from an earlier opening is enough; the file is not searched for again.
    if (includeEngine && !hasKind(PackageRows(key), kind(KindEngine))) {
        if (!addEngineRow(session, u"Error"_s))
            return OpenOutcome::EngineRefused;
    }
    return OpenOutcome::Ready;
}

bool SetEngineIncluded(PackageSession &session, bool ticked)
{
    const QString key = session.PackageName;
    if (!ticked) {
        // Only the row goes; an engine copied into the adventure folder stays there.
        core::AdventureConnection().execute(
            u"DELETE FROM "_s + packageTable() + u" WHERE PkgType = 'Engine' AND PkgPackage = ?"_s, {key});
        return false;
    }
    if (hasKind(PackageRows(key), kind(KindEngine)))
        return true;
    return addEngineRow(session, QString());
}

// The file is stored under its full path, either where it was chosen or where it was copied to.
// False covers a cancel, a refusal, a failed copy and a file already listed.
bool AddPackageFile(PackageSession &session, const QString &chosen)
{
    if (chosen.isEmpty())
        return false;
    const QString folder = session.adventureFolder;
    QString path = chosen;
    if (!IsInsideFolder(QFileInfo(chosen).absolutePath(), folder)) {
        if (core::prompts().message(
                u"The File must be at or below the directory of the game\r\nWould you like to copy it there"_s,
                u"Error"_s, core::PromptButtons::YesNo, core::PromptIcon::Question)
            != core::PromptAnswer::Yes)
            return false;
        const QString target = core::prompts().saveFile(u"Save Name for Orvix Directory Tree"_s,
                                                        u"All Files|*.*"_s, folder, QFileInfo(chosen).fileName());
        if (target.isEmpty())
            return false;
        // The save dialog lets the user move to another folder, so its answer is tested again.
        // This time there is no second offer.
        if (!IsInsideFolder(QFileInfo(target).absolutePath(), folder)) {
            core::ShowError(u"You changed the parent directory again. Command aborted."_s);
            return false;
        }
        // Empty when the target does not exist yet, which skips both comparisons below. The
        // database is compared by its resolved path, so a link to it is refused as well.
        const QString targetPath = QFileInfo(target).canonicalFilePath();
        if (!targetPath.isEmpty() && targetPath == QFileInfo(session.databasePath).canonicalFilePath()) {
            core::ShowError(target + u" is the open adventure database; choose another name."_s);
            return false;
        }
        // Possible when the folder holds a link to the chosen file. Copying would then put a file
        // over itself, so only the row is added.
        if (!targetPath.isEmpty() && targetPath == QFileInfo(chosen).canonicalFilePath()) {
            path = target; // the file is already there
        } else {
            if (!core::AskToReplace(target, u"Save Name for Orvix Directory Tree"_s))
                return false;
            if (const QString failure = copyThroughWorkFile(chosen, target); !failure.isEmpty()) {
                core::ShowError(u"The file could not be copied to "_s + target + u": "_s + failure + u"."_s);
                return false;
            }
            path = target;
        }
    }
    const QString key = session.PackageName;
    // Only File rows are compared, so a file listed as another kind can still be added. This comes
    // after the copy: choosing a target that is already listed renews the file on disk but returns
    // false without a message.
    if (hasRowNamed(PackageRows(key), path, kind(KindFile)))
        return false;
    addRow(kind(KindFile), path, key);
    return true;
}

bool DeletePackageRow(const PackageSession &session, const PackageRow &row)
{
    // The other kinds follow from the adventure or the engine box, and OpenPackage would put a DB
    // or Graphic row back at the next opening.
    if (row.type.compare(kind(KindFile), Qt::CaseInsensitive) != 0) {
        core::ShowError(u"You cannot delete "_s + core::WithArticle(row.type) + u" record"_s);
        return false;
    }
    if (!core::AskYesNo(u"Are You Sure"_s, u"Delete Selected File ("_s + row.name + u')'))
        return false;
    // Takes the row out of the package and leaves the file on disk. The key is tested along with
    // the rowid, so a row of another package is not deleted.
    core::AdventureConnection().execute(u"DELETE FROM "_s + packageTable() + u" WHERE rowid = ? AND PkgPackage = ?"_s,
                                        {row.rowId, session.PackageName});
    return true;
}

namespace {

// For the save name "Cave" this gives "Cave/ReadMe". OpenPackage refuses a save name with a slash,
// so no package it opens can have this as its own key.
QString readMeTextKey(const PackageSession &session)
{
    return session.PackageName + u"/ReadMe"_s;
}

} // namespace

QString StoredReadMeText(const PackageSession &session)
{
    // The text sits in the PkgName column, which holds the file name in other rows.
    const QVariant text = core::AdventureConnection().scalar(
        u"SELECT PkgName FROM "_s + packageTable() + u" WHERE PkgPackage = ? AND PkgType = ? LIMIT 1"_s,
        {readMeTextKey(session), kind(KindReadMeText)});
    return text.isNull() ? QString() : text.toString();
}

void StoreReadMeText(const PackageSession &session, const QString &text)
{
    core::Connection &db = core::AdventureConnection();
    // Deleting before adding keeps at most one text row per package, which the LIMIT 1 in
    // StoredReadMeText counts on. The transaction makes both steps one change.
    core::Connection::Transaction t(db);
    db.execute(u"DELETE FROM "_s + packageTable() + u" WHERE PkgPackage = ? AND PkgType = ?"_s,
               {readMeTextKey(session), kind(KindReadMeText)});
    if (!text.isEmpty())
        addRow(kind(KindReadMeText), text, readMeTextKey(session));
    t.commit();
}

} // namespace orvix::packaging
