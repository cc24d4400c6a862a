#include "ImportExportRun.h"

#include "walkthrough/ExportPlay.h"

#include "AdventureFiles.h"
#include "TargetReadBack.h"
#include "ExportCauses.h"
#include "core/BoundedFile.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/FileReplace.h"
#include "core/Heap.h"
#include "core/Palette.h"
#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/WorkFiles.h"
#include "dbcreate/CreateNewDatabase.h"
#include "formats/ExportReadBack.h"
#include "formats/LeftOutTexts.h"
#include "formats/OrvRulesConversion.h"
#include "formats/OrvExtract.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"
#include "import/GraphicRecordList.h"
#include "import/ImportBrennListing.h"
#include "import/ImportReporter.h"
#include "repair/CorrectDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

ModeTexts TextsOfMode(SourceMode mode, int currentRecord)
{
    ModeTexts t;
    switch (mode) {
    case SourceMode::Import:
        t = {u"Import of source file"_s, u"Import Status"_s, u"&Import"_s, u"Import Source"_s,
             {u"Un&Brenn output"_s, u"&UnORV output"_s, u"&PC ORV .sce source file"_s, u"&Orvix Export"_s,
              u"&ACE .txt source file"_s}};
        t.showDatabase = true;
        break;
    case SourceMode::Export:
        t = {u"Export of Database"_s, u"Export Status"_s, u"&Export"_s, u"Export Output"_s,
             {u"&UnORV file"_s, u"&PC ORV file"_s, u"&Orvix Export file"_s, QString(), u"&ACE file"_s}};
        break;
    case SourceMode::LoadGraphic:
        t = {u"Import of Graphic Record into record "_s + QString::number(currentRecord), u"Import Status"_s,
             u"&Load"_s, u"Import Source"_s, {u"Un&Brenn output"_s, u"&UnORV output"_s, QString(), QString(), QString()}};
        t.showRecordList = true;
        break;
    }
    return t;
}

QString &SourceType()
{
    static QString type;
    return type;
}

QString FormatOfOption(SourceMode mode, int member)
{
    static const QString import[OptionCount] = {u"UnBrenn"_s, u"UnOrv"_s, u"PCORV"_s, u"Orvix"_s, u"ACE"_s};
    static const QString exportTo[OptionCount] = {u"UnOrv"_s, u"PCORV"_s, u"Orvix"_s, QString(), u"ACE"_s};
    static const QString load[OptionCount] = {u"UnBrenn"_s, u"UnOrv"_s, QString(), QString(), QString()};
    if (member < 0 || member >= OptionCount)
        return {};
    switch (mode) {
    case SourceMode::Import: return import[member];
    case SourceMode::Export: return exportTo[member];
    case SourceMode::LoadGraphic: return load[member];
    }
    return {};
}

int OptionOfFormat(SourceMode mode, const QString &format)
{
    if (format.isEmpty())
        return -1;
    for (int member = 0; member < OptionCount; ++member) {
        if (FormatOfOption(mode, member) == format)
            return member;
    }
    return -1;
}

