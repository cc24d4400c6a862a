/*
 * Carries out Add, Add before, Delete, Edit and Load for the row the grid stands on.
 * RunEntryCommand picks the handler, which reads what it needs from the grid, puts the key into
 * the shared CoreState, mostly closes the database, and opens an editor by name from a registry.
 * Afterwards the view is brought back on the entry. New numbers come from the highest key in the
 * table or, for process entries and words, from counters kept in the window, which must be moved
 * on after renumbering or deleting.
 */
#include "EntryCommands.h"

#include "frmOrvIDEMain.h"
#include "core/Article.h"
#include "core/Connection.h"
#include "editors/AdventureSettings.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/FieldPictures.h"
#include "core/Palette.h"
#include "core/PromptService.h"
#include "core/Routines.h"
#include "core/gui/RecordsetTableModel.h"
#include "adventure/EntryNumbers.h"
#include "adventure/StoredText.h"
#include "adventure/SystemNumbers.h"
#include "adventure/TypeRanges.h"
#include "picture/ui/frmGraphics.h"

#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

const QString kCrLf = u"\r\n"_s;

// Asked for at each use, because commands close the database before an editor opens and query
// again after it.
core::Connection &db()
{
    return core::AdventureConnection();
}

// A value of the grid's current row; null when there is none.
QVariant currentValue(frmOrvIDEMain &window, const QString &field)
{
    const core::RecordsetPtr rs = window.gridModel()->recordset();
    const QModelIndex current = window.DataGrid1->currentIndex();
    if (!rs || !current.isValid() || current.row() >= rs->RecordCount())
        return {};
    // An unknown field gives null just as a missing row does, and a caller's toInt then yields 0.
    const int index = rs->fieldIndex(field);
    return index < 0 ? QVariant() : rs->valueAt(current.row(), index);
}

// Callers for whom 0 would be a real key ask this first, since currentValue followed by toInt
// cannot tell "no row" from number 0.
bool hasCurrentRow(frmOrvIDEMain &window)
{
    const core::RecordsetPtr rs = window.gridModel()->recordset();
    const QModelIndex current = window.DataGrid1->currentIndex();
    return rs && current.isValid() && current.row() < rs->RecordCount();
}

void refuse(const QString &text, const QString &title = u"Error"_s)
{
    core::prompts().message(text, title, core::PromptButtons::Ok, core::PromptIcon::Critical);
}

bool confirm(const QString &text)
{
    return core::prompts().message(text, QString(), core::PromptButtons::YesNo, core::PromptIcon::Question) ==
           core::PromptAnswer::Yes;
}

void runEditor(frmOrvIDEMain &window, const QString &name)
{
    // A name that is not registered gives an empty editor. The caller is not told that nothing
    // ran, so one that needs to know whether an entry was saved looks in the table.
    const EntryEditor editor = entryEditors().value(name);
    if (!editor) {
        core::ShowMessage(u"The editor "_s + name + u" is not available in this version of Orvix."_s);
        return;
    }
    editor(&window);
    // The keyboard goes back to the window the editor was opened from, also
    // where no window manager hands it back.
    window.activateWindow();
}

bool orvix()
{
    // This type raises the limit on numbers from 255 to 999 and is the one that may add flags.
    return core::coreState().AdventureType == u"Orvix"_s;
}

// Shows the process view of `esNum` and puts the grid on entry `canum`.
void showProcessEntry(frmOrvIDEMain &window, int esNum, int canum)
{
    // Processes from 3 up share one view, so process 7 is shown as view 3, and a negative number
    // as view 0.
    window.ShowView(6, esNum < 0 ? 0 : std::min(esNum, 3));
    const core::RecordsetPtr rs = window.gridModel()->recordset();
    if (!rs)
        return;
    const int key = rs->fieldIndex(u"canum"_s);
    const int es = rs->fieldIndex(u"estype"_s);
    for (int row = 0; row < rs->RecordCount(); ++row) {
        if (rs->valueAt(row, key).toInt() == canum) {
            window.standOnRow(row, 0);
            // The shared view holds several processes, so the number is taken from the entry
            // itself. If the entry is not found, the selection and CurrentESNum are not set here.
            core::coreState().CurrentESNum = rs->valueAt(row, es).toInt();
            return;
        }
    }
}

// ---- Add ------------------------------------------------------------------------

