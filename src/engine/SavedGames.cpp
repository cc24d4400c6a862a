// Saved games (SAVE, LOAD) and memory saves (RAMSAVE, RAMLOAD).

#include "Engine.h"
#include "SaveGameFile.h"

#include "core/BoundedFile.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {
SavedGameKeeper *g_keeper = nullptr;
const QString kSaveFilter = QString::fromUtf16(SavedGameFilter);
// Far more than any saved game holds.
constexpr qint64 kLargestSaveFile = 64 * 1024 * 1024;

// A chosen file name gets the default extension when it has none.
QString withExtension(const QString &path, const QString &extension)
{
    return QFileInfo(path).suffix().isEmpty() ? path + extension : path;
}
} // namespace

SavedGameKeeper *savedGameKeeper()
{
    return g_keeper;
}

SavedGameKeeper *setSavedGameKeeper(SavedGameKeeper *keeper)
{
    return std::exchange(g_keeper, keeper);
}

void Engine::SAVE(bool &done)
{
    if (SavedGameKeeper *keeper = savedGameKeeper()) {
        if (keeper->keep(WriteSaveGame(m_s)))
            DESC(done);
        return;
    }
    using Choice = SavedGameChoice;
    const auto nothing = [this] { m_host.savedGameChosen({Choice::Dialog::Save, Choice::Outcome::Nothing, {}}); };
    QString path = core::prompts().saveFile(u"Save as an Orvix Save File"_s, kSaveFilter, QDir::currentPath());
    if (path.isEmpty())
        return nothing();
    path = withExtension(path, u".sav"_s);
    // Refused before the question: no answer makes the adventure a saved game.
    if (const QString refusal = core::LandingRefusal(path); !refusal.isEmpty()) {
        core::prompts().message(u"The game cannot be saved as "_s + path + u": "_s + refusal + u'.', u"Error"_s);
        return nothing();
    }
    if (!core::AskToReplace(path, u"File Exists"_s))
        return nothing();
    // Written beside and put in place whole, so a failure leaves any old file as it was.
    core::ReplacingFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteSaveGame(m_s)) < 0 || !file.commit()) {
        core::prompts().message(u"The game cannot be saved as "_s + path + u": "_s + file.errorString(), u"Error"_s);
        return nothing();
    }
    const QFileInfo saved(path);
    m_host.savedGameChosen(
        {Choice::Dialog::Save, Choice::Outcome::Done, saved.fileName(), 1, saved.absoluteFilePath()});
    DESC(done);
}

void Engine::LOAD(bool &done)
{
    const int trace1004 = m_s.flag(Flag::TraceFirst);
    const int trace1005 = m_s.flag(Flag::TraceSecond);
    using Choice = SavedGameChoice;
    std::optional<QByteArray> bytes;
    std::optional<QFileInfo> chosen; // the file, when the dialog gave the game
    if (SavedGameKeeper *keeper = savedGameKeeper()) {
        bytes = keeper->kept();
        if (!bytes)
            return;
    } else {
        const QString path =
            core::prompts().openFile(u"Open Existing Orvix Save File"_s, kSaveFilter, QDir::currentPath());
        // A pipe or a device would block the game or never end: only a file is read.
        QString error;
        if (!path.isEmpty())
            bytes = core::ReadBoundedFile(path, kLargestSaveFile, &error);
        if (!bytes) {
            if (!path.isEmpty())
                core::prompts().message(error, u"Error"_s);
            m_host.savedGameChosen({Choice::Dialog::Load, Choice::Outcome::Nothing, {}});
            return;
        }
        chosen = QFileInfo(path);
    }
    m_s.blnRestart = false;
    // The whole file is read and checked before anything of the game changes.
    SaveFileFault fault = SaveFileFault::None;
    QString why;
    const std::optional<SavedPosition> position = ReadSaveGame(*bytes, m_s, &fault, &why);
    if (chosen)
        m_host.savedGameChosen({Choice::Dialog::Load, position ? Choice::Outcome::Done : Choice::Outcome::Refused,
                                chosen->fileName(), 1, chosen->absoluteFilePath()});
    if (!position) {
        core::prompts().message(SaveFileFaultText(fault, why), u"Error"_s);
        m_s.blnRestart = true;
        DONE(done);
        return;
    }
    const int32_t turnBefore = turnNumber();
    ApplySavedPosition(*position, m_s); // its location was checked with the file
    keepSentencesOfThisInput(turnBefore);
    m_lastLocation = m_s.flag(Flag::Location);
    m_s.setFlag(Flag::TraceFirst, trace1004);
    m_s.setFlag(Flag::TraceSecond, trace1005);
    DESC(done);
}

void Engine::RAMSAVE()
{
    for (int loc = 0; loc < m_s.locationRows(); ++loc)
        m_s.intRamVisited[size_t(loc)] = m_s.exitItem(loc, 0);
    for (int o = 0; o < m_s.O; ++o)
        m_s.intRamObjects[size_t(o)] = m_s.object(o, ObjLocation);
    for (int f = 0; f < m_s.F; ++f)
        m_s.intRamFlags[size_t(f)] = m_s.flag(f);
}

void Engine::RAMLOAD(int n)
{
    const int32_t turnBefore = turnNumber();
    for (int loc = 0; loc < m_s.locationRows(); ++loc)
        m_s.setExitItem(loc, 0, m_s.intRamVisited[size_t(loc)]);
    for (int o = 0; o < m_s.O; ++o)
        m_s.setObject(o, ObjLocation, m_s.intRamObjects[size_t(o)]);
    // Flags beyond the last one are not there to restore.
    const int last = std::min(n, m_s.F - 1);
    for (int f = 0; f <= last; ++f)
        m_s.setFlag(f, m_s.intRamFlags[size_t(f)]);
    keepSentencesOfThisInput(turnBefore);
}

} // namespace orvix::engine
