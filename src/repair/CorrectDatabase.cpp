/*
 * Runs the numbered corrections over an adventure database: first a pass of detections, then a
 * pass of bodies up to the highest number found due. The three public entry points differ only in
 * options and end in runCorrections, which switches to the wanted database, fills a
 * CorrectionReport and hands one CorrectionRun to detections and bodies alike. That shared run
 * carries findings from a detection to its body and collects the notes shown at the end. Detection
 * must finish before the first body starts, because the highest due number decides how far the
 * second pass goes. Failures in either pass leave through failCorrection as an OrvixError worded
 * for the author.
 */
#include "CorrectDatabase.h"

#include "Corrections.h"

#include "core/CheckMemo.h"
#include "core/CoreState.h"
#include "core/Database.h"

#include <QDebug>
#include <QFileInfo>

#include "orvix/Version.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

const std::vector<CorrectionDefinition> &CorrectionList()
{
    // The entries must stay in ascending number order with the realignment last: the run takes the
    // last due entry as the highest, stops at the first number above it, and uses back() as the
    // alignment. Order also matters between bodies: V-17 deletes condact codes 284 to 287, which
    // V-19 (284) and V-23 (285 to 287) then fill, and adding skips a code that is still held. A
    // trailing true marks a detection that the memo may skip.
    static const std::vector<CorrectionDefinition> list = {
        {1, u"Invalid Parameter 1 for PUTO", DetectPutoParameter, ApplyPutoParameter},
        {2, u"Change of 'any key' to 'ENTER'", DetectAnyKey, ApplyAnyKey},
        {3, u"Add of Flags 256 to 275", DetectFlag275Missing, ApplyFlag275Missing},
        {4, u"Duplicate FieldNames in Tables", DetectDuplicateFieldNames, ApplyDuplicateFieldNames},
        {5, u"Invalid TableName for Table 14", DetectPackageTableName, ApplyPackageTableName},
        {6, u"Invalid TableName for Table 15", DetectProcDescTableName, ApplyProcDescTableName},
        {7, u"Setting Allow Zero Length in Table 12", DetectAllowZeroLength, ApplyAllowZeroLength},
        {8, u"Invalid Location Words in CondActs", DetectLocationWords, ApplyLocationWords, true},
        {10, u"Removed", DetectFlag260Missing, nullptr},
        {11, u"Invalid Line delimiters in Descriptions", DetectLineDelimiters, ApplyLineDelimiters, true},
        {12, u"Removed", DetectFlag261Missing, nullptr},
        {13, u"Removed", DetectFlag267Missing, nullptr},
        {14, u"Colors, Font Name or Size not correct for new default fonts & colors", DetectFontSettings,
         ApplyFontSettings},
        {15, u"Action FNTSIZE needs added", DetectFntSizeMissing, ApplyFntSizeMissing},
        {16, u"Action CHARSET needs parameter 1 maxval changed", DetectCharsetMaximum, ApplyCharsetMaximum},
        {17, u"Remove the BOLD, ITALIC, UNDLINE, & FONT Actions", DetectBoldActions, ApplyBoldActions},
        {18, u"Change of strOldChr to strCurChr", DetectOldNewlineMark, ApplyOldNewlineMark, true},
        {19, u"Action BRIGHT needs added", DetectBrightMissing, ApplyBrightMissing},
        {20, u"Change in MaxVal1 for PAPER", DetectPaperMaximum, ApplyPaperMaximum},
        {21, u"Check for Invalid descriptions", DetectInvalidDescriptions, ApplyInvalidDescriptions, true},
        {22, u"Add of Characters & Pictures option to DataBases Table", DetectCatalogueEntries,
         ApplyCatalogueEntries},
        {23, u"Add of FLASH, INVERSE, & OVER Actions", DetectOverMissing, ApplyOverMissing},
        {24, u"Add of Special Font Sizes", DetectSpecialFontSizes, ApplySpecialFontSizes},
        {25, u"Setting up Adventype & Graphics", DetectUnknownAdventureType, ApplyUnknownAdventureType},
        {26, u"Duplicate keys in datasets", DetectDuplicateKeys, ApplyDuplicateKeys, true},
        {27, u"Moved flags 256-275 to 1000-1019 and added more flags up to 1024", DetectSystemFlag260,
         ApplySystemFlag260},
        {28, u"Corrected flags 28 & 255 If they were 'System'", DetectSystemFlags28And255,
         ApplySystemFlags28And255},
        {29, u"Check CondActs for flags 256-275", DetectHighFlagReferences, ApplyHighFlagReferences, true},
        {30, u"Add of actions AGAIN, OOPS, AUTODEC, & AUTOINC", DetectAutoIncMissing, ApplyAutoIncMissing},
        {31, u"Add of actions MESF, MESSGF, & SYSMSGF", DetectMesfMissing, ApplyMesfMissing},
        {32, u"Change of PkgPackage in Package to 50 characters", DetectNarrowPackageKey,
         ApplyNarrowPackageKey},
        {50, u".Ini file changed(Table attributes or CA SubNames or Pages)", DetectDefinitionsChanged,
         ApplyDefinitionsChanged},
    };
    return list;
}

