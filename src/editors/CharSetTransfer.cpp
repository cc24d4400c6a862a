/*
 * Carries character sets from the Characters table to a file and from a file into one set of the
 * table. To save, SaveSetItems lists the sets, and SaveCharacterSets takes the chosen items, reads
 * each set with ReadSetForSave and replaces the file last. To load, LoadSetItems lists a file's
 * blocks, and LoadCharacterSetInto reads the file again, finds the block by its set line and
 * updates existing rows. The two kinds of item are not interchangeable: one begins with a set
 * number, the other with the set line of the file.
 */
#include "CharSetTransfer.h"
#include "EntryRow.h"

#include "core/Database.h"
#include "core/Error.h"
#include "core/FileReplace.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

// Both readers for saving open this slot, so one must be finished with its rows before the other
// runs.
constexpr int CharactersSlot = 22;

const QString kNothingLoaded = u" Nothing was loaded."_s;

} // namespace

// A set without a row for character 32 is not listed. An empty list comes back both for no sets
// and for a failure; only `error` tells them apart, and it is left untouched on success.
QStringList SaveSetItems(QString *error)
{
    QStringList items;
    try {
        core::OpenTable(CharactersSlot, u"* from characters"_s, u"charnum=32"_s, u"charset"_s);
        core::Recordset &rs = core::SlotRecordset(CharactersSlot);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            items.append(rs.text(u"charset"_s) + u" - "_s + rs.text(u"charsetname"_s));
        rs.close();
    } catch (const core::OrvixError &e) {
        if (error)
            *error = e.message();
        return {};
    }
    return items;
}

// "12 - My-Set" gives 12. An item of the load list such as "SET0002 - My Set 2" gives nullopt,
// because its first part is no plain number.
std::optional<int> ItemSetNumber(const QString &item)
{
    bool ok = false;
    const int n = item.section(u'-', 0, 0).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// Database errors are not caught here; SaveCharacterSets calls this inside its own try block.
SavedSet ReadSetForSave(int set, const QString &fallbackName)
{
    SavedSet saved;
    saved.set = set;
    saved.name = fallbackName;
    // Set 0's font and block graphics belong to the program, not to the author.
    if (set != 0)
        core::OpenTable(CharactersSlot, u"* from characters"_s, u"charset=?"_s, u"charnum"_s, {set});
    else
        core::OpenTable(CharactersSlot, u"* from characters"_s, u"(charnum<=15 or charnum>=144) and charset=0"_s,
                        u"charnum"_s);
    core::Recordset &rs = core::SlotRecordset(CharactersSlot);
    // The rows come in character order, so the name is that of the lowest character number read.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (saved.characters.empty())
            saved.name = rs.text(u"charsetname"_s);
        saved.characters.push_back({rs.intValue(u"charnum"_s), rs.text(u"charvals"_s)});
    }
    rs.close();
    return saved;
}

