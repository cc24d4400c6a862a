/*
 * Collects the parts of a small text adventure in memory and writes them out as a fresh database
 * file. The constructor fills in defaults, the chained builder calls add to or overwrite the
 * public containers, and write() turns those containers into table descriptions that writeTables()
 * stores in one transaction. The verb and noun of an entry given as text are looked up when the
 * entry is added, but the words inside its condact text are looked up in write(), so only the
 * former need their vocabulary beforehand. write() leaves the fixture unchanged, so one fixture
 * can be written to several paths.
 */
#include "AdventureFixture.h"

#include "engine/CondactTable.h"

#include "core/Connection.h"
#include "core/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdoType;
using orvix::core::ColumnDef;

namespace orvix::test {

namespace {

ColumnDef col(const QString &name, AdoType type, int size = 0)
{
    return {name, {type, size}};
}

// Parameter counts of the condacts that do nothing, as a catalogue gives them.
int catalogueParams(const engine::CondactInfo &info)
{
    if (info.params >= 0)
        return info.params;
    // A negative count in the engine's table falls through to the fixed numbers here. Both the
    // CondActs rows and numericCondacts() take their counts from this function, so condact text is
    // split by the same counts the file declares.
    switch (info.code) {
    case engine::cc::PRINTAT: return 2;
    case engine::cc::PROTECT:
    case engine::cc::SAVEAT:
    case engine::cc::BACKAT: return 0;
    default: return 1;
    }
}

bool isWordCondition(int code)
{
    // A range test, so it depends on the word conditions having neighbouring codes, with ADJECT1
    // the lowest and ADJECT2 the highest.
    return code >= engine::cc::ADJECT1 && code <= engine::cc::ADJECT2;
}

// One table to be written: its column definitions and its rows of plain values.
struct Table
{
    QString name;
    std::vector<ColumnDef> columns;
    // Values are matched to columns by position. A row shorter than the column list is filled up
    // with nulls by writeTables(), and values past the last column are ignored.
    std::vector<QVariantList> rows;
};

// Creates the database at path and fills it in the order given. Returns false when the file cannot
// be created or a statement throws an OrvixError; error may be null.
bool writeTables(const QString &path, const std::vector<Table> &tables, QString *error)
{
    // The old file goes first so that no tables of an earlier adventure remain, and the folder is
    // made because the path may point into one that does not exist yet.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    core::Connection c;
    // The password is derived from the path, which lets PlayHarness::startFile() work out the same
    // one without being told.
    if (!c.create(path, core::DerivedPassword(path), error))
        return false;
    try {
        core::Connection::Transaction tx(c);
        for (const Table &t : tables) {
            c.createTable(t.name, t.columns);
            QStringList names;
            QStringList marks;
            for (const ColumnDef &column : t.columns) {
                names << core::QuoteIdentifier(column.name);
                marks << u"?"_s;
            }
            // Names are quoted and values are bound to "?" marks, so texts with quotes or other
            // special characters need no escaping. Two columns give "(a, b) VALUES (?, ?)" with
            // both names quoted.
            const QString sql = u"INSERT INTO "_s + core::QuoteIdentifier(t.name) + u" ("_s + names.join(u", "_s)
                                + u") VALUES ("_s + marks.join(u", "_s) + u')';
            for (const QVariantList &row : t.rows) {
                QVariantList values;
                // Each value is converted to its column's type before binding, as the fixture's
                // rows hold whatever QVariant type was handy.
                for (size_t i = 0; i < t.columns.size(); ++i)
                    values << core::coerceForColumn(i < size_t(row.size()) ? row.at(qsizetype(i)) : QVariant(),
                                                    t.columns[i].type, t.columns[i].name);
                c.execute(sql, values);
            }
        }
        // Reached only when every table and row went in; an exception skips the commit.
        tx.commit();
    } catch (const core::OrvixError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

} // namespace

AdventureFixture::AdventureFixture(const QString &adventureType) : type(adventureType)
{
    for (int n = 0; n <= 60; ++n)
        sysMessages.insert(n, u"[SM"_s + QString::number(n) + u']');
    // The reserved words come first in the list, and wordNumber() returns the first match, so a
    // later word with the same spelling does not hide them.
    words.push_back({1, u"*"_s, 7});
    words.push_back({255, u"_"_s, 7});
    // The tag names of the definitions file; CodeNum is the tag's kind.
    codes = {{0, u"Courier New"_s, 8, u"#"_s},       {1, u"Arial"_s, 10, u"ink"_s},
             {2, u"Times"_s, 12, u"half"_s},         {3, QString(), 14, u"over"_s},
             {4, QString(), 16, u"/over"_s},         {5, QString(), 0, u"flash"_s},
             {6, QString(), 0, u"/flash"_s},         {7, QString(), 0, u"bright"_s},
             {8, QString(), 0, u"/bright"_s},        {9, QString(), 0, u"set"_s},
             {10, QString(), 0, u"size"_s},          {11, QString(), 0, u"inverse"_s},
             {12, QString(), 0, u"/inverse"_s},      {13, QString(), 0, u"paper"_s},
             {14, QString(), 0, u"center"_s},        {15, QString(), 0, u"tab"_s}};
    // Each key becomes a column of the single Adventure row, and the type of its value decides the
    // column type in write(): 20 gives an integer column, false a boolean one and an empty QString
    // a text one. Keys are in lower case to match setting().
    settings = {{u"advname"_s, u"Test Adventure"_s}, {u"version"_s, u"1.0"_s}, {u"author"_s, u"Tester"_s},
                {u"savename"_s, u"testgame"_s},      {u"adventype"_s, adventureType},
                {u"maxobj"_s, 4},                    {u"maxweight"_s, 20},
                {u"font"_s, 0},                      {u"fontsize"_s, 1},
                {u"defprintwidth"_s, 40},            {u"backcolor"_s, 0xE6E6E6},
                {u"textcolor"_s, 0},                 {u"defpickey"_s, QString()},
                {u"defpicloc"_s, QString()},         {u"graphicsindb"_s, false},
                {u"graphics"_s, false},              {u"charsets"_s, false},
                {u"sound"_s, false},                 {u"defsndchan"_s, 0},
                {u"defsnddev"_s, 0},                 {u"defsndvoice"_s, 0},
                {u"defsndvol"_s, 100},               {u"defsndbal"_s, 64},
                {u"defsndbass"_s, 60},               {u"defsnddevname"_s, QString()}};
}

AdventureFixture &AdventureFixture::location(int num, const QString &desc, const QString &exits,
                                             const QString &shortDesc, const QString &picLoc)
{
    locations.push_back({num, desc, exits, shortDesc, picLoc});
    return *this;
}

AdventureFixture &AdventureFixture::object(int num, const QString &desc, int loc, int weight, int attrs, int noun,
                                           int adjective)
{
    objects.push_back({num, desc, loc, weight, attrs, noun, adjective});
    return *this;
}

AdventureFixture &AdventureFixture::word(int num, const QString &text, int wordType)
{
    words.push_back({num, text, wordType});
    return *this;
}

AdventureFixture &AdventureFixture::message(int num, const QString &text)
{
    // Fills the gaps below num so the numbering runs from 0 without holes: message(3, ...) on an
    // empty fixture also adds 0, 1 and 2. A filler is replaced when its own number is set later.
    for (int n = 0; n < num; ++n)
        if (!messages.contains(n))
            messages.insert(n, u"[M"_s + QString::number(n) + u']');
    messages.insert(num, text);
    return *this;
}

AdventureFixture &AdventureFixture::sysMessage(int num, const QString &text)
{
    sysMessages.insert(num, text);
    return *this;
}

AdventureFixture &AdventureFixture::entry(int table, const QString &verb, const QString &noun,
                                          const QString &condacts)
{
    // Both words are turned into numbers now, so a word added to the vocabulary after this call is
    // not found and leaves -1 in the entry.
    entries.push_back({table, wordNumber(verb), wordNumber(noun), condacts, -1, QString()});
    return *this;
}

AdventureFixture &AdventureFixture::entry(int table, int verb, int noun, const QString &condacts)
{
    // The numbers are stored as given, without a vocabulary check, which permits entries for words
    // that do not exist.
    entries.push_back({table, verb, noun, condacts, -1, QString()});
    return *this;
}

AdventureFixture &AdventureFixture::setting(const QString &field, const QVariant &value)
{
    // Lower case makes "MaxObj" replace the default "maxobj" instead of adding a second column
    // whose name differs only in case.
    settings.insert(field.toLower(), value);
    return *this;
}

int AdventureFixture::wordNumber(const QString &text) const
{
    // The vocabulary is searched before the text is read as a number, so a word spelled "5" wins
    // over the number 5. Case is ignored, and the first of several equal words counts.
    for (const Word &w : words)
        if (w.word.compare(text, Qt::CaseInsensitive) == 0)
            return w.num;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : -1;
}

QString AdventureFixture::numericCondacts(const QString &text) const
{
    // Place names are accepted only where a parameter is expected, and they are tried before the
    // vocabulary.
    static const QMap<QString, int> kPlaces = {
        {u"NOTCR"_s, 252}, {u"WORN"_s, 253}, {u"CARRIED"_s, 254}, {u"HERE"_s, 255}};
    // Every token yields exactly one number, so "AT 3 PLUS 5 1 DONE" gives six.
    const QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const int code = engine::CondactCode(tokens[i]);
        bool ok = false;
        const int literal = tokens[i].toInt(&ok);
        // Code 0 means the token is no condact the engine knows. A plain number passes through
        // unchanged, which lets a test write raw codes; other text becomes -1. The names in
        // extraCondacts are not looked up here.
        if (code == 0) {
            out << QString::number(ok ? literal : -1);
            continue;
        }
        out << QString::number(code);
        const int params = catalogueParams(*engine::FindCondact(code));
        // Parameters are consumed here, so one spelled like a condact is not taken for the next
        // condact. If the text ends early, the missing parameters are simply left out.
        for (int k = 1; k <= params && i + 1 < tokens.size(); ++k) {
            const QString p = tokens[++i];
            // The order is number, place name, vocabulary word. Unlike in wordNumber(), a digit
            // string is read as a number first here.
            int value = p.toInt(&ok);
            if (!ok)
                value = kPlaces.contains(p.toUpper()) ? kPlaces.value(p.toUpper()) : wordNumber(p);
            out << QString::number(value);
        }
    }
    return out.join(u' ');
}

QString AdventureFixture::write(const QString &path, QString *error) const
{
    using A = AdoType;
    std::vector<Table> tables;

    // Starts with one empty row; the loop adds a column and its value together, which keeps the
    // two lists in step.
    Table adventure{u"Adventure"_s, {}, {QVariantList()}};
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const QVariant &v = it.value();
        // A null value of a type other than bool becomes a text column. Whatever is neither bool,
        // string nor null is stored as an integer.
        const A t = v.typeId() == QMetaType::Bool ? A::Boolean
                    : v.typeId() == QMetaType::QString || v.isNull() ? A::VarWChar
                                                                      : A::Integer;
        adventure.columns.push_back(col(it.key(), t, t == A::VarWChar ? 255 : 0));
        adventure.rows.front() << v;
    }
    tables.push_back(adventure);

