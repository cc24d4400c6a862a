// Generated adventures of every type go out through every export the
// program offers and come back through its import, three rounds each, as a
// user does it (the verifier first, then the export with its read-back,
// then the import). Each export's report counts what it names and names
// every difference the import gives; rounds 2 and 3 give the adventure of
// round 1; no word is lost; every picture comes back as drawn; every
// read-back verifies. And the read-backs play: seeded commands from the
// adventure's own words answer on each read-back as on the adventure, but
// where a line of the report names the cause, and rounds 2 and 3 answer as
// round 1.

#include "AdventureGenerator.h"
#include "ExtractFixture.h"
#include "GeneratedPlay.h"
#include "VerifierText.h"
#include "TableDiff.h"

#include "adventure/Words.h"
#include "formats/AdventureComparison.h"
#include "formats/ExportReadBack.h"
#include "ide/AdventureFiles.h"
#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <iostream>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// The exports the dialog offers, each with the file name its save dialog proposes.
struct Format
{
    const char *code;
    const char *file;
};
const Format Formats[] = {{"UnOrv", "game.orx"}, {"PCORV", "game.sce"}, {"ACE", "game.txt"}, {"Orvix", "game.ext"}};

struct Case
{
    const char *type;
    std::uint32_t seed;
    Format format;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.type << " seed " << c.seed << " through " << c.format.code;
}

// The seeds of the adventures: each type makes one adventure of each.
const std::uint32_t Seeds[] = {3, 11, 23, 37, 41, 59, 71, 97, 101, 113, 127, 131, 149, 163, 179, 191};

// ORVIX_GENERATED_SEEDS=n takes the seeds 1 to n instead, for a longer run.
std::vector<std::uint32_t> SeedsToRun()
{
    const int asked = qEnvironmentVariableIntValue("ORVIX_GENERATED_SEEDS");
    std::vector<std::uint32_t> seeds(std::begin(Seeds), std::end(Seeds));
    if (asked > 0) {
        seeds.clear();
        for (int n = 1; n <= asked; ++n)
            seeds.push_back(std::uint32_t(n));
    }
    return seeds;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const char *type : {"ORV", "Brenn", "Orvix"})
        for (std::uint32_t seed : SeedsToRun())
            for (const Format &f : Formats)
                cases.push_back({type, seed, f});
    return cases;
}

// A drawstring as it draws: numbers as numbers ("077" is 77), the
// over/inverse parameter in its two-digit form ("0" is "00"), and without
// the commands `dropped` (those a format has no line for).
QString DrawnAs(const QString &drawstring, const QStringList &dropped = {})
{
    static const QRegularExpression io(u"^(PLOT|LINE|SHADE|KSHADE|BSHADE|TEXT|RPLOT)$"_s);
    const QStringList tokens = drawstring.split(u' ', Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &t = tokens.at(i);
        bool number = false;
        const int value = t.toInt(&number);
        if (dropped.contains(t.toUpper()))
            continue;
        if (number && i > 0 && io.match(tokens.at(i - 1).toUpper()).hasMatch())
            out << QString::number(value).rightJustified(2, u'0');
        else
            out << (number ? QString::number(value) : t.toUpper());
    }
    return out.join(u' ');
}

class GeneratedRoundTrip : public test::ExtractTest, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        test::prompts().allowAnyMessage();
    }
    void TearDown() override
    {
        ide::verifyState() = ide::VerifyState();
        test::ExtractTest::TearDown();
    }

    // The verifier's lines for `format`, and its outcome.
    static std::pair<bool, QString> verify(const QString &format)
    {
        ide::ReadAdventureSettings();
        return test::VerifierText(format);
    }

    static QMap<QString, QString> pictures()
    {
        QMap<QString, QString> out;
        for (const auto &r : rows(u"SELECT locnum, drawstring FROM Pictures WHERE loctype = 'Picture'"_s))
            out.insert(r[0].toString(), r[1].toString());
        return out;
    }

    struct Round
    {
        QString report;
        std::vector<walkthrough::Cause> causes; // the report's lines as data
        int differences = 0;
        QString path, key;
        test::DatabaseDump dump;
        QStringList words;
        int wordLength = 0;
        QMap<QString, QString> pictures;
    };

    Round round(const Format &format, int n);
    void checkReport(const Round &r, const QString &writtenPath, const QString &writtenKey, const QString &readAs);
    static QStringList lacking(const QString &format);
    bool mayExport(const test::GeneratedAdventure &made, const QString &code);
    void checkRounds(const test::GeneratedAdventure &made, const std::vector<Round> &rounds);
    void checkPictures(const QMap<QString, QString> &drawn, const Round &back, const QString &code);
    test::PlayComparison checkPlay(const QString &adventure, const std::vector<Round> &rounds,
                                   const QStringList &commands);
    // The word length of the adventure generated: words compare at it.
    int m_length = 5;
};

