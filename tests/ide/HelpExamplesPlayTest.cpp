// The help's examples as a newcomer uses them: each format page's whole
// example file, copied as it stands in the page, is imported through the
// import dialog and played with the commands the page shows, and must give
// the answers the page shows; the page on how a game plays is held to the
// games those examples make.

#include "ExtractFixture.h"
#include "VerifierText.h"

#include "support/PlayHarness.h"

#include "adventure/TypeRanges.h"
#include "formats/OrvExtract.h"
#include "core/Article.h"
#include "core/CoreState.h"
#include "ide/AdventureFiles.h"
#include "ide/ImportExportRun.h"
#include "ide/WordDeletion.h"
#include "ide/frmSrcImport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

QString HelpPage(const QString &name)
{
    QFile file(QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

QString Unescaped(QString text)
{
    return text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

// The text of the page's <pre class="name"> block as the reader sees it:
// entities decoded, the line break after the opening tag left out.
QString Block(const QString &page, const QString &name)
{
    const QString open = u"<pre class=\""_s + name + u"\">"_s;
    const qsizetype from = page.indexOf(open);
    if (from < 0)
        return {};
    qsizetype start = from + open.size();
    if (page.mid(start, 1) == u"\n"_s)
        ++start;
    return Unescaped(page.mid(start, page.indexOf(u"</pre>"_s, start) - start));
}

// A play as the page shows it: each command after "> ", the lines of its
// answer below it.
struct Turn
{
    QString command;
    QStringList answer;
};

std::vector<Turn> Turns(const QString &play)
{
    std::vector<Turn> turns{{}};
    for (const QString &line : play.split(u'\n')) {
        if (line.startsWith(u"> "_s))
            turns.push_back({line.mid(2).trimmed(), {}});
        else if (!line.trimmed().isEmpty())
            turns.back().answer << line.simplified();
    }
    return turns;
}

// What the game answered, as the page shows it: the screen's lines with
// their blanks run together, without the echo of the command, the marks of
// a cleared screen, and the prompt and input mark the answer ends with.
QStringList Answer(const QString &shown, bool echoed)
{
    QStringList lines;
    for (const QString &line : shown.split(u'\n')) {
        const QString text = line.simplified();
        if (!text.isEmpty() && text != u"[CLS]"_s)
            lines << text;
    }
    if (echoed && !lines.isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last() == u">"_s)
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeLast(); // the prompt, one of four drawn at random
    return lines;
}

struct Format
{
    QString page;
    int member;       // the import dialog's option
    QString openTitle; // the file dialog's title
    QString file;
    QString adventureType;
};

const Format Formats[] = {
    {u"format-pc-source.html"_s, 2, u"Load a PC ORV source file"_s, u"cellar.sce"_s, u"ORV"_s},
    {u"format-ace-source.html"_s, 4, u"Load an ACE source file"_s, u"garden.txt"_s, u"Orvix"_s},
    {u"format-extract.html"_s, 1, u"Load an UnOrv output file"_s, u"hut.orx"_s, u"ORV"_s},
    {u"format-brenn-listing.html"_s, 0, u"Load an UnBrenn output file"_s, u"door.unb"_s, u"Brenn"_s},
};

class HelpExamples : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        ide::SourceType().clear();
        QDir().mkpath(tempPath(u"src"_s));
    }

    // The example of `format`'s page written as it stands and imported
    // through the dialog: the new adventure's path.
    QString imported(const Format &format)
    {
        const QString page = HelpPage(format.page);
        const QString example = Block(page, u"file"_s);
        EXPECT_FALSE(example.isEmpty()) << format.page.toStdString();
        const QString source = test::writeFile(tempPath(u"src/"_s + format.file), example.toUtf8());
        const QString game = tempPath(u"games/"_s + QFileInfo(format.file).completeBaseName() + u".tqx"_s);
        ide::frmSrcImport d(ide::SourceMode::Import);
        d.show();
        QTest::mouseClick(d.optOption[format.member], Qt::LeftButton);
        test::prompts()
            .expectOpenFile(format.openTitle, source)
            .expectNewFile(u"Create an Orvix Database"_s, game);
        QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(d.cmdBrowse1, Qt::LeftButton);
        test::prompts().verifyAllMet();
        test::prompts().allowAnyMessage();
        QTest::mouseClick(d.cmdImport, Qt::LeftButton);
        test::prompts().allowAnyMessage(false);
        EXPECT_TRUE(d.imported()) << format.page.toStdString() << "\n" << d.statusText().toStdString();
        EXPECT_EQ(scalar(u"SELECT adventype FROM Adventure"_s).toString(), format.adventureType);
        core::CloseDatabase();
        return game;
    }

    // Plays `turns` on the game; every answer must be the page's lines.
    static void play(const QString &game, const std::vector<Turn> &turns)
    {
        core::setRandomStart(1);
        test::PlayHarness harness;
        QString error;
        ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
        for (const Turn &turn : turns) {
            const QString shown = turn.command.isEmpty() ? harness.output() : harness.type(turn.command);
            EXPECT_EQ(Answer(shown, !turn.command.isEmpty()).join(u'\n').toStdString(),
                      turn.answer.join(u'\n').toStdString())
                << "> " << turn.command.toStdString();
        }
        harness.engine.abort();
        core::CloseDatabase();
    }
};

// Every format page: its example imports whole and plays as its page says.
TEST_F(HelpExamples, EachFormatsExampleImportsAndPlaysAsItsPageShows)
{
    for (const Format &format : Formats) {
        SCOPED_TRACE(format.page.toStdString());
        const QString page = HelpPage(format.page);
        const std::vector<Turn> turns = Turns(Block(page, u"play"_s));
        ASSERT_GE(turns.size(), 4u);
        const QString game = imported(format);
        if (HasFatalFailure())
            return;
        play(game, turns);
        // The index leads to the page.
        EXPECT_TRUE(HelpPage(u"index.html"_s).contains(u"href=\""_s + format.page + u'"'));
    }
}

// The hut of the extract page says "Character sets 0" and gives no glyphs:
// it imports with character sets off, Verify for the extract has nothing
// to say of glyphs, and its extract says "Character sets 0" again, with no
// set the page's file never had.
TEST_F(HelpExamples, TheHutWithoutCharacterSetsStaysWithout)
{
    const Format &hut = Formats[2];
    ASSERT_TRUE(Block(HelpPage(hut.page), u"file"_s).contains(QRegularExpression(u"\nCharacter sets +0\n"_s)));
    const QString game = imported(hut);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ide::OpenAdventure(game).ok);
    EXPECT_FALSE(core::coreState().UseCharSets);
    EXPECT_EQ(scalar(u"SELECT charsets FROM Adventure"_s).toInt(), 0);
    const auto [passed, findings] = test::VerifierText(u"UnOrv"_s);
    EXPECT_TRUE(passed) << findings.toStdString();
    EXPECT_FALSE(findings.contains(u"UDGs"_s)) << findings.toStdString();
    const QString file = tempPath(u"src/hut-again.orx"_s);
    test::RecordingReporter reporter;
    ASSERT_TRUE(formats::ExportOrvExtract(file, reporter)) << reporter.status.toStdString();
    core::CloseDatabase();
    const QStringList lines = readLines(file);
    EXPECT_EQ(lines.filter(QRegularExpression(u"^Character sets +0$"_s)).size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(u"static char"_s).isEmpty()) << lines.join(u'\n').toStdString();
    // And read again, it is a game without sets still.
    const ide::RunOutcome back = ide::ImportIt(u"UnOrv"_s, file, tempPath(u"games/hut-again.tqx"_s), reporter);
    ASSERT_TRUE(back.done) << back.message.toStdString();
    EXPECT_EQ(scalar(u"SELECT charsets FROM Adventure"_s).toInt(), 0);
    core::CloseDatabase();
}