    Table flags{u"Flags"_s, {col(u"flgnum"_s, A::SmallInt), col(u"flgdesc"_s, A::VarWChar, 50)}, {}};
    for (int f = 0; f < flagCount; ++f)
        flags.rows.push_back({f, u"Flag "_s + QString::number(f)});
    tables.push_back(flags);

    Table objs{u"Objects"_s,
               {col(u"objnum"_s, A::SmallInt), col(u"objdesc"_s, A::VarWChar, 255), col(u"objloc"_s, A::Integer),
                col(u"objweight"_s, A::Integer), col(u"objattrn"_s, A::Integer), col(u"objnumnoun"_s, A::Integer),
                col(u"objnumadject"_s, A::Integer)},
               {}};
    for (const Object &o : objects)
        objs.rows.push_back({o.num, o.desc, o.loc, o.weight, o.attrs, o.noun, o.adjective});
    tables.push_back(objs);

    Table locs{u"Locations"_s,
               {col(u"locnum"_s, A::SmallInt), col(u"numexits"_s, A::Integer), col(u"numericexits"_s, A::VarWChar, 255),
                col(u"pickey"_s, A::VarWChar, 50), col(u"picloc"_s, A::VarWChar, 255),
                col(u"locdesc"_s, A::LongVarWChar), col(u"locshortdesc"_s, A::VarWChar, 255),
                col(u"picgraphic"_s, A::LongVarBinary)},
               {}};
    for (const Location &l : locations) {
        // Counts the single numbers, not the pairs: "2 5 3 7" gives 4.
        const int count = int(l.exits.split(u' ', Qt::SkipEmptyParts).size());
        // A location without picLoc gets an empty pickey, one without a short description repeats
        // the long one, and picgraphic stays null.
        locs.rows.push_back({l.num, count, l.exits, l.picLoc.isEmpty() ? QString() : u"pic"_s, l.picLoc, l.desc,
                             l.shortDesc.isEmpty() ? l.desc : l.shortDesc, QVariant()});
    }
    tables.push_back(locs);