// The condacts and drawing commands of the open adventure that `format`
// lacks, each once: in the entries only where a condact stands, in the
// drawstrings only where a command stands.
QStringList GeneratedRoundTrip::lacking(const QString &format)
{
    // The ACE target writes a PC Orv source.
    const QString column = format == u"UnOrv"_s                         ? u"orv"_s
                           : format == u"PCORV"_s || format == u"ACE"_s ? u"pcorv"_s
                                                                        : QString();
    if (column.isEmpty())
        return {};
    std::map<int, std::pair<QString, int>> condacts;
    for (const auto &c : rows(u"SELECT canum, caname, canumparam, "_s + column + u" FROM CondActs"_s))
        condacts[c[0].toInt()] = {c[3].toBool() ? QString() : c[1].toString().toUpper(), c[2].toInt()};
    QStringList out;
    for (const auto &e : rows(u"SELECT numericcondacts FROM ProcessTables"_s)) {
        const QStringList t = e[0].toString().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < t.size(); i += 1 + std::min(2, condacts[t.at(i).toInt()].second))
            if (const QString name = condacts[t.at(i).toInt()].first; !name.isEmpty() && !out.contains(name))
                out << name;
    }
    if (format != u"UnOrv"_s)
        return out;
    std::map<QString, std::pair<bool, int>> commands;
    for (const auto &c : rows(u"SELECT coname, orv, codrwparam FROM Commands"_s))
        commands[c[0].toString().toUpper()] = {c[1].toBool(), c[2].toInt()};
    for (const auto &p : rows(u"SELECT drawstring FROM Pictures"_s)) {
        const QStringList t = p[0].toString().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < t.size(); i += 1 + std::max(0, commands[t.at(i).toUpper()].second))
            if (!commands[t.at(i).toUpper()].first && !out.contains(t.at(i).toUpper()))
                out << t.at(i).toUpper();
    }
    return out;
}

// Exports the open adventure and imports the file again into a new
// adventure, which is then open. The file and the adventure keep their
// names from round to round, each round in a folder of its own.
GeneratedRoundTrip::Round GeneratedRoundTrip::round(const Format &format, int n)
{
    Round r;
    const QString code = QString::fromLatin1(format.code);
    const QString folder = u"round"_s + QString::number(n);
    QDir().mkpath(tempPath(folder + u"/out"_s));
    QDir().mkpath(tempPath(folder + u"/games"_s));
    const QString file = tempPath(folder + u"/out/"_s + QString::fromLatin1(format.file));
    const QString writtenPath = core::databaseState().DatabasePath, writtenKey = core::databaseState().DatabasePassword;
    test::RecordingReporter w;
    QString findings;
    const ide::RunOutcome out = ide::ExportIt(code, file, w, [&](const QString &f) {
        const auto [ok, text] = verify(f);
        findings = text;
        return ok;
    });
    EXPECT_TRUE(out.done) << "round " << n << ": " << out.message.toStdString() << findings.toStdString()
                          << w.status.toStdString();
    r.report = w.status;
    r.causes = out.causes;
    r.differences = out.differences;
    core::CloseDatabase();
    test::RecordingReporter i;
    r.path = tempPath(folder + u"/games/game.tqx"_s);
    // The ACE target gets a PC ORV source, which is imported as one.
    const ide::RunOutcome imported = ide::ImportIt(code == u"ACE"_s ? u"PCORV"_s : code, file, r.path, i);
    EXPECT_TRUE(imported.done) << "round " << n << ": " << imported.message.toStdString() << i.status.toStdString();
    if (!imported.done)
        return r;
    r.key = core::databaseState().DatabasePassword;
    checkReport(r, writtenPath, writtenKey, code == u"ACE"_s ? u"PCORV"_s : code);
    // The read-back of an export that passed is a game Run & Test starts.
    const auto [playable, verified] = verify(QString());
    EXPECT_TRUE(playable) << "round " << n << ": the read-back fails Verify:\n"
                          << verified.toStdString() << "\nthe report:\n"
                          << r.report.toStdString();
    r.dump = test::AsPlayed(test::DumpOpenDatabase());
    r.pictures = pictures();
    // A format of shorter words keeps each word cut to their length.
    r.wordLength = std::min(m_length, adventure::WordLengthOfType(core::coreState().AdventureType));
    r.words = test::WordsOfOpenAdventure(r.wordLength);
    return r;
}