struct Limited
{
    // Table and key column, as NextKey takes them.
    const char16_t *table;
    const char16_t *key;
    // The plural noun for the refusal, as in "the maximum of 255 messages".
    const char16_t *what;
    // The name under which the editor is looked up in entryEditors().
    const char16_t *editor;
};

// `why`, when given, follows the refusal on a line of its own.
bool addWithinLimit(int n, const QString &what, const QString &why = {})
{
    // n is the number the new entry would get, so 255 itself is still allowed in the smaller types
    // and 256 is refused.
    const int max = orvix() ? 999 : 255;
    if (n <= max)
        return true;
    refuse(u"You have reached the maximum of "_s + QString::number(max) + u" "_s + what
           + (why.isEmpty() ? QString() : kCrLf + why));
    return false;
}

// Process entries are numbered in a 16-bit column: an add that would number
// an entry past it is refused as the other tables' adds are at their limits.
bool entryNumbersLeft(int next, int needed)
{
    // Starting at 100, three entries take 100, 101 and 102, so the last number used is next +
    // needed - 1.
    if (next + needed - 1 <= adventure::HighestEntryNumber)
        return true;
    refuse(u"You have reached the maximum of "_s + QString::number(adventure::HighestEntryNumber)
           + u" process entries"_s);
    return false;
}

bool addLocation(frmOrvIDEMain &window)
{
    core::CoreState &cs = core::coreState();
    // The row left behind is noted while the grid can still be read; mnufileAddEntry_Click hands
    // it to LastTable along with the new number.
    cs.CurrentCaNum = currentValue(window, u"locnum"_s).toInt();
    int n = NextKey(u"Locations"_s, u"locnum"_s, u"locnum>=0"_s);
    if (adventure::IsPlaceCode(n))
        n = adventure::LocHere + 1; // the places' numbers are never locations
    // In the types whose locations end below the places' numbers, the
    // refusal says why the last location is 251.
    const int last = adventure::HighestLocation(cs.AdventureType);
    const QString why = last >= adventure::LocNotCreated
                            ? QString()
                            : u"No more locations can be added: "_s + adventure::PlaceNumbersReason() + u", so "_s
                                  + QString::number(last) + u" is the last location "_s
                                  + core::WithArticle(cs.AdventureType) + u" adventure can have."_s;
    if (!addWithinLimit(n, u"locations"_s, why))
        return false;
    // The editor takes the new number from CurrentRecord, so it must be set before runEditor.
    cs.CurrentRecord = n;
    core::CloseDatabase();
    runEditor(window, u"frmOrvLocation"_s);
    // A new location gets its picture, drawn in the adventure's colours.
    if (db().scalar(u"SELECT count(*) FROM Locations WHERE locnum=?"_s, {n}).toInt() > 0 &&
        db().hasTable(u"Pictures"_s) &&
        db().scalar(u"SELECT count(*) FROM Pictures WHERE locnum=?"_s, {n}).toInt() == 0) {
        // Reached only if the location now exists and has no picture, so a cancelled editor adds
        // none and an existing one is not doubled. Without an Adventure row both colours start as
        // 0.
        const core::QueryResult adv = db().query(u"SELECT backcolor, textcolor FROM Adventure LIMIT 1"_s);
        const unsigned back = adv.rows.empty() ? 0u : adv.rows.front().at(0).toUInt();
        const unsigned text = adv.rows.empty() ? 0u : adv.rows.front().at(1).toUInt();
        db().execute(u"INSERT INTO Pictures (locnum, locpaper, locink, loctype, drawstring, picname, roompicnum) "
                     "VALUES (?,?,?,?,?,?,?)"_s,
                     {n, core::ColorIndex(back, 0), core::ColorIndex(text, 1), u"Subroutine"_s, u"END"_s, QString(),
                      -1});
    }
    return true;
}

// Shared by the tables whose next number is simply the highest plus one. False means that the
// limit refused the add; a cancelled editor still gives true, and the view is brought back.
bool addNumbered(frmOrvIDEMain &window, const Limited &l)
{
    core::CoreState &cs = core::coreState();
    const QString key = QString::fromUtf16(l.key);
    // The highest key + 1: a gap in the numbers must not hand out a key in use.
    const int n = NextKey(QString::fromUtf16(l.table), key, key + u">=0"_s);
    if (!addWithinLimit(n, QString::fromUtf16(l.what)))
        return false;
    cs.CurrentCaNum = currentValue(window, key).toInt();
    cs.CurrentRecord = n;
    core::CloseDatabase();
    runEditor(window, QString::fromUtf16(l.editor));
    return true;
}

