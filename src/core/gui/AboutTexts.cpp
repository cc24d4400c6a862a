/*
 * Composes the texts of two About boxes and starts a desktop system-information program. The
 * program's own texts follow from the run mode and the version numbers. The adventure's texts come
 * from the Adventure row of the open database, where the description, picture and contact text are
 * read once the dictionary table is seen to list their field. Callers of AboutAdventure look at
 * `loaded` first, because without an open database everything else stays empty.
 */
#include "AboutTexts.h"

#include "core/Database.h"
#include "core/FieldPictures.h"
#include "core/Markup.h"
#include "core/PromptService.h"
#include "core/TableCatalogue.h"
#include "orvix/Version.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

AboutOrvixTexts AboutOrvix(const QString &runMode)
{
    AboutOrvixTexts t;
    // Any mode other than "Engine" gets the IDE wording, while the version line repeats the mode
    // as it was passed.
    if (runMode == u"Engine"_s) {
        t.title = u"Windows Talewright (Orvix) Engine"_s;
        t.caption = u"About Orvix Engine"_s;
        t.description = u"This is the Windows version of the Talewright.  The Engine is what actually plays the games "
                        u"and is implemented separately and as part of the IDE. "_s;
    } else {
        t.caption = u"About Orvix IDE"_s;
        t.title = u"Windows Talewright (Orvix) Interactive Development Editor (IDE)"_s;
        t.description = u"This is the Windows version of the Talewright. The IDE is what is used to develop the games. "_s;
    }
    // Both descriptions end in a space so that this sentence can follow directly.
    t.description += u"Most features have been implemented."_s;
    t.version = u"Orvix "_s + runMode + u" Version "_s + QString::number(VersionMajor) + u'.'
                + QString::number(VersionMinor);
    return t;
}

namespace {

// True when the dictionary lists the field under table number 5. The name travels as the value of
// the `?`, so quotes in it need no escaping. The lookup uses Slot::Tables, apart from the
// Adventure slot its caller is reading.
bool dictionaryHas(const QString &field)
{
    core::OpenTable(Slot::Tables, u"*"_s, u"tablenum=5 and fieldname=?"_s, QString(), {field});
    return !core::SlotRecordset(Slot::Tables).eof();
}

// A missing column and an empty text both give nullopt; the column is looked up first so that
// text() is asked just for one that exists.
std::optional<QString> nonEmpty(const core::Recordset &rs, const QString &field)
{
    if (rs.fieldIndex(field) < 0)
        return std::nullopt;
    const QString text = rs.text(field);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

AboutAdventureTexts AboutAdventure()
{
    AboutAdventureTexts t;
    if (core::databaseState().DatabasePath.isEmpty())
        return t;
    t.loaded = true;
    core::OpenTable(Slot::Adventure, u"def"_s);
    const auto rs = core::SlotRecordsetPtr(Slot::Adventure);
    t.caption = u"About this Adventure"_s;
    // The labels show no mark-up: "&amp;", which the About page asks for, is "&".
    t.title = PlainShownText(rs->text(u"AdvName"_s));
    // An empty field leaves its line empty rather than a bare lead-in.
    const QString version = rs->text(u"Version"_s).trimmed();
    const QString author = PlainShownText(rs->text(u"Author"_s)).trimmed();
    t.version = version.isEmpty() ? QString() : u"Version: "_s + version;
    t.author = author.isEmpty() ? QString() : u"Written by "_s + author;
    if (dictionaryHas(u"AdvDesc"_s)) {
        t.description = nonEmpty(*rs, u"AdvDesc"_s);
        if (t.description)
            t.description = PlainShownText(*t.description, true);
        const auto picturePath = nonEmpty(*rs, u"AdvPicLoc"_s);
        if (picturePath) {
            try {
                // Without a GraphicsInDB column the flag counts as false, so the loader is told
                // that the picture is not in the database.
                const bool fromDatabase = rs->fieldIndex(u"GraphicsInDB"_s) >= 0 && rs->boolValue(u"GraphicsInDB"_s);
                t.picture = core::LoadFieldPictureBytes(*rs, u"AdvPicGraphic"_s, fromDatabase, *picturePath);
            } catch (const core::OrvixError &) {
                // A picture that cannot be loaded leaves the window's own picture.
            }
        }
    }
    if (dictionaryHas(u"AdvContactInfo"_s))
        t.contact = nonEmpty(*rs, u"AdvContactInfo"_s);
    if (t.contact)
        t.contact = PlainShownText(*t.contact, true);
    return t;
}

QString FindSystemInfoProgram()
{
    // The order is the preference: with hardinfo and kinfocenter both on PATH, hardinfo is
    // returned.
    static const QString candidates[] = {u"hardinfo2"_s, u"hardinfo"_s, u"kinfocenter"_s,
                                         u"gnome-system-monitor"_s, u"xfce4-taskmanager"_s};
    for (const QString &name : candidates) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool StartSysInfo()
{
    const QString program = FindSystemInfoProgram();
    // An empty name ends the test before any start is tried. The program is started detached, so
    // it goes on running after this one ends.
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        prompts().message(u"System Information Is Unavailable At This Time"_s, QString(),
                                PromptButtons::Ok, PromptIcon::Information);
        return false;
    }
    return true;
}

} // namespace orvix::core
