// Every reader holds a text to the mark-up rule the editors hold a typed
// text to, and every line to one length: a file that breaks either is
// refused at the line that does, naming the rule, in each of the five
// readers. A word over 30 characters, which the editors refuse where it is
// typed, is kept as written and named at its line.

#include "DamagedFilesFixture.h"

#include "core/BoundedFile.h"
#include "ListingImport.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using namespace orvix::test::damaged;

namespace {

class ReaderTextRule : public DamagedFilesTest
{
protected:
    static QStringList brennListing() { return BrennListingLines(); }
    formats::ImportResult importListing(const QStringList &lines, RecordingReporter &r)
    {
        return ImportListingLines(lines, tempPath(u"src/damaged.txt"_s), tempPath(u"games/new.tqx"_s), r, false);
    }

    // The file of each reader, the message line damaged, and what becomes of it.
    struct Reader
    {
        const char *name;
        std::optional<Kind> kind; // none: the Brenn listing
        const char16_t *line;     // the line of a message text
        const char16_t *prefix;   // what stands before the text on that line
    };
    static const std::vector<Reader> &readers()
    {
        static const std::vector<Reader> all{
            {"Orv extract", Kind::Extract, u"You cannot go that way.", u""},
            {"export file", Kind::ExportFile, u"2|msgmsg|You cannot go that way.", u"2|msgmsg|"},
            {"PC Orv source", Kind::PcOrv, u"You cannot go that way.", u""},
            {"ACE source", Kind::Ace, u"You cannot go that way.", u""},
            {"Brenn listing", std::nullopt, u"      Nothing happens.", u"      "},
        };
        return all;
    }

    // Each reader's good file with line `at` of it (its index in the
    // file) replaced by what `damaged` gives for it, imported: refused at
    // that line, saying `said`.
    void expectEachRefuses(const std::function<qsizetype(const Reader &, const QStringList &)> &at,
                           const std::function<QString(const Reader &, const QString &)> &damaged,
                           const QString &said)
    {
        expectEachRefuses(at, damaged, [&said](const Reader &) { return said; });
    }
    // The same, each reader saying its own words.
    void expectEachRefuses(const std::function<qsizetype(const Reader &, const QStringList &)> &at,
                           const std::function<QString(const Reader &, const QString &)> &damaged,
                           const std::function<QString(const Reader &)> &saidBy)
    {
        for (const Reader &reader : readers()) {
            SCOPED_TRACE(reader.name);
            QStringList lines = reader.kind ? good(*reader.kind) : brennListing();
            const qsizetype line = at(reader, lines);
            ASSERT_GE(line, 0);
            lines[line] = damaged(reader, lines.at(line));
            RecordingReporter r;
            const auto result = reader.kind ? import(*reader.kind, lines, r) : importListing(lines, r);
            if (result.ok()) {
                ADD_FAILURE() << "taken: " << r.status.right(1500).toStdString();
                takeImported();
                continue;
            }
            const QString number = QString::number(line + 1);
            EXPECT_TRUE(result.message.startsWith(u"Line "_s + number + u": "_s)
                        || result.message.startsWith(u"damaged.txt line "_s + number + u": "_s))
                << number.toStdString() << ": " << result.message.left(300).toStdString();
            EXPECT_TRUE(result.message.contains(saidBy(reader))) << result.message.left(300).toStdString();
            EXPECT_LT(result.message.size(), 1000) << "the message quotes the whole line";
            expectAsItWas();
        }
    }

    // The same with each reader's message line replaced by `text`.
    void expectEachRefuses(const QString &text, const QString &said)
    {
        expectEachRefuses(
            [](const Reader &reader, const QStringList &lines) { return lines.indexOf(QString::fromUtf16(reader.line)); },
            [&text](const Reader &reader, const QString &) { return QString::fromUtf16(reader.prefix) + text; }, said);
    }