// The settings the import takes from the new file's name and day, whatever
// the file holds, and the names of character sets an extract names after
// it: a scratch adventure and the user's differ in them.
const QStringList OfTheNewFile{u"name"_s, u"save name"_s, u"creation date"_s};

// The items of a report line "  N kind: item, item" that come from the new
// file.
int NewFileItems(const QString &kind, const QStringList &items)
{
    if (kind.startsWith(u"character set names "_s))
        return int(items.size());
    if (!kind.startsWith(u"settings "_s))
        return 0;
    return int(std::count_if(items.begin(), items.end(), [](const QString &i) { return OfTheNewFile.contains(i); }));
}

// The report's counts add up to the export's, and the import the user makes
// of the file differs from the adventure in just as many points (the
// settings of the new file aside).
void GeneratedRoundTrip::checkReport(const Round &r, const QString &writtenPath, const QString &writtenKey,
                                     const QString &readAs)
{
    static const QRegularExpression counted(u"^  ([0-9]+) ([^:]*): (.*)$"_s);
    // A text the writer leaves out is listed in the writer's line alone.
    static const QRegularExpression leftOut(u"^([0-9]+) text\\(s\\) left out, "_s);
    int listed = 0, ofTheFile = 0;
    for (const QString &line : r.report.split(u"\r\n"_s)) {
        if (const auto m = counted.match(line); m.hasMatch()) {
            listed += m.captured(1).toInt();
            ofTheFile += NewFileItems(m.captured(2), m.captured(3).split(u", "_s));
        } else if (const auto l = leftOut.match(line); l.hasMatch()) {
            listed += l.captured(1).toInt();
        } else if (line.contains(u" is left out: its text is a line of dashes"_s)) {
            ++listed;
        }
    }
    EXPECT_EQ(listed, r.differences) << r.report.toStdString();
    core::Connection written;
    ASSERT_EQ(written.open(writtenPath, writtenKey), core::Connection::OpenStatus::Ok);
    const formats::AdventureDifferences again =
        formats::CompareAdventures(written, core::AdventureConnection(), formats::ReadBackScope(readAs, written));
    int againOfTheFile = 0;
    for (const formats::DifferenceGroup &g : again.groups())
        againOfTheFile += NewFileItems(g.kind, g.items);
    EXPECT_EQ(again.itemCount() - againOfTheFile, r.differences - ofTheFile)
        << "the import:\n"
        << again.lines().join(u'\n').toStdString() << "\nthe report:\n"
        << r.report.toStdString();
}

