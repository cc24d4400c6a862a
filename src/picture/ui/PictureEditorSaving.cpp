// The picture editor's saving: the save information (room number, file
// name) and Update, which writes the bitmap, links the room and stores the row.
#include "PictureBmp.h"
#include "PictureEditor.h"
#include "PictureEditorNumbers.h"

#include "picture/Drawstring.h"

#include "core/BoundedFile.h"
#include "core/Database.h"
#include "core/FieldPictures.h"
#include "core/Error.h"
#include "core/Paths.h"
#include "core/PromptService.h"
#include "core/TemplateFormatter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::picture {

using namespace editing;

namespace {

// Gives the folder that saved picture names are relative to. With no adventure folder set, the
// process's current folder stands in. Browsing, writing and reading back all ask here, so a name
// is resolved by the same rule each time.
QString adventureFolder()
{
    const QString folder = core::databaseState().AdventureFolder;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

} // namespace

// ---- the save information ------------------------------------------------

void PictureEditor::setSaveAsRoomPic(bool checked)
{
    // Ticking the box for a picture already linked to a room (m_roomNum of 0 or more) puts that
    // room's number back in the field, over whatever was typed there. Unticking leaves the text
    // alone.
    saveAsRoomPic = checked;
    if (checked && m_roomNum >= 0)
        roomNumText = n(m_roomNum);
    refresh();
}

// Passes at once when no room picture is wanted, so a half-typed number cannot block Update.
// Otherwise the number must be digits, in range and present in Locations, and each refusal shows
// its own message.
bool PictureEditor::validateRoomNum()
{
    if (!saveAsRoomPic)
        return true;
    const QString text = roomNumText.trimmed();
    if (text.isEmpty()) {
        message(u"To save it, you must have a Room Number"_s);
        return false;
    }
    // Five digits keep toInt at 99999 or less, and the second test lowers that to the 16-bit
    // limit: 32767 goes on to the query, 40000 is refused here, and -1 fails on its sign.
    static const QRegularExpression digits(u"^\\d{1,5}$"_s);
    if (!digits.match(text).hasMatch() || text.toInt() > 32767) {
        message(text + u" is not a Room Number: type the room's number in digits"_s);
        return false;
    }
    const QVariant found =
        core::AdventureConnection().scalar(u"SELECT locnum FROM Locations WHERE locnum=?"_s, {text.toInt()});
    if (found.isNull()) {
        message(text + u" is not a valid room number"_s);
        return false;
    }
    return true;
}

// Has three outcomes: an empty name when the picture is not for a room, a name built from the room
// number, or nullopt with the reason in error. Callers must test the optional and not the string,
// since an empty name is a valid proposal. Whether the room exists is left to validateRoomNum.
std::optional<QString> PictureEditor::proposedSaveName(QString *error) const
{
    if (!saveAsRoomPic)
        return QString();
    const std::optional<int> room = wholeNumber(roomNumText.trimmed());
    if (!room || *room < 0) {
        if (error)
            *error = roomNumText + u" is not a Room Number: type the room's number in digits"_s;
        return std::nullopt;
    }
    return core::FormatTemplate(u"Room!%z3"_s, {*room});
}

void PictureEditor::browse()
{
    QString error;
    const std::optional<QString> proposed = proposedSaveName(&error);
    if (!proposed) {
        message(error);
        return;
    }
    const QString folder = adventureFolder();
    QString chosen = core::prompts().saveFile(u"Save Graphics Picture As"_s, u"Bitmap Picture(*.bmp)|*.bmp"_s,
                                              folder, *proposed);
    // Cancelling the dialog also drops a name chosen earlier and unticks the room picture.
    if (chosen.isEmpty()) {
        saveName.clear();
        saveAsRoomPic = false;
        refresh();
        return;
    }
    // A name typed as "cave" becomes "cave.bmp"; one that already has a suffix is kept as typed.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += u".bmp"_s;
    // saveName holds a path relative to the game's folder. An empty result is refused before the
    // assignment, so the earlier name survives.
    const QString relative = core::RelativeToFolder(folder, QFileInfo(chosen).absoluteFilePath());
    if (relative.isEmpty()) {
        message(u"The Picture must be at or below the directory of the game"_s);
        return;
    }
    saveName = relative;
    refresh();
}

// ---- Update --------------------------------------------------------------

void PictureEditor::storeRoomPicture(int room)
{
    // A game that keeps its pictures in the database shows the room's stored
    // copy, in Run & Test and in the packaged player alike, so the saved file
    // is stored there too, as the location editor stores a chosen picture.
    core::Connection &db = core::AdventureConnection();
    if (!db.scalar(u"SELECT graphicsindb FROM Adventure"_s).toBool())
        return;
    QString error;
    // Reads the file back instead of taking the drawer's picture. The two can differ when the
    // author declined to overwrite, and the database must hold what the file holds.
    const std::optional<QByteArray> bytes =
        core::ReadFileInFolder(adventureFolder(), saveName, core::LargestPictureFile, &error);
    // Throwing here leaves DoUpdate before its commit, and update() shows the message.
    if (!bytes || !core::IsWholePicture(*bytes))
        throw core::OrvixError(bytes ? u"The file "_s + saveName + u" cannot be read as a picture."_s : error);
    db.execute(u"UPDATE Locations SET picgraphic=?, oldpicloc=? WHERE locnum=?"_s, {*bytes, saveName, room});
}

// Returns true only after DoUpdate has committed, which the window takes as its cue to close. The
// checks run first, so a refused command, room number, file name or drawstring means no file or
// row is touched.
bool PictureEditor::update()
{
    if (busy())
        return false;
    if (!validateCommand(commandText))
        return false;
    // The room number first: a refusal then leaves the picture on the display.
    if (!validateRoomNum())
        return false;
    // A room picture is a file: without one the room would lose the picture it has.
    if (saveAsRoomPic && saveName.isEmpty()) {
        message(u"To save it as a Room Picture, choose its File Name with Browse"_s);
        return false;
    }
    if (!validateDrawstring(drawstringText))
        return false;
    bool saved = false;
    try {
        // Failure arrives in two ways: DoUpdate shows its own message and returns with saved still
        // false, or it throws an OrvixError that is shown here.
        DoUpdate(saved);
    } catch (const core::OrvixError &e) {
        message(e.message());
        saved = false;
    }
    if (!saved) {
        // DoUpdate may have switched on the large drawing notice; the window stays open, so it
        // goes back to normal size.
        saveInfoEmphasised = false;
        refresh();
        return false;
    }
    restoreAttributes();
    return true;
}

void PictureEditor::DoUpdate(bool &saved)
{
    saved = false;
    DrawState &s = state();
    bool drawsOk = false;
    // The last token's index, 11 for 12 tokens, counts as fully drawn, so the display can be saved
    // as it stands. Otherwise the whole drawstring is drawn first, but only when there is a file
    // to write.
    if (s.intDrawSub == int(s.strDrawTokens.size()) - 1) {
        drawsOk = true;
    } else if (!saveName.isEmpty()) {
        saveInfoEmphasised = true;
        saveInfoText = u"Drawing Picture so it can be saved."_s;
        refresh();
        m_drawer.CommDraw(NormaliseDrawstring(drawstringText), 0, 0, AllTokens, u"doupdate"_s);
        drawsOk = core::prompts().message(u"Does picture draw OK"_s, QString(), core::PromptButtons::YesNo,
                                          core::PromptIcon::Question)
                  == core::PromptAnswer::Yes;
        if (!drawsOk) {
            // After a No the update still goes on: the drawstring is stored with an empty picname,
            // and a room linked before may lose its link below.
            saveName.clear();
            saveAsRoomPic = false;
        }
    }

    // The file first: when it cannot be written nothing else is.
    if (!saveName.isEmpty() && drawsOk) {
        QString error;
        const QString path = core::ResolveInFolder(adventureFolder(), saveName, &error);
        if (path.isEmpty()) {
            message(u"The Picture must be at or below the directory of the game"_s);
            return;
        }
        // Declining to overwrite is not a failure. The existing file stays, and the room and the
        // row are still linked to it by name.
        bool write = true;
        if (QFileInfo::exists(path))
            write = core::prompts().message(u"File "_s + saveName + u" Exists. OverWrite"_s, u"File Exists"_s,
                                            core::PromptButtons::YesNo, core::PromptIcon::Question)
                    == core::PromptAnswer::Yes;
        if (write && !SavePictureBmp(m_drawer.Picture1, path, &error)) {
            message(error);
            return;
        }
    }

    core::Connection &db = core::AdventureConnection();
    core::Connection::Transaction transaction(db);
    // A roompicnum of -1 marks a picture that belongs to no room.
    const int room = saveAsRoomPic ? roomNumText.trimmed().toInt() : -1;
    // Suppose this picture was linked to room 5 as its stored file. If room 5 still names that
    // file, its link is cleared; if it has since been given another picture, or has none, nothing
    // changes.
    auto unlinkIfOurs = [&](int locnum) {
        // Only the room this picture was linked to, and only while it still shows this picture's file.
        const QVariant picloc = db.scalar(u"SELECT picloc FROM Locations WHERE locnum=?"_s, {locnum});
        if (picloc.isNull() || picloc.toString().isEmpty() || m_storedPicName.isEmpty()
            || core::NormalizeStoredPath(picloc.toString()) != m_storedPicName)
            return;
        db.execute(u"UPDATE Locations SET picloc='', pickey='' WHERE locnum=?"_s, {locnum});
        // The copy the room kept of that file goes with the link, as when the
        // location editor takes a room's picture away.
        const QVariant kept = db.scalar(u"SELECT oldpicloc FROM Locations WHERE locnum=?"_s, {locnum});
        if (core::NormalizeStoredPath(kept.toString().trimmed()) == m_storedPicName)
            db.execute(u"UPDATE Locations SET picgraphic=NULL, oldpicloc='' WHERE locnum=?"_s, {locnum});
    };
    if (saveAsRoomPic) {
        if (m_roomNum >= 0 && m_roomNum != room)
            unlinkIfOurs(m_roomNum);
        const QVariant picloc = db.scalar(u"SELECT picloc FROM Locations WHERE locnum=?"_s, {room});
        // A room that already names this file keeps its pickey; otherwise room 12 gets the key
        // Room12. storeRoomPicture runs in both cases, because the file's contents may be new
        // under the same name.
        if (core::NormalizeStoredPath(picloc.toString()) != saveName || picloc.isNull())
            db.execute(u"UPDATE Locations SET picloc=?, pickey=? WHERE locnum=?"_s,
                       {saveName, u"Room"_s + n(room), room});
        storeRoomPicture(room);
    } else if (m_roomNum >= 0) {
        unlinkIfOurs(m_roomNum);
    }

    // The INSERT and the UPDATE take their columns in the same order, with locnum last, so one
    // list serves both. Change the order in all three places or in none.
    const QVariantList values = {s.intDefInk, s.intDefPaper, m_picType, NormaliseDrawstring(drawstringText),
                                 saveName, room, m_pictureNumber};
    if (db.scalar(u"SELECT locnum FROM Pictures WHERE locnum=?"_s, {m_pictureNumber}).isNull())
        db.execute(u"INSERT INTO Pictures (locink, locpaper, loctype, drawstring, picname, roompicnum, locnum) "
                   u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                   values);
    else
        db.execute(u"UPDATE Pictures SET locink=?, locpaper=?, loctype=?, drawstring=?, picname=?, roompicnum=? "
                   u"WHERE locnum=?"_s,
                   values);
    transaction.commit();
    // Moves on only after the commit, so a failed save leaves the earlier drawstring as the kept
    // one.
    m_keptDrawstring = NormaliseDrawstring(drawstringText);
    saved = true;
}

} // namespace orvix::picture