// Every set is read and the whole text built before the file is opened, so one bad item or name
// refuses the save without touching the disk.
bool SaveCharacterSets(const QString &path, const QStringList &items, QString *error)
{
    std::vector<SavedSet> sets;
    try {
        for (const QString &item : items) {
            const auto n = ItemSetNumber(item);
            if (!n)
                throw core::OrvixError(u"\""_s + item + u"\" names no character set"_s);
            // The fallback name is everything after the first hyphen: "3 - A-B" gives "A-B".
            sets.push_back(ReadSetForSave(*n, item.section(u'-', 1).trimmed()));
        }
        const QByteArray bytes = CharSetFileBytes(sets);
        core::ReplacingFile file(path);
        // The order matters: commit runs only after the open succeeded and the write took every
        // byte.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw core::OrvixError(u"Cannot write "_s + path + u": "_s + file.errorString());
    } catch (const core::OrvixError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

std::optional<QStringList> LoadSetItems(const QString &path, QString *error)
{
    const auto contents = ReadCharSetFile(path, error);
    if (!contents)
        return std::nullopt;
    QStringList items;
    for (const CharSetBlock &block : contents->blocks)
        items.append(CharSetItem(block));
    return items;
}

bool ProgramOwnsCharacter(int charset, int charnum)
{
    // Both bounds are included: 32 and 143 of set 0 belong to the program, 144 does not, and in
    // other sets no character does.
    return charset == 0 && charnum >= 32 && charnum <= 143;
}

QString LoadedMessage(const QString &item, int targetSet)
{
    return item + u" Loaded into Character Set "_s + QString::number(targetSet);
}

// The checks run from the file to the block, its name, its values and last the target's rows, and
// nothing is written until all have passed. A block without character lines passes too, with
// rowsChanged 0.
LoadOutcome LoadCharacterSetInto(const QString &path, const QString &item, int targetSet)
{
    LoadOutcome outcome;
    // Returns a copy of `outcome` whose `ok` is still false, since only the last step sets it.
    auto refuse = [&outcome](const QString &message) {
        outcome.error = message;
        return outcome;
    };
    QString error;
    const auto contents = ReadCharSetFile(path, &error);
    if (!contents)
        return refuse(error + u"."_s + kNothingLoaded);
    const QString setLine = ItemSetLine(item);
    const CharSetBlock *block = nullptr;
    // Where two blocks share a set line, the first is loaded.
    for (const CharSetBlock &b : contents->blocks) {
        if (b.setLine == setLine) {
            block = &b;
            break;
        }
    }
    const QString fileName = QFileInfo(path).fileName();
    if (!block)
        return refuse(fileName + u" holds no set "_s + setLine + u"."_s + kNothingLoaded);
    if (targetSet == 0 && block->name != u"Default"_s)
        return refuse(u"This is not a valid saveset for Set 0"_s);
    // Named at its line, never by the column it would go to.
    if (const int longest = ColumnLength(u"Characters"_s, u"charsetname"_s);
        longest > 0 && block->name.size() > longest)
        return refuse(fileName + u", line "_s + QString::number(block->firstCharacterLine - 1) + u": the name of "_s
                      + setLine + u" holds "_s + QString::number(block->name.size())
                      + u" characters; a set's name holds at most "_s + QString::number(longest) + u"."_s
                      + kNothingLoaded);
    const auto characters = CheckCharacterLines(*block, contents->delimiter, fileName, &error);
    if (!characters)
        return refuse(error + u"."_s + kNothingLoaded);
    // The editor's own rule: what it may not change, no file changes either.
    for (size_t k = 0; k < characters->size(); ++k) {
        const int charnum = characters->at(k).charnum;
        if (ProgramOwnsCharacter(targetSet, charnum))
            return refuse(fileName + u", line "_s + QString::number(block->firstCharacterLine + int(k))
                          + u": character "_s + QString::number(charnum)
                          + u" is of the font and block graphics of Character Set 0 (32 to 143), which belong to "_s
                            u"the program: only the shades (0 to 15) and the user-defined graphics (144 up) can be "_s
                            u"loaded into it."_s
                          + kNothingLoaded);
    }

    try {
        core::Connection &db = core::AdventureConnection();
        // Gathered once, so that each character can be looked up without a query of its own. The
        // check is needed because an UPDATE that matches no row raises no error, and the character
        // would be lost silently.
        QSet<int> present;
        for (const auto &row : db.query(u"SELECT charnum FROM characters WHERE charset=?"_s, {targetSet}).rows)
            present.insert(row.at(0).toInt());
        for (const LoadedCharacter &c : *characters) {
            if (!present.contains(c.charnum))
                return refuse(u"Character "_s + QString::number(c.charnum) + u" of "_s + setLine
                              + u" is not in Character Set "_s + QString::number(targetSet) + u"."_s
                              + kNothingLoaded);
        }
        core::Connection::Transaction transaction(db);
        // Characters of the target set that the file does not list keep what they hold. If the
        // file lists a character twice, the later line wins.
        for (const LoadedCharacter &c : *characters) {
            outcome.rowsChanged += db.execute(
                u"UPDATE characters SET charsetname=?, charvals=? WHERE charset=? AND charnum=?"_s,
                {block->name, c.charvals(), targetSet, c.charnum});
        }
        transaction.commit();
    } catch (const core::OrvixError &e) {
        // Updates before the failure were already counted, but without the commit they do not
        // stand, so the count must not report them.
        outcome.rowsChanged = 0;
        return refuse(e.message() + kNothingLoaded);
    }
    outcome.ok = true;
    return outcome;
}

} // namespace orvix::editors
