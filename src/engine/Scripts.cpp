// Scripts and transcripts: the transcript of the game (SCRIPT 1) and the
// replay of an input script (SCRIPT 2), command by command.

#include "Engine.h"
#include "text/Markup.h"
#include "text/TextOutput.h"

#include "core/BoundedFile.h"
#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"
#include "core/Markup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {
const QString kScriptFilter = u"Orvix Script|*.scr"_s;
constexpr qint64 kLargestScript = 16 * 1024 * 1024;

// Opens `file` and reads its lines (without line ends) into `lines`; the
// message of a refusal otherwise. A script is text of a bounded size in a
// regular file: a pipe or a device would block the game or never end, and
// binary data, a huge file or an endless line are refused whole.
QString ReadScriptLines(QFile &file, QStringList &lines)
{
    const QString name = QFileInfo(file.fileName()).fileName();
    const QString notAScript = u"The file "_s + name + u" is not a script file."_s;
    if (const QString refusal = core::FileRefusal(file.fileName(), kLargestScript); !refusal.isEmpty())
        return refusal;
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray bytes = file.read(kLargestScript + 1);
    if (bytes.size() > kLargestScript || bytes.contains('\0'))
        return notAScript;
    lines = core::fromCp1252(bytes).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > core::LongestTextLine)
            return u"Line "_s + QString::number(i + 1) + u" of "_s + name + u" is longer than "_s
                   + QString::number(core::LongestTextLine) + u" characters."_s;
        if (lines[i].endsWith(u'\r'))
            lines[i].chop(1);
    }
    // A transcript whose commands carry no mark (a Brenn game's) has nothing to replay.
    if (std::none_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.startsWith(u">>"_s); }))
        return u"The file "_s + name + u" holds no commands to replay: none of its lines begins with \">>\"."_s;
    return {};
}

} // namespace

bool Engine::ScriptOutputOn() const
{
    return m_s.F > 1001 && (m_s.flag(Flag::ScriptState) & 1) != 0;
}

void Engine::WriteScriptLine(const QString &text, bool noLineEnd)
{
    if (!ScriptOutputOn() || !m_scriptOut)
        return;
    // A line break owed after a description comes before any text (a
    // printed number, the answer mark), on the screen and here alike.
    if (!text.isEmpty() && outputState().BreakOwed)
        EndOpenLine();
    QByteArray bytes = core::toCp1252(DecodeEntities(core::StripTags(text)));
    if (!noLineEnd)
        bytes += "\r\n";
    OutputState &o = outputState();
    o.TranscriptLineOpen = noLineEnd ? o.TranscriptLineOpen || !bytes.isEmpty() : false;
    // The transcript grows as the game goes, in place: no replace can serve
    // it, so each write is looked at. One the disk took only in part ends it,
    // said once with its reason, rather than letting it go on with a gap.
    errno = 0;
    if (m_scriptOut->write(bytes) == bytes.size() && m_scriptOut->flush())
        return;
    const QString reason = core::WriteFailureReason(m_scriptOut->handle(), errno);
    const QString path = m_scriptOut->fileName();
    // The printer may still hand words over this turn: they find no transcript.
    m_scriptOut.reset();
    MINUS(Flag::ScriptState, 1);
    showScriptStatus();
    core::prompts().message(u"The transcript cannot be written to "_s + path + u": "_s + reason
                                + u". It is closed; what it holds was written before."_s,
                            u"Error"_s);
}

void Engine::followScriptOutput()
{
    // Printed words reach the transcript only while it is open: the printer
    // skips the hand-over for every word otherwise.
    OutputState &o = outputState();
    if (m_scriptOut)
        o.Transcript = [this](const QString &text, bool noLineEnd) { WriteScriptLine(text, noLineEnd); };
    else
        o.Transcript = nullptr;
}

void Engine::showScriptStatus()
{
    static const QString kStatus[] = {u"Script Off"_s, u"Script Writing"_s, u"Script Loaded"_s,
                                      u"Script Loaded & Writing"_s};
    const int state = m_s.flag(Flag::ScriptState);
    if (state >= 0 && state <= 3)
        m_host.setScriptStatus(kStatus[state]);
}

void Engine::closeInputScript()
{
    m_scriptIn.reset();
    m_scriptLines.clear();
    m_scriptLine = 0;
    m_host.setNextScriptEnabled(false);
}