bool addFlags()
{
    const core::CoreState &cs = core::coreState();
    if (!orvix()) {
        refuse(u"Extended flags cannot be used in "_s + core::WithArticle(cs.AdventureType) + u" type Adventure"_s);
        return false;
    }
    // The engine's own flags from 1000 up are not the author's.
    const int h = NextKey(u"Flags"_s, u"flgnum"_s, u"flgnum>=0 and flgnum<1000"_s) - 1;
    // h is the highest flag in use, or -1 when there is none. With h at 974 the block 975 to 999
    // just fits; at 975 it is refused whole, although 24 numbers are left.
    if (h + 25 > 999) {
        refuse(u"There are over 999 flags."_s + kCrLf + u"No more flags can be added."_s);
        return false;
    }
    if (!confirm(u"Confirm add of flags "_s + QString::number(h + 1) + u" to "_s + QString::number(h + 25)))
        return false;
    // The 25 flags go in as one transaction. Their flgmod of 2 keeps them open to Edit, which
    // refuses a flag whose flgmod is 0.
    core::Connection::Transaction t(db());
    for (int i = 1; i <= 25; ++i)
        db().execute(u"INSERT INTO Flags (flgnum, flgtype, flguse, flgmod, flgdesc) VALUES (?,?,?,?,?)"_s,
                     {h + i, u"User"_s, u"Unknown"_s, 2, QString()});
    t.commit();
    return true;
}

bool addCharacterSet()
{
    // Sets are counted by their character 32, which each set added here gets. Without any, m is -1
    // and the new set would be 0.
    const QVariant highest = db().scalar(u"SELECT max(charset) FROM Characters WHERE charnum=32"_s);
    const int m = highest.isNull() ? -1 : highest.toInt();
    // The next set's keys (set times 1000 and the code) would not fit their 16-bit column.
    if (m >= adventure::HighestCharacterSet) {
        refuse(u"There is a limit of "_s + QString::number(adventure::HighestCharacterSet) + u" character sets"_s);
        return false;
    }
    const int s = m + 1;
    QString name;
    // A blank, overlong or refused name asks again; Cancel is the way out, and nothing has been
    // written by then.
    for (;;) {
        const std::optional<QString> answer =
            core::prompts().input(u"Enter a name for your Set:"_s, u"Set Name"_s, u"My Set "_s + QString::number(s));
        if (!answer)
            return false; // Cancel ends the command
        if (answer->isEmpty() || answer->size() > 20) {
            refuse(u"Set name cannot be blank or more than 20 characters"_s);
            continue;
        }
        // A pasted line break, TAB, other control character or the letter Œ
        // is refused here, as a file's reader would refuse it.
        if (const QString problem = adventure::CharSetNameProblem(*answer); !problem.isEmpty()) {
            refuse(u"Set Name: "_s + problem + u'.');
            continue;
        }
        name = *answer;
        break;
    }
    // The new set starts as a copy of set 0's characters 32 to 127. A code missing there is
    // inserted with an empty value.
    QHash<int, QString> font;
    for (const auto &row :
         db().query(u"SELECT charnum, charvals FROM Characters WHERE charset=0 AND charnum>=32 AND charnum<=127"_s)
             .rows)
        font.insert(row.at(0).toInt(), row.at(1).toString());
    // Padded to four digits: set 3 becomes "SET 0003".
    const QString setName = u"SET "_s + QStringLiteral("%1").arg(s, 4, 10, QChar(u'0'));
    // All 96 characters go in together. Character 65 of set 3 gets the key 3 * 1000 + 65 = 3065.
    core::Connection::Transaction t(db());
    for (int c = 32; c <= 127; ++c)
        db().execute(u"INSERT INTO Characters (charkey, charnum, charset, charsetnum, charsetname, charvals) "
                     "VALUES (?,?,?,?,?,?)"_s,
                     {qint64(s) * 1000 + c, c, s, setName, name, font.value(c)});
    t.commit();
    core::ShowMessage(u"Character Set "_s + QString::number(s) + u" added."_s);
    return true;
}