FileDialogSetup SourceDialogOf(SourceMode mode, const QString &format)
{
    if (mode == SourceMode::LoadGraphic)
        return {false, u"Select Source File"_s, u"All Files|*.*"_s, {}};
    if (mode == SourceMode::Import) {
        if (format == u"UnBrenn"_s)
            return {false, u"Load an UnBrenn output file"_s, u"All files|*.*"_s, {}};
        if (format == u"UnOrv"_s)
            return {false, u"Load an UnOrv output file"_s, u"All files|*.*"_s, {}};
        if (format == u"PCORV"_s)
            return {false, u"Load a PC ORV source file"_s, u"PC ORV Sources (*.sce)|*.sce|All files|*.*"_s, u"sce"_s};
        if (format == u"Orvix"_s)
            return {false, u"Load an Orvix Exportfile"_s, u"Orvix Export (*.ext)|*.ext|All files|*.*"_s, u"ext"_s};
        if (format == u"ACE"_s)
            return {false, u"Load an ACE source file"_s, u"ACE Sources (*.txt)|*.txt|All files|*.*"_s, u"txt"_s};
        return {false, u"Load a source file"_s, u"All files|*.*"_s, {}};
    }
    if (format == u"PCORV"_s)
        return {true, u"Save as a PC ORV source"_s, u"PC ORV source (*.sce)|*.sce"_s, u"sce"_s};
    if (format == u"UnOrv"_s)
        return {true, u"Save as an UnORV Extract"_s, u"UnORV Extract (*.orx)|*.orx"_s, u"orx"_s};
    if (format == u"Orvix"_s)
        return {true, u"Save as an Orvix Extract"_s, u"Orvix Extract (*.ext)|*.ext"_s, u"ext"_s};
    if (format == u"ACE"_s)
        return {true, u"Save as an ACE source"_s, u"ACE source(*.txt)|*.txt"_s, u"txt"_s};
    return {true, u"Save the export"_s, u"All files|*.*"_s, {}};
}

QString ProperCase(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

QString ProposedDatabaseName(const QString &sourcePath)
{
    return QFileInfo(sourcePath.trimmed()).completeBaseName();
}

bool StatusLog::add(const QString &text)
{
    if (text.compare(u"CLS"_s, Qt::CaseInsensitive) == 0) {
        m_lines.clear();
        return true;
    }
    m_lines.append(text);
    return false;
}

QStringList StatusLog::printLines() const
{
    const QString text = m_lines.text();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u"\r\n"_s);
    if (text.endsWith(u"\r\n"_s))
        lines.removeLast();
    return lines;
}

void ReporterBridge::SetBar(int minimum, int maximum, int value)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_value = value;
    m_to.setProgress(minimum, maximum, value);
}

void ReporterBridge::IncBar(int amount)
{
    m_value += amount;
    m_to.setProgress(m_minimum, std::max(m_maximum, m_value), m_value);
}

void WriteImportSettings(const QString &format)
{
    core::Connection &c = core::AdventureConnection();
    const core::CoreState &cs = core::coreState();
    if (format == u"Orvix"_s) {
        c.execute(u"UPDATE Adventure SET source = 'OrvixExp'"_s);
        c.execute(u"UPDATE System SET flagchange = ?"_s, {false});
        return;
    }
    if (format == u"UnOrv"_s) {
        c.execute(u"UPDATE Adventure SET adventype = ?, graphics = ?, charsets = ?, source = 'UnOrv'"_s,
                  {cs.AdventureType, cs.UseGraphics, cs.UseCharSets});
        if (cs.AdventureType.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0)
            c.execute(u"UPDATE Adventure SET defprintwidth = 35"_s);
    } else {
        c.execute(u"UPDATE Adventure SET adventype = ?, graphics = ?, charsets = ?, defprintwidth = 80, "
                  u"backcolor = ?, textcolor = ?, source = ?"_s,
                  {cs.AdventureType, cs.UseGraphics, cs.UseCharSets, qint64(core::SpectrumColor(15)),
                   qint64(core::SpectrumColor(0)), format == u"ACE"_s ? u"ACE"_s : u"PCOrv"_s});
    }
    c.execute(u"UPDATE System SET flagchange = ?"_s, {true});
}