// Whether the export may run: the verifier refuses what the format lacks,
// and nothing else. False when it refused.
bool GeneratedRoundTrip::mayExport(const test::GeneratedAdventure &made, const QString &code)
{
    const QStringList lacks = lacking(code);
    const auto [passed, findings] = verify(code);
    if (!lacks.isEmpty()) {
        EXPECT_FALSE(passed) << findings.toStdString();
        for (const QString &name : lacks)
            EXPECT_TRUE(findings.contains(u"Use of "_s + name + u' ')) << name.toStdString() << '\n'
                                                                       << findings.toStdString();
        std::cout << made.type.toStdString() << " seed " << made.seed << ": " << code.toStdString()
                  << " refused, as it lacks " << lacks.join(u", "_s).toStdString() << std::endl;
        return false;
    }
    EXPECT_TRUE(passed) << findings.toStdString();
    return passed;
}

// Whether the export's status says before writing that it leaves `word`
// (as the generator lists it, upper case) out for an earlier word of its
// five letters: one of another kind, which the export cannot keep beside it.
bool LeftOutForAnEarlierWord(const QString &report, const QString &word)
{
    static const QRegularExpression line(u"^[0-9]+ word\\(s\\) will be left out: (.*)$"_s);
    for (const QString &l : report.split(u"\r\n"_s))
        if (const auto m = line.match(l); m.hasMatch())
            for (const QString &item : m.captured(1).split(u"), "_s))
                if (item.section(u" ("_s, 0, 0).toUpper() == word && item.contains(u" is an earlier word"_s))
                    return true;
    return false;
}

// No word is lost, and rounds 2 and 3 give the adventure of round 1.
void GeneratedRoundTrip::checkRounds(const test::GeneratedAdventure &made, const std::vector<Round> &rounds)
{
    for (size_t n = 0; n < rounds.size(); ++n) {
        SCOPED_TRACE("round " + std::to_string(n + 1));
        for (const QString &word : made.words) {
            const QString text = word.section(u' ', 0, 0), wordType = word.section(u' ', 1);
            const QString key = adventure::WordKey(text, rounds[n].wordLength) + u' ';
            // A Brenn noun that begins an entry comes back from a format of
            // the Orv rules as a verb, as the export's status says.
            const bool asVerb = made.type == u"Brenn"_s && wordType == u"2"_s && rounds[n].words.contains(key + u'0')
                                && rounds[0].report.contains(u"written as verbs"_s);
            // A Brenn game's pronouns and conjunctions, which its parser never
            // reads, are not written to a format of the Orv rules, as the
            // export's status says.
            const bool unread = made.type == u"Brenn"_s && (wordType == u"5"_s || wordType == u"6"_s)
                                && rounds[0].report.contains(u"not written, since the Brenn parser never reads them"_s);
            EXPECT_TRUE(rounds[n].words.contains(key + wordType) || asVerb || unread
                        || LeftOutForAnEarlierWord(rounds[0].report, text))
                << "the word " << word.toStdString() << " is lost";
        }
        if (n > 0) {
            const QStringList differences = test::CompareDumps(rounds[0].dump, rounds[n].dump, {});
            EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
        }
    }
}

// Every picture comes back as drawn.
void GeneratedRoundTrip::checkPictures(const QMap<QString, QString> &drawn, const Round &back, const QString &code)
{
    // An extract has no line for INVERSE and OVER alone: its report names them.
    const QStringList dropped = code == u"UnOrv"_s ? QStringList{u"INVERSE"_s, u"OVER"_s} : QStringList();
    for (auto it = drawn.begin(); it != drawn.end(); ++it) {
        const QString again = back.pictures.value(it.key());
        EXPECT_EQ(DrawnAs(again, dropped), DrawnAs(it.value(), dropped))
            << "picture " << it.key().toStdString() << " drawn " << it.value().toStdString() << "\ncomes back "
            << again.toStdString();
    }
}

// The commands each adventure is played with: enough to walk, take, wear
// and ask for most of what it has, few enough for a quick run.
constexpr int CommandsPlayed = 50;