void Engine::SCRIPT(int n, bool &done)
{
    const int state = m_s.flag(Flag::ScriptState);
    if (n == 1) {
        if (state & 1) {
            core::prompts().message(u"Script is already on!"_s, u"Error"_s);
            DONE(done);
            return;
        }
        QString path = core::prompts().saveFile(u"Output SCRIPT Name"_s, kScriptFilter, QDir::currentPath());
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += u".scr"_s;
        if (const QString refusal = core::LandingRefusal(path); !refusal.isEmpty()) {
            core::prompts().message(u"Cannot write "_s + path + u": "_s + refusal + u'.', u"Error"_s);
            return;
        }
        if (!core::AskToReplace(path, u"File Exists"_s))
            return;
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            core::prompts().message(file->errorString(), u"Error"_s);
            return;
        }
        m_scriptOut = std::move(file);
        followScriptOutput();
        PLUS(Flag::ScriptState, 1);
    } else if (n == 2) {
        if (state & 2) {
            core::prompts().message(u"Script is already loaded!"_s, u"Error"_s);
            DONE(done);
            return;
        }
        const QString path = core::prompts().openFile(u"Input SCRIPT Name"_s, kScriptFilter, QDir::currentPath());
        if (path.isEmpty())
            return;
        auto file = std::make_unique<QFile>(path);
        QStringList lines;
        const QString problem = ReadScriptLines(*file, lines);
        if (!problem.isEmpty()) {
            core::prompts().message(problem, u"Error"_s);
            return;
        }
        m_scriptLines = std::move(lines);
        m_scriptLine = 0;
        m_scriptIn = std::move(file);
        m_host.setNextScriptEnabled(true);
        PLUS(Flag::ScriptState, 2);
    } else if (n == 0) {
        if (ScriptOutputOn() && m_scriptOut)
            m_scriptOut->close();
        m_scriptOut.reset();
        followScriptOutput();
        if (state & 2)
            closeInputScript();
        CLEAR(Flag::ScriptState);
    }
    showScriptStatus();
    DONE(done);
}

void Engine::nextScriptCommand()
{
    if (!m_scriptIn || busy() || !m_loaded || m_gameOver)
        return;
    QString command;
    for (;;) {
        while (m_scriptLine < m_scriptLines.size() && !m_scriptLines[m_scriptLine].startsWith(u">>"_s))
            ++m_scriptLine;
        if (m_scriptLine >= m_scriptLines.size()) {
            // Every command has been run, the last one included.
            core::prompts().message(u"End-of-file reached."_s, QString());
            closeInputScript();
            return;
        }
        // The line is what a player types: no more than the input line
        // takes, its letters as the keyboard gives them, for a command and an
        // answer alike (a script's "y" is a typed "Y", in play and in replay).
        command = TypedLine(m_scriptLines[m_scriptLine++].mid(2, LongestInputLine));
        if (!command.isEmpty())
            break;
    }
    if (m_s.flag(Flag::AnswerPending) != 0) {
        // A question waits: the line is its answer, as if it had been typed,
        // and completes the transcript's answer line.
        {
            const ScreenOnlyOutput screenOnly;
            PrintPiece(u"\r\n"_s);
            PrintPiece(u">>Read:>>"_s + command);
            PrintPiece(u"\r\n"_s);
        }
        m_s.strAnswer = m_s.flag(Flag::KeyPending) != 0 ? QString() : command; // a key is not stored
        takeAnswer(false);
        return;
    }
    m_s.EngineInputLine = command;
    WriteScriptLine(u">>Read:>>"_s + command, false);
    {
        // The transcript has its two lines for the command, written here.
        const ScreenOnlyOutput screenOnly;
        PrintPiece(u"\r\n"_s);
        PrintPiece(u">>Read:>>"_s + command);
        PrintPiece(u"\r\n"_s);
    }
    QString line = command;
    line.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    m_host.inputTaken(TakenInput::Command, line); // a recorded play holds it as typed
    WriteScriptLine(line, false);
    m_s.EngineInputLine = SplitSentences(line);
    m_s.blnInputAwaited = false;
    launch(TurnCycle(-1, -1, -1));
}

} // namespace orvix::engine