// The entries the page on how a game plays shows are the ones the examples
// play: the locked door of the Brenn listing, the darkness and the score of
// the PC ORV source.
TEST_F(HelpExamples, TheRulesPageShowsEntriesTheExamplesPlay)
{
    const QString rules = HelpPage(u"rules.html"_s);
    const struct
    {
        QString block;
        const Format &format;
        int process;
        bool ordered; // the page shows them in the order the process tries them
    } shown[] = {
        {u"door"_s, Formats[3], 0, true},
        {u"dark"_s, Formats[0], 0, false},
        {u"dark-status"_s, Formats[0], 1, true},
        {u"score"_s, Formats[0], 0, false},
    };
    for (const auto &s : shown) {
        SCOPED_TRACE(s.block.toStdString());
        const QString game = imported(s.format);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ide::OpenAdventure(game).ok);
        QStringList entries;
        for (const auto &row : core::AdventureConnection()
                                   .query(u"SELECT w1, w2, condacts FROM ProcessTables WHERE estype = ? "
                                          u"ORDER BY w1num, w2num, canum"_s,
                                          {s.process})
                                   .rows)
            entries << (row.at(0).toString() + u' ' + row.at(1).toString() + u' ' + row.at(2).toString()).simplified();
        core::CloseDatabase();
        QStringList lines = Block(rules, s.block).split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.simplified();
        ASSERT_FALSE(lines.isEmpty());
        qsizetype at = 0;
        for (const QString &line : lines) {
            const qsizetype found = entries.indexOf(line, s.ordered ? at : 0);
            EXPECT_GE(found, 0) << line.toStdString() << "\n" << entries.join(u'\n').toStdString();
            at = found + 1;
        }
    }
    // The flags of each type as the one rule holds them, on this page and
    // on the page of the adventure's type.
    const QString typePage = HelpPage(u"adventure-type.html"_s).simplified();
    EXPECT_FALSE(typePage.contains(u"flags above 1024"_s));
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        const QString row = u"<tr><td>"_s + type + u"</td><td>"_s + adventure::FlagRangeText(type) + u"</td></tr>"_s;
        EXPECT_TRUE(rules.contains(row)) << row.toStdString();
        const QString said = core::WithArticle(type) + u" adventure "_s;
        const QString range = adventure::FlagRangeText(type);
        EXPECT_TRUE(typePage.contains(said + u"has flags "_s + range) || typePage.contains(said + range))
            << type.toStdString();
    }
    for (const QString &page : {u"locations.html"_s, u"process-entries.html"_s})
        EXPECT_TRUE(HelpPage(page).contains(u"<a href=\"rules.html#door\">"_s)) << page.toStdString();
    EXPECT_TRUE(rules.contains(u"Flag 0 is darkness"_s));
    EXPECT_TRUE(rules.contains(u"<b>object 0</b>, the light"_s));
    EXPECT_TRUE(rules.contains(u"Flag 30 is the score"_s));
    EXPECT_TRUE(rules.contains(u"\"Your score is 10 out of 100.\""_s));
}