namespace {

// Holds back the reader's closing box ("... Loaded") while the walkthroughs
// beside the file replay, so that it comes after the lines it speaks of;
// every other call goes through.
class ClosingBoxHeld : public formats::ImportReporter
{
public:
    explicit ClosingBoxHeld(formats::ImportReporter &to) : m_to(to) {}
    void addToStatus(const QString &text) override { m_to.addToStatus(text); }
    void addToStatusCR(const QString &text) override { m_to.addToStatusCR(text); }
    void showProgress(bool visible) override { m_to.showProgress(visible); }
    void setProgress(int minimum, int maximum, int value) override { m_to.setProgress(minimum, maximum, value); }
    void message(const QString &text, const QString &title) override
    {
        if (title.isEmpty())
            m_held << text;
        else
            m_to.message(text, title);
    }
    void checkForFlags(const QString &line) override { m_to.checkForFlags(line); }
    void printFlagAnalysis() override { m_to.printFlagAnalysis(); }
    void textsLeftOut(const formats::LeftOutLine &line) override { m_to.textsLeftOut(line); }
    void release()
    {
        const QStringList held = std::exchange(m_held, {});
        for (const QString &text : held)
            m_to.message(text, QString());
    }
    formats::ImportReporter &to() { return m_to; }

private:
    formats::ImportReporter &m_to;
    QStringList m_held;
};

// The bar of the replays after an import: it counts the walkthroughs by
// tens and moves within each by its turns, every turn a step the window may
// paint and the user cancel at. False once cancelled: the import stays done.
bool ReplayTurn(formats::ImportReporter &reporter, const walkthrough::WalkthroughSet::Place &at, bool &shown)
{
    try {
        // The reader hid its bar when it ended: the replays' is shown again.
        if (!shown) {
            shown = true;
            reporter.showProgress(true);
        }
        const int value = at.walk * 10 + (at.turns > 0 ? at.turn * 10 / at.turns : 0);
        reporter.setProgress(0, at.walks * 10, value);
    } catch (const core::OrvixError &) {
        return false; // the Cancel pressed: the replays stop, the import is kept
    }
    return true;
}

// An import done: the walkthroughs beside its file are played on the new
// adventure, the bar shown, and the reader's closing box comes after their lines.
RunOutcome ReplayedBeside(const QString &source, const RunOutcome &outcome, ClosingBoxHeld &held)
{
    if (outcome.done) {
        // What the read freed is given back before the replays take their
        // own: the reader's pages and the replays' are not held at once.
        core::ReturnFreeMemory();
        bool shown = false;
        const QStringList lines = walkthrough::ReplayBesideImport(
            source, core::databaseState().DatabasePath,
            [&](const walkthrough::WalkthroughSet::Place &at) { return ReplayTurn(held.to(), at, shown); });
        for (const QString &line : lines)
            held.addToStatusCR(line);
    }
    held.release();
    return outcome;
}

RunOutcome Finished(bool imported, bool declined, const QString &message)
{
    RunOutcome outcome;
    outcome.declined = declined;
    outcome.message = message;
    if (imported) {
        MakeAdventureFolderCurrent();
        core::SaveSetting(u"Startup"_s, u"File"_s, core::databaseState().DatabasePath);
        outcome.done = true;
    }
    return outcome;
}

} // namespace