    Table msgs{u"Messages"_s, {col(u"msgnum"_s, A::SmallInt), col(u"msgmsg"_s, A::VarWChar, 255)}, {}};
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        msgs.rows.push_back({it.key(), it.value()});
    tables.push_back(msgs);

    Table sys{u"SystemMessages"_s, {col(u"smsgnum"_s, A::SmallInt), col(u"smsgmsg"_s, A::LongVarWChar)}, {}};
    for (auto it = sysMessages.cbegin(); it != sysMessages.cend(); ++it)
        sys.rows.push_back({it.key(), it.value()});
    tables.push_back(sys);

    Table vocab{u"Vocabulary"_s,
                {col(u"vocindex"_s, A::SmallInt), col(u"vocnum"_s, A::Integer), col(u"word"_s, A::VarWChar, 30),
                 col(u"voctype"_s, A::VarWChar, 20), col(u"voctypen"_s, A::Integer)},
                {}};
    // Indexed by Word::type, so the order must follow the numbers listed there.
    static const QString kTypeNames[] = {u"Verb"_s,        u"Adverb"_s,      u"Noun"_s,    u"Adjective"_s,
                                         u"Preposition"_s, u"Conjugation"_s, u"Pronoun"_s, u"RESERVED"_s};
    // The position in words becomes vocindex. The mask keeps the name lookup inside the eight
    // names even for an odd type, while voctypen receives the type unmasked: 9 is named "Adverb"
    // but stored as 9.
    for (size_t i = 0; i < words.size(); ++i)
        vocab.rows.push_back({int(i), words[i].num, words[i].word, kTypeNames[words[i].type & 7], words[i].type});
    tables.push_back(vocab);