// Round 1 answers as the adventure, but where its report names the cause;
// rounds 2 and 3 answer as round 1.
test::PlayComparison GeneratedRoundTrip::checkPlay(const QString &adventure, const std::vector<Round> &rounds,
                                                   const QStringList &commands)
{
    test::PlayComparison total;
    for (size_t n = 0; n < rounds.size(); ++n) {
        const test::PlayComparison played =
            n == 0 ? test::ComparePlay(adventure, rounds[0].path, commands, rounds[0].causes, rounds[0].report)
                   : test::ComparePlay(rounds[0].path, rounds[n].path, commands, {}, rounds[n].report);
        EXPECT_TRUE(played.failure.isEmpty())
            << "round " << n + 1 << (n == 0 ? " against the adventure" : " against round 1") << ": "
            << played.failure.toStdString();
        total.compared += played.compared;
        total.excused += played.excused;
        total.restarts += played.restarts;
    }
    return total;
}

TEST_P(GeneratedRoundTrip, ThreeRoundsGiveTheSameAdventure)
{
    const Case c = GetParam();
    const QString type = QString::fromLatin1(c.type), code = QString::fromLatin1(c.format.code);
    QElapsedTimer timer;
    timer.start();
    m_length = adventure::WordLengthOfType(type);
    const test::GeneratedAdventure made = test::GenerateAdventure(type, c.seed, tempPath(u"games/gen.tqx"_s));
    const QMap<QString, QString> drawn = pictures();
    const QStringList commands = test::DrawCommands(c.seed, CommandsPlayed);
    if (!mayExport(made, code))
        return;
    std::vector<Round> rounds;
    for (int n = 1; n <= 3; ++n) {
        rounds.push_back(round(c.format, n));
        if (HasFailure())
            return;
    }
    checkRounds(made, rounds);
    // The formats that carry pictures.
    if (code == u"UnOrv"_s || code == u"Orvix"_s)
        checkPictures(drawn, rounds[0], code);
    const qint64 beforePlay = timer.elapsed();
    const test::PlayComparison played = checkPlay(made.path, rounds, commands);
    std::cout << type.toStdString() << " seed " << c.seed << " through " << c.format.code << ": " << made.wordsAdded
              << " words, " << made.messagesAdded << " messages, " << made.locationsAdded << " locations, "
              << made.objectsAdded << " objects, " << made.entriesAdded << " entries, " << made.glyphsDrawn
              << " glyphs drawn, corrections due " << made.corrections.join(u' ').toStdString() << "; 3 rounds ("
              << rounds[0].differences << ", " << rounds[1].differences << ", " << rounds[2].differences
              << " differences reported) in " << beforePlay << " ms; played " << played.compared << " turns ("
              << played.excused << " differing by a named cause, " << played.restarts << " new starts) in "
              << timer.elapsed() - beforePlay << " ms" << std::endl;
}

// The generator itself: a seed gives the same adventure every time, another
// seed another one, and what it makes passes the verifier for play, as an
// adventure its author made in the editors does.
TEST_F(GeneratedRoundTrip, EachSeedGivesOneAdventureThatPlays)
{
    const auto dumpOf = [](const QString &type, std::uint32_t seed, const QString &name) {
        test::GenerateAdventure(type, seed, tempPath(u"games/"_s + name));
        test::DatabaseDump dump = test::DumpOpenDatabase();
        // The name, the creation day and the file come from the new file.
        dump.erase(u"adventure"_s);
        dump.erase(u"system"_s);
        core::CloseDatabase();
        return dump;
    };
    for (const char *type : {"ORV", "Brenn", "Orvix"}) {
        SCOPED_TRACE(type);
        const QString t = QString::fromLatin1(type);
        const test::DatabaseDump first = dumpOf(t, 5, t + u"1.tqx"_s);
        EXPECT_TRUE(test::CompareDumps(first, dumpOf(t, 5, t + u"2.tqx"_s), {}).isEmpty());
        EXPECT_FALSE(test::CompareDumps(first, dumpOf(t, 6, t + u"3.tqx"_s), {}).isEmpty());
        test::GenerateAdventure(t, 5, tempPath(u"games/"_s + t + u"4.tqx"_s));
        const auto [passed, findings] = verify(QString());
        EXPECT_TRUE(passed) << findings.toStdString();
        core::CloseDatabase();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedRoundTrip, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.type) + "_" + std::to_string(info.param.seed) + "_"
                                    + info.param.format.code;
                         });

} // namespace