void mnufileAddEntry_Click(frmOrvIDEMain &window)
{
    core::CoreState &cs = core::coreState();
    // Add before sets this shared flag and does not clear it, so a plain Add must do so before its
    // editor opens.
    entryState().blnAddBefore = false;
    // Becomes false when an add was refused or cancelled before writing, and then the grid is left
    // as it stands.
    bool shown = true;
    // The tables here are those TableHasAdd names: no other is offered Add.
    switch (cs.CurrentSet) {
    case 1: shown = addLocation(window); break;
    case 2: shown = addNumbered(window, {u"Messages", u"msgnum", u"messages", u"frmBothMessages"}); break;
    case 4: shown = addNumbered(window, {u"Objects", u"objnum", u"objects", u"frmOrvObjects"}); break;
    case 7:
        shown = addNumbered(window, {u"SystemMessages", u"smsgnum", u"system messages", u"frmBothMessages"});
        break;
    case 6:
        if (!entryNumbersLeft(window.NextCaNum, 1))
            return;
        cs.CurrentRecord = window.NextCaNum;
        // The new entry is proposed for the process of the current row, which in the shared view
        // may differ from CurrentESNum.
        if (hasCurrentRow(window)) {
            cs.CurrentCaNum = currentValue(window, u"canum"_s).toInt();
            cs.CurrentESNum = currentValue(window, u"estype"_s).toInt();
        } else {
            cs.CurrentCaNum = 0;
            // An empty "Process 3 and above" view starts a table of its own
            // (the editor asks before creating it): process 2 there would
            // leave no way to add the first table above the engine's.
            cs.CurrentESNum = cs.CurrentESNum >= 3 ? cs.CurrentESNum : 2;
        }
        core::CloseDatabase();
        runEditor(window, u"frmOrvCondAct"_s);
        break;
    case 8:
        cs.CurrentRecord = window.NextVocIndex;
        cs.CurrentCaNum = currentValue(window, u"vocindex"_s).toInt();
        core::CloseDatabase();
        runEditor(window, u"frmOrvVocabulary"_s);
        break;
    case 9: shown = addFlags(); break;
    case 33: shown = addCharacterSet(); break;
    case 34:
        cs.CurrentRecord = NextKey(u"Pictures"_s, u"locnum"_s, u"locnum>=0"_s);
        cs.CurrentCaNum = currentValue(window, u"locnum"_s).toInt();
        core::CloseDatabase();
        runEditor(window, u"frmGraphics"_s);
        break;
    default: return;
    }
    if (shown)
        window.LastTable(1, cs.CurrentRecord, cs.CurrentCaNum);
}

void mnuFileAddEntryBefore_Click(frmOrvIDEMain &window)
{
    core::CoreState &cs = core::coreState();
    if (!hasCurrentRow(window) || cs.CurrentSet != 6)
        return;
    EntryState &es = entryState();
    es.blnAddBefore = true;
    // Noted now, because this number is needed after the editor to find the entries that have to
    // move.
    es.intSaveCaNum = currentValue(window, u"canum"_s).toInt();
    // The new entry and those it goes before take new numbers.
    if (!entryNumbersLeft(window.NextCaNum, 1 + EntriesFrom(es.intSaveCaNum)))
        return;
    // The new entry first takes the next free number, which sorts it last; moving the others past
    // it puts it in front. With 10, 11, 12 and a next number of 40, adding before 11 saves 40 and
    // turns 11 and 12 into 41 and 42, so the order is 10, 40, 41, 42.
    cs.CurrentRecord = window.NextCaNum;
    cs.CurrentESNum = currentValue(window, u"estype"_s).toInt();
    core::CloseDatabase();
    runEditor(window, u"frmOrvCondAct"_s);
    // If nothing was saved, the grid goes back to the entry it stood on, under its old number.
    int show = es.intSaveCaNum;
    const bool saved =
        db().scalar(u"SELECT count(*) FROM ProcessTables WHERE canum=?"_s, {cs.CurrentRecord}).toInt() > 0;
    if (saved) {
        // The counter must be past the new entry whether or not the editor moved it on; otherwise
        // the first entry moved would get the new entry's number.
        int next = std::max(window.NextCaNum, cs.CurrentRecord + 1);
        show = RenumberAfterAddBefore(es.intSaveCaNum, cs.CurrentRecord, next);
        window.NextCaNum = next;
    }
    showProcessEntry(window, cs.CurrentESNum, show);
}

