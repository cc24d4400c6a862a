#pragma once

#include "StatusLines.h"
#include "formats/ImportReporter.h"
#include "import/ImportReporter.h"
#include "walkthrough/ReadBackVerdicts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvix::ide {

// The logic of the import and export dialog (frmSrcImport), apart from its
// controls: the captions and format codes of each mode, the status log, and
// the two runs of its main button.

enum class SourceMode { Import, Export, LoadGraphic };

// The option buttons of the format frame.
constexpr int OptionCount = 5;

// The texts of the dialog in one mode. An option with an empty caption is
// hidden. The options stand in the frame in the order 2, 0, 1, 3, 4.
struct ModeTexts
{
    QString caption;
    QString statusLabel;
    QString mainButton;
    QString formatFrame;
    QString options[OptionCount];
    bool showDatabase = false;
    bool showRecordList = false;
};
ModeTexts TextsOfMode(SourceMode mode, int currentRecord = 0);

// The format last chosen in any mode (SourceType): kept between openings
// of the dialog; the verifier reads it too.
QString &SourceType();

// The format code ("UnBrenn", "UnOrv", "PCORV", "Orvix", "ACE") of option `member`
// in `mode`; "" for a hidden option.
QString FormatOfOption(SourceMode mode, int member);
// The option showing `format` in `mode`, or -1.
int OptionOfFormat(SourceMode mode, const QString &format);

// The file dialog of the source (Import, LoadGraphic) or target (Export) file.
struct FileDialogSetup
{
    bool save = false;
    QString title;
    QString filter;
    QString defaultExtension; // without the dot; "" for none
};
FileDialogSetup SourceDialogOf(SourceMode mode, const QString &format);

// The proposed name of the new database: the source's base name as it stands
// (its letters' case kept), so the walkthroughs beside the source
// ("BeaconU - win.walk" beside "BeaconU.orx") are the new adventure's too.
QString ProposedDatabaseName(const QString &sourcePath);
// "my big game" -> "My Big Game".
QString ProperCase(const QString &text);

// The status log as the readers write it: "CLS" in any case empties it,
// anything else is appended as it stands. Lines end in CR LF. Its lines are
// what the window's status box shows.
class StatusLog
{
public:
    // True when `text` emptied the log.
    bool add(const QString &text);
    void addLine(const QString &text) { add(text + QStringLiteral("\r\n")); }
    QString text() const { return m_lines.text(); }
    StatusLines &lines() { return m_lines; }
    // The log as printed: one entry per line, split at CR LF.
    QStringList printLines() const;

private:
    StatusLines m_lines;
};

// The progress bar's value as IncBar moves it: a single-precision value
// that is not clamped.
class ProgressValue
{
public:
    void add(float amount) { m_value += amount; }
    void set(float value) { m_value = value; }
    float value() const { return m_value; }

private:
    float m_value = 0;
};

// The Brenn listing reader and the flag analysis report through their own
// interface; this passes their lines and bar on to the dialog's.
class ReporterBridge : public import::ImportReporter
{
public:
    explicit ReporterBridge(formats::ImportReporter &to) : m_to(to) {}
    void AddToStatus(const QString &text) override { m_to.addToStatus(text); }
    void AddToStatusCR(const QString &text) override { m_to.addToStatusCR(text); }
    void ShowBar(bool visible) override { m_to.showProgress(visible); }
    void SetBar(int minimum, int maximum, int value) override;
    void IncBar(int amount) override;

private:
    formats::ImportReporter &m_to;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
};

// What a run tells the dialog afterwards.
struct RunOutcome
{
    bool done = false;     // the import or export is complete
    bool declined = false; // the user said No to a question; nothing changed
    bool refused = false;  // the export's verification found errors; nothing was written
    bool cancelled = false; // the user cancelled the export: the target is as it was (message says so)
    QString message;       // why it did not run or failed; empty when done
    int differences = 0;   // an export's: what its file reads back otherwise, each named in the log
    // An export's: the author's walkthroughs its read-back answers otherwise,
    // where no line of the report explains it; and apart from them, those
    // that could not be replayed.
    int unexplainedWalkthroughs = 0;
    int unreplayableWalkthroughs = 0;
    // An export's: the lines of its report as causes of answers, which its
    // read-back's turns are judged by.
    std::vector<walkthrough::Cause> causes;
};

// The settings an import of `format` leaves in the new adventure's rows
// (the open adventure; the Brenn listing reader writes its own). The PC ORV
// and ACE rows name the colours by palette index: stored as the colours
// they name.
void WriteImportSettings(const QString &format);

// The main button in mode "Import": reads `sourcePath` in `format` into a new
// adventure database at `databasePath`. The new database is built beside the
// target and replaces anything only when it is complete, with its settings
// written and its data corrected; it then is DatabasePath, remembered as the
// adventure to open at the next start, and its folder is current. On failure
// or refusal the database of before is DatabasePath again (still closed) and
// no file but the one the import made is touched.
RunOutcome ImportIt(const QString &format, const QString &sourcePath, const QString &databasePath,
                    formats::ImportReporter &reporter);

// The export's last line in the status: "Export finished", with the count
// when its file reads back otherwise ("Export finished with 12 differences,
// listed above"), the walkthroughs the read-back answers otherwise,
// unexplained ("; 1 walkthrough answers otherwise on the read-back,
// unexplained"), and those that cannot be replayed ("; 1 walkthrough cannot
// be replayed").
QString ExportFinishedLine(int differences, int unexplainedWalkthroughs = 0, int unreplayableWalkthroughs = 0);

// The main button in mode "Export": has `verify` examine the open adventure
// for `format` and writes nothing unless it passed; then asks before
// replacing an existing file, and writes `targetPath` through a work file
// beside it. The work file is read back with the program's own reader into
// a scratch adventure and compared with the open adventure; the report ends
// with every difference, by kind. Only a file that reads back takes the
// target's place: one its reader refuses fails the export, saying why, and
// the target keeps what it held.
using Verifier = std::function<bool(const QString &format)>;
RunOutcome ExportIt(const QString &format, const QString &targetPath, formats::ImportReporter &reporter,
                    const Verifier &verify);

// The main button in mode "LoadGraphic", once the targets are confirmed:
// loads source records `numbers` ("3,4,7") of the decompiler output at
// `sourcePath` into the pictures `newLocs` ("3,4,12") of the open
// adventure, reporting in the log. True when they were loaded.
bool LoadGraphicRecords(const QString &format, const QString &sourcePath, const QString &numbers,
                        const QString &newLocs, formats::ImportReporter &reporter);

} // namespace orvix::ide