QString CorrectionTitle(int n)
{
    // Searches by number because the list has gaps and a number is not an index: 8 sits at index
    // 7, but 10 at index 8, and 9 finds nothing.
    for (const CorrectionDefinition &c : CorrectionList()) {
        if (c.number == n)
            return QString::fromUtf16(c.title);
    }
    return QString();
}

namespace {

// Keeps the Updating window up for the bodies and takes it down however they end.
class UpdatingWindow
{
public:
    // The show flag is kept so that hiding matches showing: a run without progress never touches
    // the window.
    UpdatingWindow(core::SharedWindows &host, bool show) : m_host(host), m_shown(show)
    {
        if (m_shown)
            m_host.showUpdating();
    }
    ~UpdatingWindow()
    {
        if (m_shown)
            m_host.hideUpdating();
    }
    void setText(const QString &text)
    {
        if (m_shown)
            m_host.setUpdatingText(text);
    }

private:
    core::SharedWindows &m_host;
    bool m_shown;
};

void useDatabase(const QString &path)
{
    DatabaseState &db = databaseState();
    // An empty path means the database already in use. The same file under a relative or absolute
    // spelling also returns here, so its connection stays open and its password is kept.
    if (path.isEmpty() || QFileInfo(path).absoluteFilePath() == QFileInfo(db.DatabasePath).absoluteFilePath())
        return;
    CloseDatabase();
    db.DatabasePath = path;
    // The password is derived from the path, so the two have to change together.
    db.DatabasePassword = DerivedPassword(path);
}

// The log gets the correction's number; the user gets its title and what to do.
[[noreturn]] void failCorrection(const OrvixError &e, const QString &logText, const QString &userText,
                                 FailureUndo undo)
{
    // An error the user has already seen goes on unchanged, without a log line or a second
    // message.
    if (e.wasShown())
        throw e;
    qWarning().noquote() << logText + e.message();
    const QString left = undo == FailureUndo::WholeOpen ? u"The adventure was left as it was before it was opened."_s
                                                        : u"The adventure was left as it was before this step."_s;
    throw OrvixError(userText + e.message() + u"\n\n"_s + left
                     + u" If this happens again, open a backup copy of the adventure."_s);
}

void applyOne(const CorrectionDefinition &c, CorrectionRun &run, FailureUndo undo)
{
    try {
        // Declared inside the try block, so that on an exception it is destroyed, uncommitted,
        // before the handler builds its message.
        Connection::Transaction tx(AdventureConnection());
        c.apply(run);
        tx.commit();
    } catch (const OrvixError &e) {
        // The transaction has put the database back as it was before this correction.
        failCorrection(e,
                       u"Correction V-"_s + QString::number(c.number) + u" ("_s + QString::fromUtf16(c.title)
                           + u") failed and was not applied: "_s,
                       u"Orvix could not apply the correction \""_s + QString::fromUtf16(c.title)
                           + u"\" to the adventure: "_s,
                       undo);
    }
}

bool detectOne(const CorrectionDefinition &c, CorrectionRun &run, FailureUndo undo)
{
    try {
        return c.detect(run);
    } catch (const OrvixError &e) {
        // No return is needed after this call, since failCorrection is [[noreturn]] and always
        // throws.
        failCorrection(e,
                       u"Checking for correction V-"_s + QString::number(c.number) + u" ("_s
                           + QString::fromUtf16(c.title) + u") failed: "_s,
                       u"Orvix could not check the adventure for \""_s + QString::fromUtf16(c.title)
                           + u"\": "_s,
                       undo);
    }
}

void showNotes(CorrectionRun &run)
{
    if (run.notes.isEmpty())
        return;
    run.host.showStatus(u"Correction Notes"_s, u"The corrections left these points for you to check:\r\n\r\n"_s
                                                   + run.notes.join(u"\r\n"_s));
}

// Everything outside the file those detections depend on. Raise the revision
// whenever one of them comes to find something it did not find before.
QString detectionRules()
{
    const CoreState &cs = coreState();
    const DatabaseState &db = databaseState();
    return QStringList{u"detections 2"_s, QString::fromLatin1(orvix::VersionText), cs.strOldChr, cs.strCurChr,
                       cs.UseCharSets ? u"charsets"_s : u"fonts"_s, db.ObjectsOrder, db.VocabularyOrder,
                       db.CondActsOrder, db.TablesOrder, db.CommandsOrder}
        .join(u'\n');
}

void noteDue(const CorrectionDefinition &c, CorrectionReport &report)
{
    // The marker also supplies the Updating window's text, so after the detections it names the
    // last correction noted, such as V-23.
    coreState().UpgradeMarker = u"V-"_s + QString::number(c.number);
    report.due << coreState().UpgradeMarker;
    report.listing += QString::number(c.number) + u" - "_s + QString::fromUtf16(c.title) + u"\r\n"_s;
}

CorrectionReport runCorrections(const QString &path, bool showProgress, FailureUndo undo, bool newDatabase)
{
    // Has to come first: the memo below takes its path from the database state, which also covers
    // an empty `path`.
    useDatabase(path);
    CoreState &cs = coreState();
    CorrectionRun run(core::sharedWindows());
    CorrectionReport report;

    int highest = 0;
    CheckMemo memo(databaseState().DatabasePath, detectionRules());
    // Three states: empty until the first entry-reading detection (V-8) is reached, then true to
    // skip that whole group or false to run it.
    std::optional<bool> remembered; // looked up once the cheap detections have opened the file
    bool entriesDue = false;
    for (const CorrectionDefinition &c : CorrectionList()) {
        const bool everyEntry = c.readsEveryEntry;
        if (everyEntry) {
            if (!remembered)
                remembered = memo.foundNothingBefore();
            if (*remembered)
                continue;
        }
        if (!detectOne(c, run, undo))
            continue;
        entriesDue = entriesDue || everyEntry;
        // The list ascends, so the latest due number is also the highest.
        highest = c.number;
        noteDue(c, report);
    }
    report.entryChecksRemembered = remembered.value_or(false);
    // Remembers only when the group really ran and none of it was due. One finding, say V-21,
    // keeps the whole group from being remembered, so it is read again next time.
    if (remembered && !*remembered && !entriesDue)
        memo.rememberNothingFound();
    // A new database is aligned with its definitions file already; the
    // realignment still runs, last as ever, after other corrections have
    // changed it or when it would change something itself.
    const CorrectionDefinition &alignment = CorrectionList().back();
    // The pending check is asked only when nothing else is due. With V-8 alone due, highest goes
    // from 8 to 50 and the bodies in between run too; if V-50 was itself detected, highest is
    // already 50 and this is skipped.
    if (newDatabase && highest < alignment.number && (highest != 0 || NewDatabaseAlignmentPending())) {
        // The V-50 body decides again whether it has work, so raising the number alone would not
        // be enough; the changed date gives it a reason to run.
        MarkDefinitionsChanged();
        highest = alignment.number;
        noteDue(alignment, report);
    }
    if (highest == 0)
        return report;

    if (cs.DeveloperMode)
        run.host.showNotice(QString(), report.listing, PromptIcon::Information);
    // Declared before the outer transaction, so on a failure the transaction is undone first and
    // the window is taken down after it.
    UpdatingWindow window(run.host, showProgress);
    std::optional<Connection::Transaction> whole;
    // With ThisStep the optional stays empty, and what an earlier body committed survives a later
    // failure.
    if (undo == FailureUndo::WholeOpen)
        whole.emplace(AdventureConnection());
    // Goes by number, not by what was found due: if only V-16 is due, the bodies from 1 to 16
    // still run, and those without work change nothing.
    for (const CorrectionDefinition &c : CorrectionList()) {
        if (c.number > highest)
            break;
        // V-10, V-12 and V-13 have no body, yet finding one due still raises the highest number
        // and so runs the bodies before it.
        if (c.apply)
            applyOne(c, run, undo);
    }
    if (whole)
        whole->commit();
    if (cs.DeveloperMode)
        window.setText(u"End of Corrections"_s);
    // Comes after the commit, so the author reads notes only about work that was kept; a failed
    // body throws past this point and its notes are not shown.
    showNotes(run);
    report.notes = run.notes;
    return report;
}

} // namespace

CorrectionReport RunCorrections(const QString &path, bool showProgress, FailureUndo undo)
{
    return runCorrections(path, showProgress, undo, false);
}

CorrectionReport CorrectNewDatabase(const QString &path)
{
    // Uses no Updating window and no outer transaction; the last argument turns on the extra
    // alignment step.
    return runCorrections(path, false, FailureUndo::ThisStep, true);
}

void CorrectDatabase(const QString &path, bool showProgress, FailureUndo undo)
{
    RunCorrections(path, showProgress, undo);
}

} // namespace orvix::repair