RunOutcome ImportIt(const QString &format, const QString &sourcePath, const QString &databasePath,
                    formats::ImportReporter &to)
{
    ClosingBoxHeld reporter(to);
    const core::ReturnFreeMemoryAtEnd returned;
    RunOutcome outcome;
    const QString source = sourcePath.trimmed();
    QString target = databasePath.trimmed();
    if (format.isEmpty()) {
        outcome.message = u"No format chosen"_s;
        return outcome;
    }
    if (target.isEmpty()) {
        outcome.message = u"Database file not specified"_s;
        return outcome;
    }
    target = QFileInfo(WithDatabaseSuffix(target)).absoluteFilePath();
    const QFileInfo sourceInfo(source);
    if (const QString refusal = core::FileRefusal(source, core::LargestTextFile); !refusal.isEmpty()) {
        outcome.message = refusal;
        return outcome;
    }
    if (sourceInfo.absoluteFilePath() == target) {
        outcome.message = u"The source file cannot be the new database."_s;
        return outcome;
    }
    if (format == u"UnBrenn"_s) {
        // The listing reader writes the settings and runs the corrections
        // before its database replaces anything.
        ReporterBridge brenn(reporter);
        const import::ImportResult result = import::ImportBrennListing(source, target, brenn);
        return ReplayedBeside(source, Finished(result.ok(), result.status == import::ImportResult::Status::Declined,
                                               result.ok() ? QString() : result.message),
                              reporter);
    }
    if (format != u"UnOrv"_s && format != u"PCORV"_s && format != u"ACE"_s && format != u"Orvix"_s) {
        outcome.message = u"No format chosen"_s;
        return outcome;
    }
    // The settings and the data corrections run on the complete new
    // database before it replaces anything; an error there fails the import.
    const auto finish = [&reporter, format, source] {
        WriteImportSettings(format);
        dbcreate::NameImportedAdventure(source);
        reporter.addToStatusCR(u"Correcting the new database"_s);
        repair::CorrectDatabase(core::databaseState().DatabasePath, false);
    };
    const formats::ImportResult result =
        format == u"UnOrv"_s    ? formats::ImportOrvExtract(source, target, reporter, finish)
        : format == u"Orvix"_s  ? formats::ImportProgramFile(source, target, reporter, finish)
                                : formats::ImportPcSource(source, target,
                                                          format == u"ACE"_s ? formats::SourceKind::Ace
                                                                             : formats::SourceKind::PcOrv,
                                                          reporter, finish);
    return ReplayedBeside(source, Finished(result.ok(), result.status == formats::ImportStatus::Declined,
                                           result.ok() ? QString() : result.message),
                          reporter);
}

namespace {

// `text` naming the file the user gave where it names the work file written
// in its place: the user knows the file by the target's name.
QString NamedAsTarget(QString text, const QString &work, const QString &target)
{
    return text.replace(work, target).replace(QFileInfo(work).fileName(), QFileInfo(target).fileName());
}

// Holds back the writer's closing box ("... Export completed") until its
// file has read back; every other call goes through, naming the target
// where the writer names the work file it was given.
class HeldReporter : public formats::ImportReporter
{
public:
    HeldReporter(formats::ImportReporter &to, const QString &work, const QString &target)
        : m_to(to), m_work(work), m_target(target)
    {
    }
    void addToStatus(const QString &text) override
    {
        passing([&] { m_to.addToStatus(text); });
    }
    void addToStatusCR(const QString &text) override
    {
        passing([&] { m_to.addToStatusCR(text); });
    }
    void showProgress(bool visible) override
    {
        passing([&] { m_to.showProgress(visible); });
    }
    void setProgress(int minimum, int maximum, int value) override
    {
        passing([&] { m_to.setProgress(minimum, maximum, value); });
    }
    // The steps of the proof's bar per walkthrough.
    static constexpr int kWalkSteps = 1000;
    // A turn of the proof's replays, on walkthrough `walk` of `walks`, of
    // whose proof `within` (0 to 1) is done: the bar counts the walkthroughs
    // and moves within each by its turns, each turn a step the window may
    // paint and the user cancel at. The reader hid its bar when it ended: the
    // proof's is shown again, the author waiting on it. False once the export
    // is cancelled.
    bool turn(int walk, int walks, double within)
    {
        const int value = walk * kWalkSteps + int(std::clamp(within, 0.0, 1.0) * kWalkSteps);
        try {
            if (!m_proofShown) {
                m_proofShown = true;
                setProgress(0, walks * kWalkSteps, value);
                showProgress(true);
            }
            setProgress(0, walks * kWalkSteps, value);
            m_walks = walks;
        } catch (const core::OrvixError &) {
        }
        return !m_cancelled;
    }
    // The replays have ended: the proof's bar stands full while its outcome
    // is read.
    void proofEnded()
    {
        try {
            if (m_proofShown)
                setProgress(0, m_walks * kWalkSteps, m_walks * kWalkSteps);
        } catch (const core::OrvixError &) {
        }
    }
    // What the dialog raised from a report: a Cancel, whichever step it
    // stopped, the read-back's and the proof's included.
    bool cancelled() const { return m_cancelled; }
    const QString &cancelText() const { return m_cancelText; }
    void message(const QString &text, const QString &title) override
    {
        if (title.isEmpty())
            m_held << text;
        else
            m_to.message(NamedAsTarget(text, m_work, m_target), title);
    }
    void checkForFlags(const QString &line) override { m_to.checkForFlags(line); }
    void printFlagAnalysis() override { m_to.printFlagAnalysis(); }
    void textsLeftOut(const formats::LeftOutLine &line) override { m_leftOut.push_back(line); }
    // The writer's lines of the texts it left out of the file.
    const std::vector<formats::LeftOutLine> &leftOut() const { return m_leftOut; }
    // The held boxes; with differences, each says how many there are.
    void release(int differences)
    {
        for (const QString &text : std::as_const(m_held))
            m_to.message(differences == 0 ? text
                                          : text + u" with "_s + QString::number(differences)
                                                + (differences == 1 ? u" difference"_s : u" differences"_s)
                                                + u", listed in the status"_s,
                         QString());
        m_held.clear();
    }

private:
    // Once cancelled, every step that reports stops at once.
    template<typename Report>
    void passing(const Report &report)
    {
        if (m_cancelled)
            throw core::OrvixError(m_cancelText);
        try {
            report();
        } catch (const core::OrvixError &e) {
            m_cancelled = true;
            m_cancelText = e.message();
            throw;
        }
    }

