/*
 * Builds an adventure database from a definitions file and then damages it on request. Builder
 * reads the whole file into lines, turns its layout sections into tables, and fills them from the
 * file's row sections and from fixed values, all in one transaction on a connection of its own.
 * The damages run instead through the shared adventure connection, so the built file must be
 * opened there before ApplyDamage is called.
 */
#include "RepairFixture.h"

#include "core/AdoTypes.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/LineReader.h"
#include "core/Routines.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::test {

namespace {

// One table as its layout section describes it. `lines` keeps the raw field lines for the
// dictionary rows and `columns` the parsed form, both in file order, which is the order insert()
// expects its values in.
struct Layout
{
    QString table;
    int number = 0;
    QStringList lines;
    std::vector<ColumnDef> columns;
};

// Keyed by what stands between "::ORV" and "DB" in a layout header: "::ORVSYSMESSDB" holds
// SYSMESS, which gives SystemMessages, number 7. A word not listed yields an empty name and number
// 0, so a new layout section needs its entry here.
const QHash<QString, std::pair<QString, int>> &tablesOfWords()
{
    static const QHash<QString, std::pair<QString, int>> words{
        {u"TABLES"_s, {u"Tables"_s, 12}},         {u"LOCATIONS"_s, {u"Locations"_s, 1}},
        {u"MESSAGES"_s, {u"Messages"_s, 2}},      {u"SOUNDS"_s, {u"Sounds"_s, 3}},
        {u"OBJECT"_s, {u"Objects"_s, 4}},         {u"ADVENTURE"_s, {u"Adventure"_s, 5}},
        {u"PROCESSTABLES"_s, {u"ProcessTables"_s, 6}}, {u"SYSMESS"_s, {u"SystemMessages"_s, 7}},
        {u"VOCABULARY"_s, {u"Vocabulary"_s, 8}},  {u"FLAGS"_s, {u"Flags"_s, 9}},
        {u"CONDACT"_s, {u"CondActs"_s, 10}},      {u"DATABASE"_s, {u"DataBases"_s, 11}},
        {u"PACKAGE"_s, {u"Package"_s, 14}},       {u"PROCDESC"_s, {u"ProcDesc"_s, 15}},
        {u"HEADER"_s, {u"Header"_s, 17}},         {u"SYSTEM"_s, {u"System"_s, 30}},
        {u"CODES"_s, {u"Codes"_s, 31}},           {u"COMMANDS"_s, {u"Commands"_s, 32}},
        {u"CHARACTERS"_s, {u"Characters"_s, 33}}, {u"PICTURES"_s, {u"Pictures"_s, 34}},
        {u"TEMPLATES"_s, {u"Templates"_s, 35}},
    };
    return words;
}

class Builder
{
public:
    // Reads the file once; the layouts are ready when the constructor returns, and build() depends
    // on them. A file that can't be opened raises OrvixError with the stream's message.
    Builder(const QString &definitionsPath) : m_definitions(definitionsPath)
    {
        QString error;
        auto stream = TextLineStream::open(definitionsPath, &error);
        if (!stream)
            throw OrvixError(error);
        while (!stream->atEnd())
            m_lines << stream->readLine();
        readLayouts();
    }

    void build(const QString &path, const FixtureSize &size)
    {
        // An earlier file at this path is removed first, so that the fixture doesn't start from
        // old contents.
        QFile::remove(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        if (!m_db.create(path, DerivedPassword(path), &error))
            throw OrvixError(error);
        Connection::Transaction tx(m_db);
        int key = 0;
        // All tables are created before the first row goes in, because the dictionary rows of
        // every layout go into Tables, wherever that layout stands in the file.
        for (const Layout &l : m_layouts)
            m_db.createTable(l.table, l.columns);
        for (const Layout &l : m_layouts) {
            // The key runs on across the tables, starting at 1, so each dictionary row has its
            // own.
            for (const QString &line : l.lines)
                addDictionaryRow(++key, l, line);
        }
        loadDefinitionRows();
        addAdventure(path, size);
        // Must follow loadDefinitionRows(), since the gaps are found among the flags already
        // stored.
        fillFlagGaps();
        tx.commit();
        m_db.close();
    }

private:
    void readLayouts()
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const QString &line = m_lines[i];
            // Both ends are tested because row sections share the prefix: "::ORVFLAGS" has no "DB"
            // at its end and is left to section().
            if (!line.startsWith(u"::ORV"_s) || !line.endsWith(u"DB"_s))
                continue;
            Layout l;
            // The 7 taken off the length is the 5 characters of "::ORV" plus the 2 of "DB".
            const auto table = tablesOfWords().value(line.mid(5, line.size() - 7));
            l.table = table.first;
            l.number = table.second;
            // Moves the outer loop's index too, leaving it on "::END", so the search for the next
            // header goes on after this section.
            for (++i; m_lines[i] != u"::END"_s; ++i) {
                const QString &f = m_lines[i];
                l.lines << f;
                // The first three parts of a field line are name, type and size:
                // "locnum|adsmallint|0" declares a small integer column locnum. The later parts
                // matter only to the dictionary row.
                l.columns.push_back({GetField(0, u"|"_s, f),
                                     {adoTypeFromName(GetField(1, u"|"_s, f)), GetField(2, u"|"_s, f).toInt()}});
            }
            m_layouts.push_back(l);
        }
    }