    Table condacts{u"CondActs"_s,
                   {col(u"canum"_s, A::SmallInt), col(u"caname"_s, A::VarWChar, 20), col(u"canumparam"_s, A::SmallInt),
                    col(u"caparam1"_s, A::SmallInt)},
                   {}};
    // Codes in the range for which the engine has no condact are skipped.
    for (int code = engine::LowestCondact; code <= engine::HighestCondact; ++code)
        if (const engine::CondactInfo *info = engine::FindCondact(code))
            condacts.rows.push_back({code, QString::fromUtf16(info->name), catalogueParams(*info),
                                     isWordCondition(code) ? 8 : 1});
    // Appended without a check against the engine's codes, so a test can also add a duplicate.
    for (const ExtraCondact &extra : extraCondacts)
        condacts.rows.push_back({extra.code, extra.name, extra.params, 1});
    tables.push_back(condacts);

    Table process{u"ProcessTables"_s,
                  {col(u"canum"_s, A::SmallInt), col(u"estype"_s, A::Integer), col(u"w1num"_s, A::Integer),
                   col(u"w2num"_s, A::Integer), col(u"numcas"_s, A::Integer), col(u"condacts"_s, A::LongVarWChar),
                   col(u"numericcondacts"_s, A::LongVarWChar)},
                  {}};
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        // An override is written as it stands, and the readable condact text beside it is kept, so
        // the two may differ on purpose.
        const QString numeric = e.numericOverride.isEmpty() ? numericCondacts(e.condacts) : e.numericOverride;
        // The count covers condact codes and parameters together, and it is taken from the
        // override when there is one.
        const int count = e.numCAs >= 0 ? e.numCAs : int(numeric.split(u' ', Qt::SkipEmptyParts).size());
        process.rows.push_back({int(i), e.table, e.verb, e.noun, count, e.condacts, numeric});
    }
    tables.push_back(process);

    Table dictionary{u"Tables"_s, {col(u"tablenum"_s, A::Integer), col(u"fieldname"_s, A::VarWChar, 50)}, {}};
    dictionary.rows.push_back({6, u"CondActs"_s});
    // Only the dictionary row depends on numericForm; ProcessTables has its numericcondacts column
    // filled either way.
    if (numericForm)
        dictionary.rows.push_back({6, u"NumericCondActs"_s});
    tables.push_back(dictionary);

    Table codeTable{u"Codes"_s,
                    {col(u"codenum"_s, A::Integer), col(u"fontname"_s, A::VarWChar, 50), col(u"fontsize"_s, A::Integer),
                     col(u"orvixtag"_s, A::VarWChar, 20)},
                    {}};
    for (const Code &c : codes)
        codeTable.rows.push_back({c.num, c.fontName, c.fontSize, c.tag});
    tables.push_back(codeTable);

    Table chars{u"Characters"_s,
                {col(u"charkey"_s, A::Integer), col(u"charset"_s, A::Integer), col(u"charnum"_s, A::Integer)},
                {}};
    chars.rows.push_back({65, 0, 65});
    tables.push_back(chars);

    Table pics{u"Pictures"_s, {col(u"locnum"_s, A::SmallInt), col(u"picname"_s, A::VarWChar, 255)}, {}};
    for (const Picture &p : pictures)
        pics.rows.push_back({p.num, p.picName});
    tables.push_back(pics);

    if (!writeTables(path, tables, error))
        return QString();
    return path;
}

} // namespace orvix::test
