// A good listing damaged one line at a time: each line dropped, written
// twice, swapped with the next, given a 0 before its first number (a number
// a column off) and the listing cut after it. Each damage is
// refused naming a line, with the open adventure as it was, or reads as the
// same game; the exemptions below are the damages no reader can see.

#include "ImportTestSupport.h"

#include "core/AdoTypes.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <map>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

enum class Damage { Drop, Double, Swap, Cut, Padded };

// The line with a 0 written before its first number; empty when it has none.
QString Padded(const QString &line)
{
    for (qsizetype i = 0; i < line.size(); ++i)
        if (line.at(i).isDigit() && (i == 0 || !line.at(i - 1).isLetterOrNumber()))
            return line.left(i) + u'0' + line.mid(i);
    return QString();
}

// What a line of the sweep's listing is, where it matters for what a reader
// can see of its damage.
enum class Kind { Condact, Text, Exit, Word, Command, Values, Header, Other };

using Dump = std::map<QString, QStringList>;

// Every row of every table but the settings (the paths and dates of the
// read itself), each table's rows sorted.
Dump DumpOpenDatabase()
{
    auto &db = core::AdventureConnection();
    Dump dump;
    for (const auto &t : db.query(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"_s).rows) {
        const QString table = t[0].toString();
        if (table.compare(u"Adventure"_s, Qt::CaseInsensitive) == 0)
            continue;
        QStringList &rows = dump[table.toLower()];
        for (const auto &values : db.query(u"SELECT * FROM "_s + core::QuoteIdentifier(table)).rows) {
            QStringList cells;
            for (const QVariant &v : values)
                cells << core::valueToText(v);
            rows << cells.join(u'|');
        }
        rows.sort();
    }
    return dump;
}

class BrennDamageSweep : public ImportTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        prompts().allowAnyMessage();
        core::coreState().AdventureType = u"Brenn"_s;
        core::coreState().AdventureTypeLower = u"brenn"_s;
        // One empty import database, copied for every case: the reader is
        // under test here, not the builder.
        QDir().mkpath(tempPath(u"template"_s));
        ASSERT_TRUE(dbcreate::CreateNewDatabase(true, templatePath()).created());
        closeAll();
        core::coreState().AdventureType = u"Brenn"_s;
        core::coreState().AdventureTypeLower = u"brenn"_s;
        // The adventure open while the damaged listings are imported.
        const dbcreate::CreateResult open = dbcreate::CreateNewDatabase(true, openPath());
        ASSERT_TRUE(open.created()) << open.message.toStdString();
        closeAll();
        openHash = hashOf(openPath());
        reopen();
    }

    // A key comes from the file's name: the template has the target's.
    static QString templatePath() { return tempPath(u"template/New.tqx"_s); }
    static QString openPath() { return gamePath(u"Open.tqx"_s); }
    static QString targetPath() { return gamePath(u"New.tqx"_s); }

    static void reopen()
    {
        closeAll();
        core::DatabaseState &db = core::databaseState();
        db.DatabasePath = QFileInfo(openPath()).absoluteFilePath();
        db.DatabasePassword = core::DerivedPassword(db.DatabasePath);
        core::OpenConnection();
    }

    static QByteArray hashOf(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }

    static import::ImportOptions options() { return copyTemplateOptions(templatePath()); }

    import::ImportResult import(const QStringList &lines)
    {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += line.toLatin1() + "\r\n";
        return run(listing(bytes, u"sweep.unb"_s), targetPath(), options());
    }

    // After a refusal: nothing at the target, the open adventure open and whole.
    void expectAsItWas()
    {
        EXPECT_FALSE(QFileInfo::exists(targetPath()));
        EXPECT_EQ(core::databaseState().DatabasePath, QFileInfo(openPath()).absoluteFilePath());
        closeAll();
        EXPECT_EQ(hashOf(openPath()), openHash);
        reopen();
    }

    // After an import that was taken: its game; the open adventure back.
    Dump takeImported()
    {
        Dump dump = DumpOpenDatabase();
        closeAll();
        QFile::remove(targetPath());
        reopen();
        return dump;
    }

    QByteArray openHash;
};