    // Ignores case, so callers need not match the spelling in tablesOfWords(). The reference
    // points into m_layouts, which doesn't change after construction.
    const Layout &layout(const QString &table) const
    {
        for (const Layout &l : m_layouts) {
            if (l.table.compare(table, Qt::CaseInsensitive) == 0)
                return l;
        }
        throw OrvixError(u"The definitions file has no layout for "_s + table);
    }

    // Matches values to columns by position alone, so callers must follow the field order of the
    // definitions file and give no more values than there are columns. Giving fewer is allowed:
    // the remaining columns are left out of the statement. Texts cut from the file are converted
    // to the column's type here.
    void insert(const QString &table, const QVariantList &values)
    {
        const Layout &l = layout(table);
        QStringList names, marks;
        QVariantList stored;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const ColumnDef &c = l.columns[size_t(i)];
            names << QuoteIdentifier(c.name);
            marks << u"?"_s;
            stored << coerceForColumn(values[i], c.type, c.name);
        }
        m_db.execute(u"INSERT INTO "_s + QuoteIdentifier(l.table) + u" ("_s + names.join(u", "_s) + u") VALUES ("_s
                         + marks.join(u", "_s) + u')',
                     stored);
    }

    // Writes 25 values: the key, the table's number and name, then parts 0 to 21 of the field
    // line, beginning with the field's name, type and size.
    void addDictionaryRow(int key, const Layout &l, const QString &line)
    {
        QVariantList row{key, l.number, l.table};
        for (int f = 0; f <= 21; ++f)
            row << GetField(f, u"|"_s, line);
        insert(u"Tables"_s, row);
    }

    // The lines of a row section, up to its "::END".
    QStringList section(const QString &header) const
    {
        // Compares whole lines, so "::ORVCONDACT" finds the row section and not the layout header
        // "::ORVCONDACTDB".
        const qsizetype at = m_lines.indexOf(header);
        if (at < 0)
            throw OrvixError(u"The definitions file has no section "_s + header);
        QStringList lines;
        for (qsizetype i = at + 1; m_lines[i] != u"::END"_s; ++i)
            lines << m_lines[i];
        return lines;
    }

    static QVariantList fields(const QString &line, int count)
    {
        QVariantList v;
        for (int i = 0; i < count; ++i)
            v << GetField(i, u"|"_s, line);
        return v;
    }

    void loadDefinitionRows()
    {
        const QStringList flags = section(u"::ORVFLAGS"_s);
        // A flag takes three lines. "x/28", "A|B|C|D" and "text" become the row 28, A, B, C, text,
        // D: the third line goes in before the last part of the second. An incomplete group at the
        // end is skipped.
        for (qsizetype i = 0; i + 2 < flags.size(); i += 3)
            insert(u"Flags"_s, QVariantList{GetField(1, u"/"_s, flags[i])} + fields(flags[i + 1], 4).mid(0, 3)
                                   + QVariantList{flags[i + 2], GetField(3, u"|"_s, flags[i + 1])});
        for (const QString &line : section(u"::ORVCONDACT"_s))
            insert(u"CondActs"_s, fields(line, 15));
        const QStringList catalogue = section(u"::ORVDATABASE"_s);
        for (qsizetype i = 0; i + 1 < catalogue.size(); i += 2) {
            const QVariantList f = fields(catalogue[i + 1], 8);
            // A catalogue entry takes two lines, the number standing after the slash in the first.
            // The table's columns come in another order than the parts of the second line, hence
            // the shuffled indexes.
            insert(u"DataBases"_s, {GetField(1, u"/"_s, catalogue[i]), f[0], f[1], f[4], f[5], f[2], f[6], f[3], f[7]});
        }
        for (const QString &line : section(u"::ORVCODES"_s))
            insert(u"Codes"_s, fields(line, 8));
        for (const QString &line : section(u"::ORVCOMMANDS"_s))
            insert(u"Commands"_s, fields(line, 19));
    }

    // Fills the tables the definitions file has no rows for. The counts in `size` set how many
    // locations, messages and objects there are, numbered from 0; a count of 0 leaves that table
    // empty.
    void addAdventure(const QString &path, const FixtureSize &size)
    {
        for (int n = 0; n < size.locations; ++n)
            insert(u"Locations"_s, {n, 0, u""_s, u""_s, u""_s, u""_s, u"Place "_s + QString::number(n),
                                    u"You are at place "_s + QString::number(n) + u". Paths lead on."_s, 1, u" "_s});
        for (int n = 0; n < size.messages; ++n)
            insert(u"Messages"_s, {n, u"Message number "_s + QString::number(n) + u'.'});
        for (int n = 0; n < size.objects; ++n)
            insert(u"Objects"_s, {n, u"A thing called "_s + QString::number(n) + u'.', u"THING"_s, 10, u""_s, 255,
                                  u"Not created."_s, 252, 1, 0, u""_s});
        insert(u"Adventure"_s,
               {0, u"Test"_s, QFileInfo(path).completeBaseName(), u"Author"_s, QDateTime::currentDateTime(), u"1.0"_s,
                0, 4, 10, 8, 8, 0, 15132390, u""_s, u""_s, 0, 0, 0, 100, 64, 0, u""_s, 70, false, u"A test."_s,
                u""_s, u" "_s, u"ORV"_s, true, true, true, 1, 1, false, false, u" "_s, u" "_s, u"objnum"_s,
                u"voctypen, vocnum, word"_s, u"tablenum, fieldname"_s, u"canum"_s, u"conum"_s, u"New"_s});
        insert(u"ProcessTables"_s, {0, 0, u"*"_s, u"*"_s, 1, 1, 1, u"DESC"_s, u"263"_s});
        // The two condact texts must say the same, word for number: GET is 201 and DONE 265. The 3
        // before them counts their parts, and 20 and 10 are the numbers GET and THING have in the
        // Vocabulary rows below.
        insert(u"ProcessTables"_s, {1, 1, u"GET"_s, u"THING"_s, 20, 10, 3, u"GET 0 DONE"_s, u"201 0 265"_s});
        insert(u"ProcessTables"_s, {2, 1, u"SET"_s, u"*"_s, 21, 1, 5, u"SET 100 PLUS 5 260"_s, u"224 100 226 5 260"_s});
        for (int n = 0; n < 20; ++n)
            insert(u"SystemMessages"_s, {n, u"System message "_s + QString::number(n) + u'.'});
        insert(u"Vocabulary"_s, {0, 1, u"*"_s, u"RESERVED"_s, 7});
        insert(u"Vocabulary"_s, {1, 20, u"GET"_s, u"Verb"_s, 0});
        insert(u"Vocabulary"_s, {2, 10, u"THING"_s, u"Noun"_s, 2});
        insert(u"ProcDesc"_s, {0, u"Response table"_s});
        insert(u"ProcDesc"_s, {1, u"First process"_s});
        // The recorded date has to equal the file's own, because a difference makes the
        // realignment with the definitions file due.
        const QDateTime modified = QFileInfo(m_definitions).lastModified();
        insert(u"System"_s, {0, dateToStorage(modified), u"4.0.0"_s, u""_s, u""_s, false});
        insert(u"Characters"_s, {65, 0, u"SET 0000"_s, 65, u"Standard"_s, u"0 60 66 66 126 66 66 0"_s});
        insert(u"Pictures"_s, {0, u"Subroutine"_s, 7, 0, u"END"_s, u""_s, -1});
    }

    // Makes the flag numbers run without a break from 0 to the highest one stored: with 0, 1 and 4
    // present, 2 and 3 are added. Needs at least one flag from the file, as the set's last element
    // gives the upper end.
    void fillFlagGaps()
    {
        std::set<int> present;
        for (const auto &row : m_db.query(u"SELECT flgnum FROM flags"_s).rows)
            present.insert(row[0].toInt());
        for (int n = 0; n <= *present.rbegin(); ++n) {
            if (!present.count(n))
                insert(u"Flags"_s, {n, u"User"_s, u"Unknown"_s, 2, u""_s, true});
        }
    }

    QString m_definitions;
    QStringList m_lines;
    std::vector<Layout> m_layouts;
    // Belongs to the builder alone; build() closes it, so the finished file can then be opened as
    // the adventure database.
    Connection m_db;
};