    formats::ImportReporter &m_to;
    QString m_work;
    QString m_target;
    QStringList m_held;
    bool m_cancelled = false;
    QString m_cancelText;
    bool m_proofShown = false; // the bar shown for the proof's replays
    int m_walks = 0;           // how many walkthroughs the proof replays
    std::vector<formats::LeftOutLine> m_leftOut;
};

// The work file of an export, removed (and forgotten) however the export
// ends unless it took the target's place.
class WorkFileHeld
{
public:
    explicit WorkFileHeld(const QString &work) : m_work(work) {}
    ~WorkFileHeld()
    {
        if (!m_placed)
            drop();
    }
    WorkFileHeld(const WorkFileHeld &) = delete;
    WorkFileHeld &operator=(const WorkFileHeld &) = delete;
    void drop()
    {
        QFile::remove(m_work);
        core::ForgetPendingFile(m_work);
    }
    void placed() { m_placed = true; }

private:
    QString m_work;
    bool m_placed = false;
};

// Why the export may not write `target`, in the user's words; empty when it
// may. The file the export lands on counts, a link followed to it: the open
// adventure, any adventure, a file another running program holds (named).
QString ExportTargetRefusal(const QString &target)
{
    if (const QString refusal = formats::ExportOverOpenAdventure(target); !refusal.isEmpty())
        return refusal;
    if (const QString refusal = core::LandingRefusal(target); !refusal.isEmpty())
        return u"Cannot write "_s + target + u": "_s + refusal + u"."_s;
    return QString();
}

RunOutcome Cancelled(const QString &text)
{
    RunOutcome outcome;
    outcome.cancelled = true;
    outcome.message = text;
    return outcome;
}

// Writes `work`, reads it back and judges the walkthroughs on the read-back;
// only a file that reads back takes `target`'s place.
RunOutcome WriteReadAndPlace(const QString &format, const QString &target, const QString &work,
                             WorkFileHeld &workFile, HeldReporter &held, formats::ImportReporter &reporter)
{
    RunOutcome outcome;
    QString error;
    if (!WriteExportFile(format, work, held, &error)) {
        workFile.drop();
        error = NamedAsTarget(error, work, target);
        outcome.message = error.contains(target) ? error : u"Cannot write "_s + target + u": "_s + error;
        return outcome;
    }
    // The writer put its file in place of the reserved name: what stands
    // there now is what a start after a kill may remove.
    core::RecordPendingFile(work);
    held.addToStatusCR(u"Reading the file back"_s);
    // The author's walkthroughs are played on the read-back while it stands,
    // each turn it answers otherwise judged by the export's own differences.
    const QString written = core::databaseState().DatabasePath;
    const formats::OrvRulesConversion conversion = ConversionFor(format);
    const std::shared_ptr<const walkthrough::GameConversion> converted = ConvertedGame(conversion, format);
    walkthrough::ExportPlay played;
    formats::ReadBackResult back = ReadExportBack(
        format, work,
        [&](const QString &readBack, const formats::ReadBackResult &result) {
            // A text the writer left out is named by its line alone.
            formats::ReadBackResult named = result;
            formats::WithoutLeftOutTexts(named, held.leftOut());
            outcome.causes = ExportCauses(named, conversion, held.leftOut(), converted);
            played = walkthrough::JudgeWalkthroughsOnReadBack(
                written, readBack, outcome.causes,
                [&](int walk, int walks, double within) { return held.turn(walk, walks, within); });
            held.proofEnded();
        },
        &held);
    if (held.cancelled())
        return outcome; // said by the caller
    back.refusal = NamedAsTarget(back.refusal, work, target);
    // Each text left out counts once, named in the writer's line above.
    const int leftOut = formats::WithoutLeftOutTexts(back, held.leftOut());
    for (const QString &line : formats::ReadBackReport(back))
        held.addToStatusCR(line);
    if (back.readable) {
        for (const QString &line : played.lines)
            held.addToStatusCR(line);
        outcome.unexplainedWalkthroughs = played.unexplained;
        outcome.unreplayableWalkthroughs = played.unreplayable;
    }
    if (!back.unwritable.isEmpty()) {
        workFile.drop();
        outcome.message = u"The export failed: "_s + back.unwritable + u". The file is not at fault: its read-back "_s
                          + u"could not be written there."_s
                          + (QFileInfo::exists(target) ? u" "_s + target + u" is as it was."_s : QString());
        reporter.message(outcome.message, u"Error"_s);
        return outcome;
    }
    if (!back.readable) {
        workFile.drop();
        outcome.message = u"The export failed: its own reader refuses the file. "_s + back.refusal
                          + (back.item.isEmpty() ? QString() : u" (in "_s + back.item + u")"_s)
                          + (QFileInfo::exists(target) ? u" "_s + target + u" is as it was."_s : QString());
        reporter.message(outcome.message, u"Error"_s);
        return outcome;
    }
    if (!core::ReplaceWithWorkFile(work, target, &error)) {
        workFile.drop();
        outcome.message = u"Cannot write "_s + target + u": "_s + error + u"."_s;
        reporter.message(outcome.message, u"Error"_s);
        return outcome;
    }
    workFile.placed();
    outcome.differences = back.differences.itemCount() + leftOut;
    held.release(outcome.differences);
    outcome.done = true;
    return outcome;
}

// The file is written as a work file beside the target and read back with
// the program's own reader; only a file that reads back takes the target's
// place, so a refused one leaves there what was there before. A Cancel at
// any step, the proof's replays included, leaves the target as it was and
// no work file.
RunOutcome WriteAndReadBack(const QString &format, const QString &target, formats::ImportReporter &reporter)
{
    // Looked at again: the target may have changed while the user was asked.
    if (const QString refusal = ExportTargetRefusal(target); !refusal.isEmpty()) {
        RunOutcome outcome;
        outcome.message = refusal;
        return outcome;
    }
    QString error;
    const QString work = core::ReserveWorkFileFor(target, &error);
    if (work.isEmpty()) {
        RunOutcome outcome;
        outcome.message = u"Cannot write in the folder of "_s + target + u": "_s + error;
        return outcome;
    }
    WorkFileHeld workFile(work);
    HeldReporter held(reporter, work, target);
    try {
        RunOutcome outcome = WriteReadAndPlace(format, target, work, workFile, held, reporter);
        if (!outcome.done && held.cancelled())
            return Cancelled(held.cancelText());
        return outcome;
    } catch (const core::OrvixError &) {
        if (!held.cancelled())
            throw;
        return Cancelled(held.cancelText());
    }
}

} // namespace