// Deleting a word that keeps a synonym: the game goes on answering the
// synonym, and the deleted word is one the player can no longer type, as
// the vocabulary page says.
TEST_F(HelpExamples, ADeletedWordWithASynonymIsNoLongerUnderstood)
{
    const QString page = Unescaped(HelpPage(u"vocabulary.html"_s)).simplified();
    EXPECT_TRUE(page.contains(u"The deleted word itself is gone: the player can no longer type it"_s));
    EXPECT_FALSE(page.contains(u"changes nothing the game does"_s));
    const QString game = create(u"Orvix"_s, u"Words.tqx"_s);
    const int take = scalar(u"SELECT vocindex FROM Vocabulary WHERE word = 'TAKE'"_s).toInt();
    test::prompts().allowAnyMessage();
    const ide::WordDeletion deleted = ide::DeleteWord(take);
    test::prompts().allowAnyMessage(false);
    EXPECT_FALSE(deleted.lastOfItsNumber);
    core::CloseDatabase();
    core::setRandomStart(1);
    test::PlayHarness harness;
    ASSERT_TRUE(harness.startFile(game));
    harness.output();
    const QStringList deletedWord = Answer(harness.type(u"TAKE LAMP"_s), true);
    const QStringList unknownWord = Answer(harness.type(u"XYZZY LAMP"_s), true);
    const QStringList synonym = Answer(harness.type(u"GET LAMP"_s), true);
    EXPECT_EQ(deletedWord.join(u'\n').toStdString(), unknownWord.join(u'\n').toStdString());
    EXPECT_NE(deletedWord.join(u'\n').toStdString(), synonym.join(u'\n').toStdString());
    harness.engine.abort();
    core::CloseDatabase();
}

} // namespace