    // `reader`'s good file with its message line replaced by `text`: taken,
    // the text stored as written (a listing's 32-column layout breaks aside),
    // and the status names it once, at that line, as kept.
    void expectKept(const Reader &reader, const QString &text)
    {
        QStringList lines = reader.kind ? good(*reader.kind) : brennListing();
        const qsizetype line = lines.indexOf(QString::fromUtf16(reader.line));
        ASSERT_GE(line, 0);
        lines[line] = QString::fromUtf16(reader.prefix) + text;
        RecordingReporter r;
        const auto result = reader.kind ? import(*reader.kind, lines, r) : importListing(lines, r);
        ASSERT_TRUE(result.ok()) << result.message.left(300).toStdString();
        if (!reader.kind) {
            // The listing's own import leaves its game closed where it put it.
            core::CloseDatabase();
            core::databaseState().DatabasePath = tempPath(u"games/new.tqx"_s);
            core::OpenConnection();
        }
        QStringList stored;
        for (const auto &row : rows(u"SELECT msgmsg FROM Messages UNION ALL SELECT smsgmsg FROM SystemMessages"_s))
            stored << row[0].toString().remove(core::coreState().strCurChr);
        EXPECT_TRUE(stored.contains(text)) << text.left(80).toStdString();
        const QString said = u"a word over 30 characters, kept as written"_s;
        const QString number = QString::number(line + 1);
        EXPECT_EQ(r.status.count(said), 1) << r.status.right(1500).toStdString();
        EXPECT_TRUE(r.status.contains(u"Line "_s + number + u": "_s) || r.status.contains(u"line "_s + number + u": "_s))
            << number.toStdString() << ": " << r.status.right(1500).toStdString();
        takeImported();
    }
};

// A word over 30 characters in a message: the editors refuse it where it is
// typed, but every reader keeps it as written and names it at its line: a
// ruled line, a web address, a word of 31 letters. A listing measures a rule
// it laid out in 32-column pieces as written, alone or after text.
TEST_F(ReaderTextRule, AWordOverThirtyCharactersIsKeptAndNamedAtItsLine)
{
    // (A line of dashes alone is no line of an extract's text: it reads as an underline.)
    const QStringList texts{QString(31, u'w') + u" cannot go that way."_s, QString(32, u'*'), QString(80, u'='),
                            u"See https://www.example.org/games/hut/help for more."_s};
    for (const Reader &reader : readers()) {
        SCOPED_TRACE(reader.name);
        const QStringList own = reader.kind ? texts
                                            : QStringList{QString(32, u'-'), texts.first(),
                                                          u"Inside is a rag doll! "_s + QString(32, u'=')};
        for (const QString &text : own) {
            SCOPED_TRACE(text.left(40).toStdString());
            expectKept(reader, text);
        }
    }
    // A word of 30 is no note.
    QStringList lines = good(Kind::PcOrv);
    lines[lines.indexOf(u"You cannot go that way."_s)] = u"You cannot go "_s + QString(30, u'w') + u" that way."_s;
    RecordingReporter r;
    ASSERT_TRUE(import(Kind::PcOrv, lines, r).ok()) << r.status.toStdString();
    EXPECT_FALSE(r.status.contains(u"over 30 characters"_s)) << r.status.toStdString();
    takeImported();
}

// A line of 100,000 letters is one long word: kept, and named. A line past
// the one length every reader takes is refused at its number, before it is
// read, its text not quoted.
TEST_F(ReaderTextRule, ALongLineIsRefusedAtItsLine)
{
    for (const Reader &reader : readers()) {
        SCOPED_TRACE(reader.name);
        expectKept(reader, QString(100'000, u'w'));
    }
    expectEachRefuses(QString(core::LongestTextLine + 1, u'w'),
                      u"the line is longer than "_s + QString::number(core::LongestTextLine) + u" characters."_s);
}

// A tag no code names beside a long word is refused all the same, at its
// line, in each reader's notation of a tag.
TEST_F(ReaderTextRule, ABadTagBesideALongWordIsRefusedAtItsLine)
{
    const auto line = [](const Reader &reader, const QStringList &lines) {
        return lines.indexOf(QString::fromUtf16(reader.line));
    };
    const auto damaged = [](const Reader &reader, const QString &) {
        const QString tag = reader.kind == Kind::Extract ? u"{o_o}"_s : u"<ZZZ>"_s;
        return QString::fromUtf16(reader.prefix) + QString(40, u'=') + u' ' + tag + u" way."_s;
    };
    expectEachRefuses(line, damaged, [](const Reader &reader) {
        return reader.kind == Kind::Extract ? u"the code \"{o_o}\" holds no character number"_s
                                            : u"Invalid Tag: <ZZZ>"_s;
    });
}

// A word an object uses numbered 0, 1 or 255 (the reserved words' and "no
// word"): refused at the word's own line, where the fault stands, not at the
// object's line that names the word, in every reader.
TEST_F(ReaderTextRule, AnObjectsWordOutsideTheWordNumbersIsRefusedAtItsLine)
{
    // The line that gives the lamp's number, and that line with `number`.
    const auto lampLine = [](const Reader &reader, const QStringList &lines) -> qsizetype {
        if (!reader.kind)
            return lines.indexOf(u"0000: Word  50: LAMP"_s);
        if (*reader.kind == Kind::ExportFile)
            return lines.indexOf(u"8|Word|LAMP"_s) - 2;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(u"LAMP "_s))
                return i;
        return -1;
    };
    for (const int number : {0, 1, 255}) {
        SCOPED_TRACE(number);
        const QString written = QString::number(number);
        expectEachRefuses(
            lampLine,
            [&written](const Reader &reader, const QString &line) {
                QString damaged = line;
                if (!reader.kind)
                    return damaged.replace(u" 50:"_s, u" "_s + written + u':');
                if (*reader.kind == Kind::ExportFile)
                    return u"8|vocnum|"_s + written;
                return damaged.replace(u" 50 "_s, u" "_s + written.rightJustified(2) + u' ');
            },
            u"the word LAMP is numbered "_s + written + u", outside 2 to 254"_s);
    }
}

} // namespace