QStringList SweepListing()
{
    QFile file(dataPath(u"sweep.unb"_s));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromLatin1(file.readAll()).split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The kind of each line, by the section it stands in.
std::vector<Kind> KindsOf(const QStringList &lines)
{
    static const QRegularExpression numbered(u"^[0-9]{4,}:"_s);
    std::vector<Kind> kinds;
    QString section = u"preamble"_s;
    for (const QString &l : lines) {
        if (l.contains(u"Response [Event] table"_s))
            section = u"tables"_s;
        else if (l.contains(u" Objects."_s) || l.contains(u" System messages."_s))
            section = u"texts"_s;
        else if (l.contains(u"Connections from "_s))
            section = u"connections"_s;
        else if (l.contains(u": Word "_s))
            section = u"vocabulary"_s;
        else if (l.contains(u" is initially "_s))
            section = u"objects"_s;
        else if (l.contains(u"User-defined graphics"_s))
            section = u"characters"_s;
        else if (l.contains(u" graphics records."_s))
            section = u"pictures"_s;
        Kind kind = Kind::Other;
        if (numbered.match(l).hasMatch())
            kind = section == u"vocabulary"_s ? Kind::Word : Kind::Header;
        else if (section == u"tables"_s && l.startsWith(u"    :"_s))
            kind = Kind::Condact;
        else if (section == u"texts"_s && l.startsWith(u"      "_s))
            kind = Kind::Text;
        else if (section == u"connections"_s && l.startsWith(u"      "_s))
            kind = Kind::Exit;
        else if (section == u"pictures"_s && l.startsWith(u"      "_s) && !l.contains(u"Ink "_s)
                 && l.trimmed() != u"END"_s)
            kind = Kind::Command;
        else if (section == u"characters"_s && l.startsWith(u"  0x"_s) && !l.endsWith(u"};"_s))
            kind = Kind::Values;
        kinds.push_back(kind);
    }
    return kinds;
}

// The lines of its entry's run that a line stands among (itself included).
int RunLength(const std::vector<Kind> &kinds, size_t at)
{
    size_t from = at, to = at;
    while (from > 0 && kinds[from - 1] == kinds[at])
        --from;
    while (to + 1 < kinds.size() && kinds[to + 1] == kinds[at])
        ++to;
    return int(to - from + 1);
}

// The damages no reader can see. The listing counts the entries of its text
// sections, its objects and its pictures, but not the condacts of an entry,
// the lines of a text, the exits of a location or the strokes of a picture
// (either may have none), the words, nor the entries of the status table after
// the last header; and nothing marks the order of those or of a character
// block's values. So one of several lost, two trading places, or a line of
// an entry moving across the header after or before it into the next or the
// previous entry, reads as a listing that says so. No line written twice is
// exempt: one that repeats the line before it is named in the status.
bool Unseen(Damage damage, const QStringList &lines, const std::vector<Kind> &kinds, size_t at)
{
    const Kind kind = kinds[at];
    const auto member = [](Kind k) {
        return k == Kind::Condact || k == Kind::Text || k == Kind::Exit || k == Kind::Command;
    };
    // A line that can go from its entry leaving the entry whole: one of
    // several, or an exit or a stroke (a location may have no exits, a
    // picture no strokes).
    const auto spare = [&](size_t i) {
        return member(kinds[i])
               && (kinds[i] == Kind::Exit || kinds[i] == Kind::Command || RunLength(kinds, i) >= 2);
    };
    // The status table's last header: the condacts after it end at the
    // objects' count line.
    size_t afterEntry = at + 1;
    while (afterEntry < kinds.size() && kinds[afterEntry] == Kind::Condact)
        ++afterEntry;
    const bool lastStatusHeader = kind == Kind::Header && afterEntry < kinds.size() && afterEntry > at + 1
                                  && lines.at(int(afterEntry)).contains(u" Objects."_s);
    switch (damage) {
    case Damage::Drop: return kind == Kind::Word || spare(at) || lastStatusHeader;
    case Damage::Double: return false;
    case Damage::Swap: {
        if (at + 1 >= kinds.size())
            return false;
        const Kind next = kinds[at + 1];
        if (next == kind && (member(kind) || kind == Kind::Word || kind == Kind::Values))
            return true;
        // The last line of an entry moving below the next header, or the
        // first line of an entry moving above its own, into the entry before.
        return (next == Kind::Header && kind != Kind::Command && spare(at))
               || (kind == Kind::Header && at > 0 && member(kinds[at - 1]) && spare(at + 1));
    }
    case Damage::Cut:
        // A listing may end with its character set: a game without pictures.
        return lines.at(int(at)).endsWith(u"};"_s) && at + 1 < kinds.size()
               && lines.at(int(at) + 1).contains(u" graphics records."_s);
    case Damage::Padded: return false;
    }
    return false;
}

// Each number of a dump's rows as a number: a number read whole is the same
// number with a 0 before it.
Dump NumbersWhole(Dump dump)
{
    static const QRegularExpression padded(u"(?<![0-9A-Za-z])0+(?=[0-9])"_s);
    for (auto &[table, rows] : dump) {
        for (QString &row : rows)
            row.remove(padded);
        rows.sort();
    }
    return dump;
}

QStringList Damaged(const QStringList &lines, qsizetype at, Damage damage)
{
    QStringList out = lines;
    switch (damage) {
    case Damage::Drop: out.removeAt(at); break;
    case Damage::Double: out.insert(at, out.at(at)); break;
    case Damage::Swap: out.swapItemsAt(at, at + 1); break;
    case Damage::Cut: out = lines.mid(0, at + 1); break;
    case Damage::Padded: out[at] = Padded(lines.at(at)); break;
    }
    return out;
}

TEST_P(BrennDamageSweep, EachLineDamagedIsRefusedOrTheSameGame)
{
    const QStringList lines = SweepListing();
    const std::vector<Kind> kinds = KindsOf(lines);
    const auto whole = import(lines);
    ASSERT_TRUE(whole.ok()) << whole.message.toStdString();
    ASSERT_TRUE(whole.warnings.isEmpty()) << whole.warnings.join(u'\n').toStdString();
    const Dump game = takeImported();
    static const QRegularExpression namedLine(u"^Line [0-9]+: "_s);
    const char *names[] = {"dropped", "written twice", "swapped with the next", "cut after", "padded"};
    const qsizetype from = lines.size() * GetParam() / 4, to = lines.size() * (GetParam() + 1) / 4;
    for (qsizetype at = from; at < to; ++at) {
        // Inside a block of character values, only its first and last two lines.
        if (lines.at(at).startsWith(u"  0x"_s) && at > 1 && at + 2 < lines.size()
            && lines.at(at - 2).startsWith(u"  0x"_s) && lines.at(at + 2).startsWith(u"  0x"_s))
            continue;
        for (const Damage damage : {Damage::Drop, Damage::Double, Damage::Swap, Damage::Cut, Damage::Padded}) {
            if (at + 1 == lines.size() && (damage == Damage::Swap || damage == Damage::Cut))
                continue; // nothing after the last line
            if (damage == Damage::Padded && Padded(lines.at(at)).isEmpty())
                continue; // no number
            SCOPED_TRACE("line " + std::to_string(at + 1) + " " + names[int(damage)] + ": "
                         + lines.at(at).left(60).toStdString());
            const auto result = import(Damaged(lines, at, damage));
            if (!result.ok()) {
                EXPECT_TRUE(namedLine.match(result.message).hasMatch()) << result.message.toStdString();
                expectAsItWas();
                continue;
            }
            const Dump read = takeImported();
            if (Unseen(damage, lines, kinds, size_t(at)))
                continue;
            // A listing may end after its system messages: cut there, it is
            // the same game's texts on a new adventure's character set,
            // without pictures (nor the words and entries that show them),
            // and the status says so. So may one after its object words, its
            // system messages then a new adventure's.
            const bool afterObjectWords = lines.value(at + 1).startsWith(u"There are "_s)
                                          && lines.value(at + 1).endsWith(u" System messages."_s);
            if (damage == Damage::Cut && (lines.value(at + 1) == u"User-defined graphics"_s || afterObjectWords)) {
                EXPECT_TRUE(log.text.contains(afterObjectWords ? u"The listing ends after its object words"_s
                                                               : u"The listing ends after its system messages"_s))
                    << log.text.toStdString();
                QStringList tables{u"messages"_s, u"locations"_s, u"objects"_s};
                if (!afterObjectWords)
                    tables << u"systemmessages"_s;
                for (const QString &table : tables)
                    EXPECT_EQ(read.count(table) ? read.at(table) : QStringList(),
                              game.count(table) ? game.at(table) : QStringList())
                        << table.toStdString();
                continue;
            }
            // A line that repeats the one before may be meant: it is read and
            // named in the status (the whole listing draws no warning).
            if (damage == Damage::Double && !result.warnings.isEmpty()
                && result.warnings.front().startsWith(u"Line "_s + QString::number(at + 2) + u": the same as line "_s))
                continue;
            EXPECT_TRUE(read == game || (damage == Damage::Padded && NumbersWhole(read) == NumbersWhole(game)))
                << "read as another game";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Quarters, BrennDamageSweep, ::testing::Range(0, 4));

} // namespace
} // namespace orvix::test