QString ExportFinishedLine(int differences, int unexplainedWalkthroughs, int unreplayableWalkthroughs)
{
    const QString walks = walkthrough::UnexplainedWalkthroughsText(unexplainedWalkthroughs, unreplayableWalkthroughs);
    if (differences == 0)
        return walks.isEmpty() ? u"Export finished"_s : u"Export finished; "_s + walks + u", listed above"_s;
    return u"Export finished with "_s + QString::number(differences)
           + (differences == 1 ? u" difference"_s : u" differences"_s) + (walks.isEmpty() ? QString() : u"; "_s + walks)
           + u", listed above"_s;
}

RunOutcome ExportIt(const QString &format, const QString &targetPath, formats::ImportReporter &reporter,
                    const Verifier &verify)
{
    const core::ReturnFreeMemoryAtEnd returned;
    RunOutcome outcome;
    const QString target = targetPath.trimmed();
    if (format.isEmpty()) {
        outcome.message = u"No format chosen"_s;
        return outcome;
    }
    if (core::databaseState().DatabasePath.isEmpty()) {
        outcome.message = u"No adventure is open."_s;
        return outcome;
    }
    if (format != u"UnOrv"_s && format != u"PCORV"_s && format != u"ACE"_s && format != u"Orvix"_s) {
        outcome.message = u"No format chosen"_s;
        return outcome;
    }
    if (QFileInfo(target).isDir()) {
        outcome.message = target + u" is a folder."_s;
        return outcome;
    }
    // A target that cannot be written is said before the adventure is
    // verified and before any question about replacing it.
    if (const QString refusal = ExportTargetRefusal(target); !refusal.isEmpty()) {
        outcome.message = refusal;
        return outcome;
    }
    verifyState().WorkCopyFailure.clear();
    if (!verify || !verify(format)) {
        // The verifier shows its findings itself; nothing is written. A work
        // copy the disk would not take is no fault of the adventure's.
        const QString workCopy = verifyState().WorkCopyFailure;
        reporter.addToStatusCR(workCopy.isEmpty() ? u"The adventure did not pass verification: nothing was written."_s
                                                  : workCopy + u": nothing was written."_s);
        outcome.refused = true;
        return outcome;
    }
    if (!core::AskToReplace(target, u"File Exists"_s)) {
        outcome.declined = true;
        return outcome;
    }
    return WriteAndReadBack(format, target, reporter);
}

