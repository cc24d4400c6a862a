// Pictures in the engine: which location picture is due, the picture
// switches, and the pictures PICTURE paints into the text.

#include "Engine.h"

#include "adventure/TypeRanges.h"
#include "core/BoundedFile.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/FieldPictures.h"
#include "core/Paths.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

// The bytes of a picture file named relative to the adventure's folder;
// empty when the file cannot be read. A stored path never makes the engine
// read a device, a pipe, a file elsewhere or more than a picture can hold.
QByteArray readPicture(const QString &stored)
{
    const QString folder = core::databaseState().AdventureFolder.isEmpty()
                               ? QFileInfo(core::databaseState().DatabasePath).absolutePath()
                               : core::databaseState().AdventureFolder;
    const QByteArray bytes = core::ReadFileInFolder(folder, stored, core::LargestPictureFile).value_or(QByteArray());
    // A cut file is none: the screen would show what it does not hold.
    return core::IsWholePicture(bytes) ? bytes : QByteArray();
}

// The copy of the picture `path` an adventure that keeps its pictures in the
// database holds: the location's (or, for -1, the default picture's) stored
// picture when it was stored from that very path; empty otherwise. A field
// that holds no bytes (a copy emptied), or more than a picture file may
// hold, is none; what the bytes show is the screen's to tell, as of a file.
QByteArray storedPicture(int loc, const QString &path)
{
    const core::QueryResult r =
        loc < 0 ? core::AdventureConnection().query(u"SELECT defpicgraphic, olddefpicloc FROM adventure"_s)
                : core::AdventureConnection().query(u"SELECT picgraphic, oldpicloc FROM locations WHERE locnum = ?"_s,
                                                    {loc});
    if (r.rows.empty())
        return {};
    const QVariant &bytes = r.rows.front()[0];
    const QString from = r.rows.front()[1].toString();
    if (bytes.typeId() != QMetaType::QByteArray
        || core::NormalizeStoredPath(from.trimmed()) != core::NormalizeStoredPath(path.trimmed()))
        return {};
    const QByteArray picture = bytes.toByteArray();
    return picture.size() > core::LargestPictureFile || !core::IsWholePicture(picture) ? QByteArray() : picture;
}

// The copy a location keeps of the picture file `path` (a picture drawn and
// saved for a room is stored in that room's row); empty when none holds it.
QByteArray storedCopyOf(const QString &path)
{
    const QString wanted = core::NormalizeStoredPath(path.trimmed());
    core::Connection &db = core::AdventureConnection();
    const core::QueryResult r =
        db.query(u"SELECT locnum, oldpicloc FROM locations WHERE typeof(picgraphic) = 'blob' ORDER BY locnum"_s);
    for (const auto &row : r.rows) {
        if (core::NormalizeStoredPath(row[1].toString().trimmed()) != wanted)
            continue;
        const QByteArray bytes = storedPicture(row[0].toInt(), path);
        if (!bytes.isEmpty())
            return bytes;
    }
    return {};
}

} // namespace

// The one loader of a location's picture, for Run & Test and the player
// alike: the copy kept in the database when the adventure keeps its
// pictures there (a packaged game carries no picture file), else the file.
QByteArray Engine::locationPicture(int loc, const QString &path)
{
    if (m_s.Adventure.GraphicsInDb) {
        try {
            if (QByteArray stored = storedPicture(loc, path); !stored.isEmpty())
                return stored;
        } catch (const core::OrvixError &) {
            // An unreadable row leaves the file to show, as without the copy.
        }
    }
    return readPicture(path);
}

void Engine::GRAPHIC(int n)
{
    const int f = m_brenn ? Flag::BrennPicture : Flag::Picture;
    switch (n) {
    case 0: CLEAR(f); break;
    case 1: LET(f, 32); break;
    case 2: LET(f, 64); break;
    case 3: LET(f, 96); break;
    default: break;
    }
}

void Engine::ShowLocationPicture(int loc)
{
    if (!core::coreState().UseGraphics)
        return;
    const int switches = m_brenn ? Flag::BrennPicture : Flag::Picture;
    bool due = m_brenn ? (IsFlagBitSet(Flag::BrennPicture, 6) || m_s.flag(Flag::Picture) != 0)
                       : (IsFlagBitSet(Flag::Picture, 7) || IsFlagBitSet(Flag::Picture, 6));
    if (m_s.exitItem(loc, 0) == 0)
        due = true;
    if (IsFlagBitSet(switches, 5))
        due = false;

    const QString &own = m_s.strLocTexts[size_t(loc)][0];
    const QString &fallback = m_s.strLocTexts[size_t(m_s.L + 1)][0];
    // A name of blanks alone (the editor's "none") is no picture: the default shows.
    const bool ownShown = due && adventure::NamesPictureFile(own);
    const QString path = ownShown ? own : fallback;
    if (path != m_s.strShownPicture) {
        if (path.trimmed().isEmpty()) {
            m_s.strShownPicture = path;
        } else {
            // A missing or unreadable file leaves the old picture (and its name).
            const QByteArray bytes = locationPicture(ownShown ? loc : -1, path);
            if (!bytes.isEmpty() && m_host.showLocationPicture(bytes))
                m_s.strShownPicture = path;
        }
    }
    if (!m_brenn && IsFlagBitSet(Flag::Picture, 7))
        MINUS(Flag::Picture, 128);
    if (m_brenn && m_s.flag(Flag::Picture) != 0)
        CLEAR(Flag::Picture);
    if (due && loc < m_s.L + 1)
        m_s.setExitItem(loc, 0, 1);
}

void Engine::PICTURE(int n)
{
    const core::QueryResult r =
        core::AdventureConnection().query(u"SELECT picname FROM pictures WHERE locnum = ?"_s, {n});
    if (r.rows.empty() || r.rows.front().front().isNull())
        return;
    const QString name = r.rows.front().front().toString();
    if (name.trimmed().isEmpty())
        return;
    QByteArray bytes;
    if (m_s.Adventure.GraphicsInDb) {
        try {
            bytes = storedCopyOf(name);
        } catch (const core::OrvixError &) {
            // An unreadable row leaves the file to show, as without the copy.
        }
    }
    if (bytes.isEmpty())
        bytes = readPicture(name);
    if (bytes.isEmpty())
        return;
    const int fit = m_host.inlinePictureFit(bytes);
    if (fit < 0)
        return;
    if (fit > 0)
        NEWLINE();
    m_host.paintInlinePicture(bytes);
}

} // namespace orvix::engine