// ---- Delete ---------------------------------------------------------------------

void deleteProcessEntry(frmOrvIDEMain &window)
{
    core::CoreState &cs = core::coreState();
    const core::RecordsetPtr rs = window.gridModel()->recordset();
    if (!hasCurrentRow(window))
        return;
    const int canum = currentValue(window, u"canum"_s).toInt();
    if (!confirm(u"Are you sure you want to delete "_s + QString::number(canum) + u" "_s +
                 currentValue(window, u"w1"_s).toString() + u" "_s + currentValue(window, u"w2"_s).toString() +
                 u" "_s + currentValue(window, u"condacts"_s).toString()))
        return;
    // The first entry of the view with that number, as the grid lists it.
    const int key = rs->fieldIndex(u"canum"_s);
    for (int row = 0; row < rs->RecordCount(); ++row) {
        if (rs->valueAt(row, key).toInt() != canum)
            continue;
        // Deleting by row id takes away exactly this row, even if another one carries the same
        // number.
        rs->moveTo(row);
        db().execute(u"DELETE FROM ProcessTables WHERE rowid=?"_s, {rs->rowId()});
        break;
    }
    window.ShowView(6, std::min(cs.CurrentESNum, 3));
    const core::RecordsetPtr shown = window.gridModel()->recordset();
    // When the view comes back without a current cell, the last row is chosen, so that the next
    // command has a row to work on.
    if (shown && shown->RecordCount() > 0 && !window.DataGrid1->currentIndex().isValid()) {
        window.standOnRow(shown->RecordCount() - 1, 0);
    }
}

void deleteWordEntry(frmOrvIDEMain &window)
{
    if (!hasCurrentRow(window))
        return;
    // Everything is read before DeleteWord runs, as the row is gone afterwards.
    const QString word = currentValue(window, u"word"_s).toString();
    const int type = currentValue(window, u"voctypen"_s).toInt();
    const int number = currentValue(window, u"vocnum"_s).toInt();
    const int vocIndex = currentValue(window, u"vocindex"_s).toInt();
    if (type == 7) {
        refuse(u"Sorry, but you cannot delete word "_s + word);
        return;
    }
    if (!confirm(u"Are you sure you want to delete word "_s + word + u"?"_s))
        return;
    // Synonyms share number and type but have another index. With two words under number 20 and
    // one type, deleting the first counts 1 and gives no warning.
    const int synonyms =
        db().scalar(u"SELECT count(*) FROM Vocabulary WHERE vocnum=? AND voctypen=? AND vocindex<>?"_s,
                    {number, type, vocIndex})
            .toInt();
    // This comes after the user's yes and offers just OK, so it announces what follows and cannot
    // stop it.
    if (synonyms == 0)
        core::prompts().message(u"There are no more records with this word number. "_s + kCrLf +
                                    u"Deleting all entries in the Event & Status Tables with that "_s +
                                    u"word in it."_s + kCrLf + u"Setting to _ any Object Words of "_s + word +
                                    u"."_s + u" Deleting any movements using this word."_s,
                                QString(), core::PromptButtons::Ok, core::PromptIcon::Critical);
    const WordDeletion done = DeleteWord(vocIndex);
    // Both counters are taken over, because the next Add numbers its word or process entry from
    // them.
    window.NextVocIndex = done.nextVocIndex;
    window.NextCaNum = done.nextCaNum;
    if (!done.summary.isEmpty())
        core::prompts().message(done.summary, QString(), core::PromptButtons::Ok, core::PromptIcon::Information);
    window.LastTable(0, 0, 0);
}

// ---- Edit and Load --------------------------------------------------------------

void storeOrClearPictures()
{
    core::CoreState &cs = core::coreState();
    core::Recordset &adv = core::OpenAdventureRow();
    if (adv.RecordCount() == 0)
        return;
    // Takes the settings just edited into the shared state. The caller compares UseCharSets before
    // and after this call, so this is where a change becomes visible to it.
    cs.UseGraphics = adv.boolValue(u"graphics"_s);
    cs.UseCharSets = adv.boolValue(u"charsets"_s);
    // The pictures go into or out of the database as the settings say, all
    // in one transaction.
    core::Connection::Transaction t(db());
    // Failures are gathered and shown after the commit, so a picture that fails does not undo
    // those that were stored.
    const QStringList failures = editors::ApplyPictureStorage();
    t.commit();
    if (!failures.isEmpty())
        refuse(u"Some pictures could not be stored:"_s + kCrLf + failures.join(kCrLf));
}