bool LoadGraphicRecords(const QString &format, const QString &sourcePath, const QString &numbers,
                        const QString &newLocs, formats::ImportReporter &reporter)
{
    if (format == u"UnBrenn"_s) {
        ReporterBridge brenn(reporter);
        return import::RunLoadGraphic(sourcePath, numbers, newLocs, brenn);
    }
    if (format != u"UnOrv"_s)
        return false;
    const auto numbersOf = [](const QString &list, QList<int> *out) {
        for (const QString &item : list.split(u',')) {
            bool ok = false;
            const int n = item.trimmed().toInt(&ok);
            if (!ok)
                return false;
            out->append(n);
        }
        return true;
    };
    QList<int> records;
    QList<int> targets;
    if (!numbersOf(numbers, &records) || !numbersOf(newLocs, &targets) || records.size() != targets.size()) {
        core::prompts().message(u"Your source record is spaces or not numeric"_s, u"Error"_s);
        return false;
    }
    reporter.addToStatus(u"CLS"_s);
    reporter.addToStatus(u"Load Status of Graphics Records "_s + numbers + u" from file "_s + sourcePath
                         + u"\r\n\r\n"_s);
    if (!formats::LoadOrvExtractGraphics(sourcePath, records, targets, reporter))
        return false;
    reporter.addToStatusCR(u"UnOrv Source record(s) "_s + numbers + u" loaded into corresponding Graphics Record(s) "_s);
    return true;
}

} // namespace orvix::ide