// Gives the condact one parameter, of kind 10 with maximum 1, and zeros for the second.
void addCondAct(int canum, const QString &name, const QString &subName)
{
    Sql(u"INSERT INTO condacts (canum, catype, caname, casubname, canumparam, caparam1, camaxval1, caparam2, "
        u"camaxval2, pagenum, htmlpage) VALUES (?, 'Action', ?, ?, 1, 10, 1, 0, 0, 0, '')"_s,
        {canum, name, subName});
}

// Changes Font's type in the table and in its dictionary row together, so that the two agree. The
// other columns are passed on with the types they have; table 5 is Adventure.
void makeFontText()
{
    Connection &db = AdventureConnection();
    std::vector<ColumnDef> columns;
    for (const ColumnInfo &c : db.columns(u"adventure"_s))
        columns.push_back({c.name, c.name.compare(u"Font"_s, Qt::CaseInsensitive) == 0
                                       ? ColumnType{AdoType::VarWChar, 50}
                                       : c.type});
    db.rebuildTable(u"Adventure"_s, columns);
    Sql(u"UPDATE tables SET fieldtype='advarwchar', fieldsize=50 WHERE tablenum=5 and fieldname='Font'"_s);
}

} // namespace

void BuildCurrentDatabase(const QString &databasePath, const QString &definitionsPath, const FixtureSize &size)
{
    // The definitions are read anew on each call, so an edit to the file shows in the next
    // database built.
    Builder(definitionsPath).build(databasePath, size);
}