void mnuFileEditEntry_Click(frmOrvIDEMain &window)
{
    core::CoreState &cs = core::coreState();
    if (cs.CurrentSet == 34) {
        // This is the window's own method of the same name, not a call of this function.
        window.mnuFileEditEntry_Click(); // the picture editor
        return;
    }
    struct Editable
    {
        // The view this row applies to, compared with CurrentSet; key is the column whose value
        // goes into CurrentRecord, and editor the name to open.
        int set;
        const char16_t *key;
        const char16_t *editor;
    };
    // A view that is neither listed here nor handled on its own falls through to the refusal at
    // the end.
    static const Editable editables[] = {
        {1, u"locnum", u"frmOrvLocation"},  {2, u"msgnum", u"frmBothMessages"}, {4, u"objnum", u"frmOrvObjects"},
        {7, u"smsgnum", u"frmBothMessages"}, {9, u"flgnum", u"frmFlags"},       {15, u"pmsgnum", u"frmBothMessages"},
        {6, u"canum", u"frmOrvCondAct"},
    };
    if (cs.CurrentSet == 8) {
        refuse(u"Vocabulary cannot be edited"_s);
        return;
    }
    if (cs.CurrentSet == 5) {
        // Kept from before the edit, because storeOrClearPictures overwrites the shared value.
        const bool charSets = cs.UseCharSets;
        core::CloseDatabase();
        runEditor(window, u"frmOrvAdvSettings"_s);
        storeOrClearPictures();
        if (cs.UseCharSets != charSets) {
            core::ShowMessage(u"Changing Character Sets requires exiting program"_s);
            window.mnuFileExit_Click();
            return;
        }
        window.LoadTreeView();
        window.LastTable(1, cs.CurrentRecord, 0);
        return;
    }
    for (const Editable &e : editables) {
        if (e.set != cs.CurrentSet)
            continue;
        if (!hasCurrentRow(window))
            return;
        if (e.set == 9 && currentValue(window, u"flgmod"_s).toInt() == 0) {
            refuse(u"That Flag cannot be edited"_s, u"Flag Information"_s);
            return;
        }
        // Descriptions 0 to 2 are fixed; the first one that can be edited is 3.
        if (e.set == 15 && currentValue(window, u"pmsgnum"_s).toInt() < 3) {
            refuse(u"That Process table Description cannot be edited"_s, u"Process Description Information"_s);
            return;
        }
        cs.CurrentRecord = currentValue(window, QString::fromUtf16(e.key)).toInt();
        // Read from the row while it is still shown, since the database is closed next.
        if (e.set == 6)
            cs.CurrentESNum = currentValue(window, u"estype"_s).toInt();
        core::CloseDatabase();
        runEditor(window, QString::fromUtf16(e.editor));
        if (e.set == 6) {
            showProcessEntry(window, cs.CurrentESNum, cs.CurrentRecord);
            return;
        }
        window.LastTable(1, cs.CurrentRecord, 0);
        return;
    }
    // Reached only for views without an editor; the table's name is looked up just for the
    // message.
    const QString table =
        db().scalar(u"SELECT tablename FROM tables WHERE tablenum=? LIMIT 1"_s, {cs.CurrentSet}).toString();
    refuse(table + u" cannot be edited"_s);
    window.LastTable(1, cs.CurrentRecord, 0);
}

void mnuFileLoadEntry_Click(frmOrvIDEMain &window)
{
    core::CoreState &cs = core::coreState();
    // Load is carried out here for pictures alone; on any other view it ends without a message.
    if (cs.CurrentSet != 34 || !hasCurrentRow(window))
        return;
    cs.CurrentRecord = currentValue(window, u"locnum"_s).toInt();
    if (!confirm(u"Confirm Load into Picture(s)"_s))
        return;
    entryState().SourceMode = u"LoadGraphic"_s;
    runEditor(window, u"frmSrcImport"_s);
    window.LastTable(1, cs.CurrentRecord, 0);
}

} // namespace

