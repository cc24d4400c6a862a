/*
 * Collects the text a running game prints and the inputs it takes into a walkthrough, and saves
 * that walkthrough under a name the user gives. Printed text gathers in a pending buffer until the
 * next input or a request for the walkthrough moves it to the last step, or to the opening while
 * there is no step. Output, inputs and dialogs are ignored until a recording has begun. Saving
 * goes through a chain of checks, each of which ends it with a message for the user.
 */
#include "Recorder.h"

#include "core/CoreState.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"
#include "engine/EngineState.h"
#include "text/TextOutput.h"

#include <QFileInfo>
#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

// Drops the whole of an earlier recording, including the file numbering, so a file met again in
// the new game counts from 1.
void Recorder::begin(quint32 randomStart)
{
    m_walk = Walkthrough{};
    m_walk.randomStart = randomStart;
    m_walk.openingRecorded = true;
    m_forgotten = 0;
    m_pending.clear();
    m_files.clear();
    m_namesMet.clear();
    m_started = true;
}

void Recorder::beginFresh()
{
    // One number both seeds the generator and goes into the walkthrough; a replay seeds itself
    // from the stored number, so the two must be the same.
    const quint32 start = QRandomGenerator::global()->generate();
    core::setRandomStart(start);
    begin(start);
}

// The screen's echo of a line typed or replayed from a script is no part of
// the game's answer: a replay that types the line shows none.
void Recorder::printed(const QString &piece)
{
    if (m_started && !text::ScreenOnlyOutput::active())
        m_pending += piece;
}

void Recorder::lineEnded()
{
    if (m_started && !text::ScreenOnlyOutput::active())
        m_pending += u'\n';
}

void Recorder::screenCleared()
{
    if (!m_started)
        return;
    // Puts the marker on a line of its own: pending "ab" becomes "ab", a line break, then "[CLS]".
    if (!m_pending.isEmpty() && !m_pending.endsWith(u'\n'))
        m_pending += u'\n';
    m_pending += u"[CLS]\n"_s;
}

// Appends rather than assigns, so closing in the middle of a turn loses nothing: text printed
// later joins the same answer.
void Recorder::closeAnswer()
{
    if (m_pending.isEmpty())
        return;
    (m_walk.steps.empty() ? m_walk.opening : m_walk.steps.back().answer) += m_pending;
    m_pending.clear();
}

void Recorder::inputTaken(engine::TakenInput kind, const QString &text)
{
    if (!m_started)
        return;
    // Must come before the new step is pushed, or the text printed so far would become the answer
    // to the new input.
    closeAnswer();
    Step step;
    step.recorded = true;
    switch (kind) {
    case engine::TakenInput::Command: step.kind = StepKind::Command; step.input = text; break;
    case engine::TakenInput::Answer: step.kind = StepKind::Answer; step.input = text; break;
    case engine::TakenInput::Key: step.kind = StepKind::Key; break;
    case engine::TakenInput::TimeOut: step.kind = StepKind::TimeOut; break;
    }
    m_walk.steps.push_back(std::move(step));
}

void Recorder::forgetAllButLast()
{
    // Also keeps the subtraction below from wrapping round when there are no steps.
    if (m_walk.steps.size() < 2)
        return;
    // Counted before the erase changes the size. With 5 steps held, 4 are added here and 1 stays,
    // so stepCount() is still 5 and step(4) finds the one kept.
    m_forgotten += m_walk.steps.size() - 1;
    m_walk.steps.erase(m_walk.steps.begin(), m_walk.steps.end() - 1);
}

void Recorder::dialogChosen(const engine::SavedGameChoice &choice)
{
    if (!m_started)
        return;
    engine::SavedGameChoice kept = choice;
    if (!kept.path.isEmpty()) {
        // A file is known by where it is, whatever name or link reached it.
        const QFileInfo file(kept.path);
        const QString canonical = file.canonicalFilePath();
        // The canonical path is empty for a file that does not exist, so the absolute path stands
        // in for it.
        const QString where = canonical.isEmpty() ? file.absoluteFilePath() : canonical;
        // Only a place not met before takes a new number: a/x.sav gives (x.sav, 1), b/x.sav gives
        // (x.sav, 2), and a/x.sav again gives (x.sav, 1).
        const auto [at, added] = m_files.try_emplace(where);
        if (added) {
            const QString name = QFileInfo(where).fileName();
            at->second = {name, ++m_namesMet[name]};
        }
        std::tie(kept.name, kept.file) = at->second;
        kept.path.clear();
    }
    (m_walk.steps.empty() ? m_walk.openingDialogs : m_walk.steps.back().dialogs).push_back(std::move(kept));
}

Walkthrough Recorder::walkthrough(const AdventureIdentity &who)
{
    // The last answer has no following input to close it, so it is closed here. The result is a
    // copy, and recording can go on afterwards.
    closeAnswer();
    Walkthrough out = m_walk;
    out.adventure = who.baseName;
    out.title = who.title;
    out.type = who.type;
    return out;
}

QString SaveRecording(Recorder &recorder, const QString &adventurePath, const QString &name,
                      const AdventureIdentity &who)
{
    if (const QString why = NameRefusal(name); !why.isEmpty())
        return why;
    if (!recorder.started() || recorder.stepCount() == 0)
        return u"Nothing has been played yet: a walkthrough needs at least one command."_s;
    const Walkthrough walk = recorder.walkthrough(who);
    // Step 0 is reported as turn 1.
    for (std::size_t i = 0; i < walk.steps.size(); ++i)
        if (walk.steps[i].input.size() > LongestCommand)
            return u"Turn "_s + QString::number(i + 1) + u" holds a command longer than the input line ("_s
                   + QString::number(LongestCommand) + u" characters): the walkthrough is not saved."_s;
    const QString path = WalkthroughPath(adventurePath, name);
    // Refused before any question: nothing is written through a link.
    if (const QString why = WalkthroughFileRefusal(path); !why.isEmpty())
        return why + u" The walkthrough is not saved."_s;
    if (!core::AskToReplace(path, u"Save Walkthrough"_s))
        return u"The walkthrough was not saved."_s;
    QString error;
    if (!WriteWalkthrough(path, walk, &error))
        return error;
    return {};
}

bool AskAndSaveRecording(Recorder &recorder, const QString &adventurePath)
{
    const QString title = u"Save Walkthrough"_s;
    // Checked here as well as in SaveRecording, so that nobody is asked for a name in vain.
    if (!recorder.started() || recorder.stepCount() == 0) {
        core::prompts().message(u"Nothing has been played yet: a walkthrough needs at least one command."_s, title);
        return false;
    }
    const std::optional<QString> name = core::prompts().input(
        u"A name for the walkthrough of the game played since its start:"_s, title);
    // A cancelled prompt ends the command without a message.
    if (!name)
        return false;
    if (const QString why = SaveRecording(recorder, adventurePath, *name, LoadedAdventure(adventurePath));
        !why.isEmpty()) {
        core::prompts().message(why, title, core::PromptButtons::Ok, core::PromptIcon::Warning);
        return false;
    }
    core::prompts().message(u"The walkthrough is saved as "_s + WalkthroughPath(adventurePath, *name) + u'.', title);
    return true;
}

// Only the base name comes from the path; title and type are read from the shared state, so the
// adventure at this path must be the one loaded.
AdventureIdentity LoadedAdventure(const QString &adventurePath)
{
    return {QFileInfo(adventurePath).completeBaseName(), engine::engineState().Adventure.AdvName,
            core::coreState().AdventureType};
}

} // namespace orvix::walkthrough