void Sql(const QString &statement, const QVariantList &params)
{
    AdventureConnection().execute(statement, params);
}

// The damages are plain SQL on rows expected to be there. An UPDATE or DELETE that matches no row
// raises no error, so with a definitions file lacking, say, PUTO, that damage changes nothing.
void ApplyDamage(Damage damage)
{
    const QString oldMark = coreState().strOldChr;
    switch (damage) {
    case Damage::BoldActions:
        // The four numbers are freed first; otherwise each would stand twice in the table after
        // the inserts.
        Sql(u"DELETE FROM condacts WHERE canum>=284 and canum<=287"_s);
        addCondAct(284, u"BOLD"_s, u"Bold"_s);
        addCondAct(285, u"ITALIC"_s, u"Italic"_s);
        addCondAct(286, u"UNDLINE"_s, u"UndLine"_s);
        addCondAct(287, u"FONT"_s, u"Font"_s);
        break;
    case Damage::PutoLocation: Sql(u"UPDATE condacts SET caparam1=4 WHERE caname='PUTO'"_s); break;
    case Damage::CharsetMaximum: Sql(u"UPDATE condacts SET camaxval1=255 WHERE caname='CHARSET'"_s); break;
    case Damage::PaperMaximum: Sql(u"UPDATE condacts SET camaxval1=7 WHERE caname='PAPER'"_s); break;
    // Leaves out 284 to 287, the numbers BoldActions refills, so both damages can be applied to
    // one database.
    case Damage::MissingActions: Sql(u"DELETE FROM condacts WHERE canum=283 or (canum>=288 and canum<=294)"_s); break;
    case Damage::AnyKey:
        Sql(u"DELETE FROM systemmessages WHERE smsgnum=16"_s);
        Sql(u"INSERT INTO systemmessages (smsgnum, smsgmsg) VALUES (16, 'Press any key to go on, any key at all')"_s);
        break;
    case Damage::RepeatedFieldNames:
        // Together with the row from the layout these make three for locnum.
        Sql(u"INSERT INTO tables (tablekey, tablenum, tablename, fieldname, fieldtype, fieldsize) VALUES "
            u"(900, 1, 'Locations', 'locnum', 'adsmallint', 0), (901, 1, 'Locations', 'locnum', 'adsmallint', 0)"_s);
        break;
    case Damage::OldTableNames:
        Sql(u"UPDATE tables SET tablename='DataBases' WHERE tablenum=14"_s);
        Sql(u"UPDATE tables SET tablename='Messages' WHERE tablenum=15"_s);
        break;
    case Damage::LocationWords:
        // The 4 counts the parts AT, 5, PUTO and CARRIED, not the uneven spaces between them. In
        // the numeric text CARRIED is still a word, while AT and PUTO are already 101 and 209.
        Sql(u"INSERT INTO processtables (canum, estype, w1, w2, w1num, w2num, numcas, condacts, numericcondacts) "
            u"VALUES (50, 1, 'GO', 'NORTH', 2, 3, 4, '  AT  5 PUTO   CARRIED ', '101 5 209 CARRIED')"_s);
        break;
    case Damage::CrLfInFirstLocation:
        // Holds all three kinds of line break: CR LF, a lone CR and a lone LF.
        Sql(u"UPDATE locations SET locdesc=? WHERE locnum=0"_s, {u"First line\r\nSecond line\rThird\nFourth"_s});
        break;
    case Damage::OldNewlineMark:
        Sql(u"UPDATE flags SET flgdesc=? WHERE flgnum=60"_s, {u"a"_s + oldMark + u"b"_s});
        // Puts the mark inside one text and at the very end of the other.
        Sql(u"UPDATE adventure SET advdesc=?, advcontactinfo=?"_s, {u"One"_s + oldMark + u"Two"_s, u"x"_s + oldMark});
        break;
    case Damage::NoFlagsAbove255: Sql(u"DELETE FROM flags WHERE flgnum>=275"_s); break;
    case Damage::SystemFlag260:
        Sql(u"UPDATE flags SET flgtype='System', flgchg=0 WHERE flgnum>=256 and flgnum<=275"_s);
        break;
    case Damage::SystemFlags28And255:
        Sql(u"UPDATE flags SET flgtype='System', flguse='Flag', flgmod=1, flgdesc='Old' WHERE flgnum=28 or flgnum=255"_s);
        break;
    case Damage::HighFlagReference:
        // Here 260 is the first parameter of PLUS; in the entry addAdventure() writes, "PLUS 5
        // 260", it is the second.
        Sql(u"INSERT INTO processtables (canum, estype, w1, w2, w1num, w2num, numcas, condacts, numericcondacts) "
            u"VALUES (51, 2, '*', '*', 1, 1, 3, 'PLUS 260 5', '226 260 5')"_s);
        break;
    // 16777215 is 255 * 65536 + 255 * 256 + 255, full red, green and blue.
    case Damage::FontSizeCode: Sql(u"UPDATE adventure SET fontsize=130, textcolor=16777215"_s); break;
    case Damage::FontAsName:
        makeFontText();
        Sql(u"UPDATE adventure SET font='Courier New'"_s);
        break;
    // 33 and 34 are the numbers of Characters and Pictures in tablesOfWords().
    case Damage::NoCharacterEntries: Sql(u"DELETE FROM databases WHERE dbnum=33 or dbnum=34"_s); break;
    case Damage::NoSpecialFontSizes: Sql(u"DELETE FROM codes WHERE codenum>127"_s); break;
    case Damage::UnknownType: Sql(u"UPDATE adventure SET adventype='Unknwn'"_s); break;
    case Damage::OlderDefinitions:
        // Replaces the date addAdventure() recorded, so it no longer matches the definitions
        // file's.
        Sql(u"UPDATE system SET sysinidate='2001-02-03 04:05:06', sysexportversion='2.0.9'"_s);
        break;
    }
}

void ApplyAllDamages()
{
    // Goes through the enum by value, so its constants must stay consecutive, with BoldActions
    // first and OlderDefinitions last; one added after that would be missed. Damages to the same
    // table build on each other in this order.
    for (int d = int(Damage::BoldActions); d <= int(Damage::OlderDefinitions); ++d) {
        if (Damage(d) != Damage::FontAsName)
            ApplyDamage(Damage(d));
    }
}

} // namespace orvix::test