EntryState &entryState()
{
    // One state for the whole program, which keeps its values from one command to the next, so a
    // command must set the fields it relies on.
    static EntryState state;
    return state;
}

QHash<QString, EntryEditor> &entryEditors()
{
    // The editors built so far; the others are registered as they come.
    static QHash<QString, EntryEditor> editors = {
        {u"frmGraphics"_s,
         [](QWidget *parent) {
             // CurrentRecord is read at the moment the editor opens, so commands set it
             // beforehand.
             picture::frmGraphics editor(core::coreState().CurrentRecord, parent);
             editor.exec();
         }},
    };
    // Returned by reference, so that further editors can be added to the same registry.
    return editors;
}

int NextKey(const QString &table, const QString &keyField, const QString &where)
{
    // The condition is put into the statement as it stands, so it must be program text and not
    // user input.
    const QVariant highest = db().scalar(u"SELECT max("_s + core::QuoteIdentifier(keyField) + u") FROM "_s +
                                         core::QuoteIdentifier(table) +
                                         (where.isEmpty() ? QString() : u" WHERE "_s + where));
    // An empty table gives null and so number 0. Keys 0, 1 and 5 give 6; the gap is not filled.
    return highest.isNull() ? 0 : highest.toInt() + 1;
}

namespace {

// The entries of the group of `savedCaNum` (its process and words) from it on.
core::QueryResult entriesFrom(int savedCaNum)
{
    // The inner select finds the process and word pair of the saved entry, and the join keeps
    // entries that share them from that number up. An unknown number gives no rows. Within the
    // group the order is by canum, so the saved entry comes first.
    return db().query(u"SELECT p.rowid, p.canum FROM ProcessTables p JOIN (SELECT estype, w1num, w2num "
                      "FROM ProcessTables WHERE canum=? LIMIT 1) s ON p.estype=s.estype AND p.w1num=s.w1num "
                      "AND p.w2num=s.w2num WHERE p.canum>=? ORDER BY p.estype, p.w1num, p.w2num, p.canum"_s,
                      {savedCaNum, savedCaNum});
}

} // namespace

int EntriesFrom(int savedCaNum)
{
    // The saved entry itself is counted, as it has to move too.
    return int(entriesFrom(savedCaNum).rows.size());
}

// Moves the group's entries from savedCaNum on behind newEntry and returns the number that the
// first of them now has. nextCaNum is advanced by one per entry moved; with an empty group it
// stays as it was and the result is 0.
int RenumberAfterAddBefore(int savedCaNum, int newEntry, int &nextCaNum)
{
    core::Connection &c = db();
    const core::QueryResult group = entriesFrom(savedCaNum);
    if (group.rows.empty())
        return 0;
    int first = 0;
    bool firstSet = false;
    core::Connection::Transaction t(c);
    for (const auto &row : group.rows) {
        int number = row.at(1).toInt();
        // The new entry may be in the group, if it was saved with the same words, and has to keep
        // its number so that the others end up after it.
        if (number != newEntry) {
            number = nextCaNum++;
            c.execute(u"UPDATE ProcessTables SET canum=? WHERE rowid=?"_s, {number, row.at(0)});
        }
        // The rows come in ascending order, so the first one is the entry the new one was placed
        // before.
        if (!firstSet) {
            first = number;
            firstSet = true;
        }
    }
    t.commit();
    return first;
}

// True means that the name belongs to this group, even if nothing was done, as for Delete outside
// views 6 and 8. Edit in the Characters view must go to RunCharacterCommand first, because here it
// would be refused.
bool RunEntryCommand(frmOrvIDEMain &window, const QString &name)
{
    const core::CoreState &cs = core::coreState();
    if (name == u"mnufileAddEntry"_s)
        mnufileAddEntry_Click(window);
    else if (name == u"mnuFileAddEntryBefore"_s)
        mnuFileAddEntryBefore_Click(window);
    else if (name == u"mnuFileDeleteEntry"_s) {
        if (cs.CurrentSet == 6)
            deleteProcessEntry(window);
        else if (cs.CurrentSet == 8)
            deleteWordEntry(window);
    } else if (name == u"mnuFileEditEntry"_s)
        mnuFileEditEntry_Click(window);
    else if (name == u"mnuFileLoadEntry"_s)
        mnuFileLoadEntry_Click(window);
    else
        return false;
    return true;
}

} // namespace orvix::ide
