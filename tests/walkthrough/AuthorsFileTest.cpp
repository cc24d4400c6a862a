// A walkthrough is the author's file: Accept writes only the answers of the
// turns that differ and keeps every other line as it stands, byte for byte;
// and it is only ever the regular file at its name, never read or written
// through a link.

#include "FileLimit.h"
#include "RecordedPlay.h"
#include "TestSupport.h"
#include "support/PlayHarness.h"
#include "support/TinyAdventures.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "walkthrough/AcceptedText.h"
#include "walkthrough/Recorder.h"
#include "walkthrough/Replay.h"
#include "walkthrough/WalkthroughSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::walkthrough;
using orvix::test::tempPath;

namespace {

QString WriteTiny(const QString &path, const QString &message5 = u"The box creaks open."_s)
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.message(5, message5);
    f.setting(u"advname"_s, u"Tiny"_s);
    f.word(42, u"REPLA"_s, 0);
    f.entry(0, u"REPLA"_s, u"_"_s, u"SCRIPT 2"_s);
    QString error;
    const QString written = f.write(path, &error);
    EXPECT_FALSE(written.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    return written;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a file, each with its own end.
QList<QByteArray> LinesOf(const QByteArray &bytes)
{
    QList<QByteArray> out;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', at);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        out << bytes.mid(at, end - at);
        at = end;
    }
    return out;
}

// What an Accept changed: the lines of `before` and of `after` between their
// common head and tail.
struct Changed
{
    QList<QByteArray> before, after;
};

Changed ChangedLines(const QByteArray &beforeBytes, const QByteArray &afterBytes)
{
    const QList<QByteArray> before = LinesOf(beforeBytes), after = LinesOf(afterBytes);
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {before.mid(head, before.size() - head - tail), after.mid(head, after.size() - head - tail)};
}

// After a change of message 5, Accept of `walk` writes the answer of the
// one turn that differs and nothing else: the lines it changes are answer
// lines ending as `end`.
void ExpectOnlyTheDifferingAnswerChanges(const QString &walk, const QString &changedAdventure, const QByteArray &end)
{
    const QByteArray before = ReadAll(walk);
    const ReplayOutcome changed = ReplayFile(walk, changedAdventure);
    ASSERT_EQ(changed.differing(), 1) << changed.summary().toStdString();
    QString error;
    ASSERT_TRUE(AcceptReplay(walk, changed, &error)) << error.toStdString();
    const Changed diff = ChangedLines(before, ReadAll(walk));
    ASSERT_FALSE(diff.after.isEmpty());
    for (const QList<QByteArray> *side : {&diff.before, &diff.after})
        for (const QByteArray &line : *side) {
            EXPECT_TRUE(line.startsWith('|')) << line.toStdString();
            EXPECT_TRUE(line.endsWith(end)) << line.toStdString();
            EXPECT_FALSE(end == "\n" && line.endsWith("\r\n")) << line.toStdString();
        }
    EXPECT_TRUE(diff.after.join().contains("flies off")) << diff.after.join().toStdString();
    EXPECT_TRUE(ReplayFile(walk, changedAdventure).clean());
}

// Written by hand with CRLF line ends, in lower case and with accented
// letters: Accept puts the heading before it and an answer after each input,
// and keeps every line the author wrote as typed, with its line end.
TEST(AuthorsWalkthrough, AcceptKeepsAHandWrittenFileAsTyped)
{
    const QString adventure = WriteTiny(tempPath(u"Tiny.tqx"_s));
    const QByteArray hand = "# To the garden, by hand\r\nlight lamp\r\nopen box\r\ny\r\n\r\nex\xC3\xA1mine b\xC3\xB6x\r\n"
                            "caf\xC3\xA9\r\nwait\r\nx\r\nget ball\r\n";
    const QString walk = orvix::test::writeFile(tempPath(u"Tiny - garden.walk"_s), hand);
    QString error;
    ASSERT_TRUE(AcceptReplay(walk, ReplayFile(walk, adventure), &error)) << error.toStdString();

    const QByteArray accepted = ReadAll(walk);
    EXPECT_EQ(accepted.count('\n'), accepted.count("\r\n")) << accepted.toStdString();
    QList<QByteArray> kept;
    const QList<QByteArray> lines = LinesOf(accepted);
    ASSERT_GT(lines.size(), 5);
    EXPECT_EQ(lines[0], "Orvix walkthrough\r\n");
    for (const QByteArray &line : lines.mid(5))
        if (!line.startsWith('|'))
            kept << line;
    const QList<QByteArray> expected{"# To the garden, by hand\r\n", "> light lamp\r\n", "> open box\r\n", ">> y\r\n",
                                     "\r\n", "> ex\xC3\xA1mine b\xC3\xB6x\r\n", "> caf\xC3\xA9\r\n", "> wait\r\n",
                                     "> x\r\n", "> get ball\r\n"};
    EXPECT_EQ(kept, expected) << accepted.toStdString();
    EXPECT_TRUE(ReplayFile(walk, adventure).clean());

    ExpectOnlyTheDifferingAnswerChanges(walk, WriteTiny(tempPath(u"Tiny.tqx"_s), u"The lid flies off."_s), "\r\n");
}

// The window's Accept, which keeps of a replay only the answers it writes,
// writes what Accept of a whole replay writes: a file by hand with CRLF line
// ends, then the same file recorded, after a change of an answer.
TEST(AuthorsWalkthrough, TheWindowsAcceptWritesWhatAWholeReplayWrites)
{
    const QString adventure = WriteTiny(tempPath(u"same/Tiny.tqx"_s));
    const QByteArray hand = "# by hand\r\nlight lamp\r\nopen box\r\ny\r\n\r\nwait\r\nx\r\nget ball\r\n# end";
    const QString walk = orvix::test::writeFile(tempPath(u"same/Tiny - a.walk"_s), hand);
    const QString whole = orvix::test::writeFile(tempPath(u"whole/Tiny - a.walk"_s), hand);
    for (const QString &message : {u"The box creaks open."_s, u"The lid flies off."_s}) {
        WriteTiny(adventure, message);
        WalkthroughSet set(adventure);
        ASSERT_TRUE(set.replayAll({}));
        ASSERT_EQ(set.entries().size(), 1u);
        QString error;
        ASSERT_TRUE(set.accept(0, &error)) << error.toStdString();
        ASSERT_TRUE(AcceptReplay(whole, ReplayFile(whole, adventure), &error)) << error.toStdString();
        EXPECT_EQ(ReadAll(walk), ReadAll(whole)) << message.toStdString();
        EXPECT_TRUE(set.entries()[0].outcome->clean());
        EXPECT_TRUE(ReplayFile(walk, adventure).clean());
    }
}

// A hand-written file whose last line is a note its editor left without a
// line end is accepted, and the note stays as the author wrote it.
TEST(AuthorsWalkthrough, AcceptTakesAFileEndingInANoteWithNoLineEnd)
{
    const QString adventure = WriteTiny(tempPath(u"Tiny.tqx"_s));
    const QString walk = orvix::test::writeFile(tempPath(u"Tiny - note.walk"_s), "light lamp\n# lit, the end");
    QString error;
    ASSERT_TRUE(AcceptReplay(walk, ReplayFile(walk, adventure), &error)) << error.toStdString();
    const QByteArray accepted = ReadAll(walk);
    EXPECT_TRUE(accepted.startsWith("Orvix walkthrough\n")) << accepted.toStdString();
    EXPECT_TRUE(accepted.endsWith("\n> light lamp\n|\n| The lamp glows brightly.\n| [SM5]\n| [SM33][SM34]\n"
                                  "# lit, the end"))
        << accepted.toStdString();
    EXPECT_TRUE(ReplayFile(walk, adventure).clean());
}

// Recorded in play with commands a script gave in lower case (taken, as
// typed keys are, in capitals), the file's heading lines given CRLF ends by
// the author's editor: after a change, Accept rewrites the one answer that
// differs, and neither the recorded commands nor any line end.
TEST(AuthorsWalkthrough, AcceptAfterAChangeKeepsRecordedScriptCommands)
{
    const QString adventure = WriteTiny(tempPath(u"games/Tiny.tqx"_s));
    orvix::test::writeFile(tempPath(u"games/in.scr"_s), ">>light lamp\r\n>>open box\r\n>>Y\r\n>>get ball\r\n");
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    const Walkthrough played =
        orvix::test::RecordScriptPlay(f, adventure, tempPath(u"games/in.scr"_s), 4, {u"INVENTORY"_s}).walk;
    const QString walk = tempPath(u"games/Tiny - script.walk"_s);
    QString error;
    ASSERT_TRUE(WriteWalkthrough(walk, played, &error)) << error.toStdString();
    QByteArray recorded = ReadAll(walk);
    // The commands stand as the game took them: as the keys typed would give them.
    for (const char *line : {"\n> LIGHT LAMP\n", "\n> OPEN BOX\n", "\n>> Y\n", "\n> GET BALL\n"})
        EXPECT_TRUE(recorded.contains(line)) << line << recorded.toStdString();
    recorded.replace("Orvix walkthrough\n", "Orvix walkthrough\r\n").replace("type: ORV\n", "type: ORV\r\n");
    orvix::test::writeFile(walk, recorded);
    ASSERT_TRUE(ReplayFile(walk, adventure).clean());

    ExpectOnlyTheDifferingAnswerChanges(walk, WriteTiny(adventure, u"The lid flies off."_s), "\n");
    const QByteArray after = ReadAll(walk);
    EXPECT_TRUE(after.startsWith("Orvix walkthrough\r\n"));
    EXPECT_TRUE(after.contains("\ntype: ORV\r\n"));
    for (const char *line : {"\n> LIGHT LAMP\n", "\n> OPEN BOX\n", "\n>> Y\n", "\n> GET BALL\n"})
        EXPECT_TRUE(after.contains(line)) << line << after.toStdString();
}

// The outcome of a replay of `bytes` in which the turns `present` names gave
// those answers and every other turn its recorded one.
ReplayOutcome OutcomeOf(const QByteArray &bytes, const std::map<int, QString> &present)
{
    ReadResult read = ParseWalkthrough(bytes, u"T - x.walk"_s);
    EXPECT_TRUE(read.walk) << read.error.toStdString();
    ReplayOutcome out;
    if (!read.walk)
        return out;
    out.present = *read.walk;
    out.present.digest = WalkthroughDigest(bytes);
    out.present.adventure = out.present.title = u"T"_s;
    out.present.type = u"ORV"_s;
    const auto turn = [&](int number, int line, const QString &recorded, bool known) {
        Turn t;
        t.number = number;
        t.line = line;
        t.recorded = recorded;
        t.recordedKnown = known;
        t.present = present.count(number) ? present.at(number) : recorded;
        t.differs = known && t.present != recorded;
        out.turns.push_back(t);
    };
    turn(0, 0, read.walk->opening, read.walk->openingRecorded);
    for (std::size_t i = 0; i < read.walk->steps.size(); ++i) {
        const Step &s = read.walk->steps[i];
        turn(int(i + 1), s.line, s.answer, s.recorded);
    }
    return out;
}

// Only the answers named are written, where the old one stood; every other
// byte stays: a byte-order mark, each line's own end, a note among the lines
// of an answer, a last line with no end (which gets the file's end once an
// answer follows it).
TEST(AcceptedText, WritesOnlyTheAnswersOfTheTurnsNamed)
{
    const QByteArray heading = "Orvix walkthrough\nadventure: T\ntitle: T\ntype: ORV\nrandom start: 1\n";
    const struct
    {
        const char *what;
        QByteArray bytes;
        std::map<int, QString> present;
        QByteArray expected;
    } cases[] = {
        {"mixed ends, CRLF most, a note among the answer's lines",
         "Orvix walkthrough\r\nadventure: T\r\ntitle: T\r\ntype: ORV\r\nrandom start: 1\r\n| hi\r\n> look\r\n"
         "| old one\n# note\r\n| old two\r\n> go\n| there\r\n",
         {{1, u"new one\nnew two"_s}},
         "Orvix walkthrough\r\nadventure: T\r\ntitle: T\r\ntype: ORV\r\nrandom start: 1\r\n| hi\r\n> look\r\n"
         "| new one\r\n| new two\r\n# note\r\n> go\n| there\r\n"},
        {"an opening and an input added by hand, with no answers yet",
         heading + "# head\n> look\n| a room\n> wait\n# after\n",
         {{0, u"Welcome"_s}, {2, u"Time passes."_s}},
         heading + "# head\n| Welcome\n> look\n| a room\n> wait\n| Time passes.\n# after\n"},
        {"by hand, a byte-order mark, no end on the last line",
         "\xEF\xBB\xBFlook\n# n\ngo",
         {{0, u"Hi"_s}, {1, u"Room"_s}, {2, u"There"_s}},
         "\xEF\xBB\xBF" + heading + "| Hi\n> look\n| Room\n# n\n> go\n| There\n"},
        {"by hand, ending in a note with no end", "look\r\n# the end",
         {{0, u"Hi"_s}, {1, u"Room"_s}},
         "Orvix walkthrough\r\nadventure: T\r\ntitle: T\r\ntype: ORV\r\nrandom start: 1\r\n| Hi\r\n> look\r\n"
         "| Room\r\n# the end"},
        {"recorded, ending in a note with no end", heading + "| Hi\n> look\n| a room\n# the end",
         {{1, u"Room"_s}}, heading + "| Hi\n> look\n| Room\n# the end"},
    };
    for (const auto &c : cases) {
        QString error;
        const std::optional<QByteArray> text = AcceptedText(c.bytes, OutcomeOf(c.bytes, c.present), &error);
        ASSERT_TRUE(text) << c.what << ": " << error.toStdString();
        EXPECT_EQ(*text, c.expected) << c.what;
        // What Accept writes, its reader takes.
        EXPECT_EQ(WrittenRefusal(*text, u"T - x.walk"_s), QString()) << c.what;
    }
    // Bytes other than those replayed are not written onto.
    QString error;
    const ReplayOutcome replayed = OutcomeOf(heading + "> look\n| a\n", {{1, u"b"_s}});
    EXPECT_FALSE(AcceptedText(heading + "> look\n| a\n# edited since\n", replayed, &error));
    EXPECT_TRUE(error.contains(u"changed since it was replayed"_s)) << error.toStdString();
}

bool MakeLink(const QString &target, const QString &at)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

bool IsLink(const QString &path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// What stands at a walkthrough's name and is no regular file is listed as
// refused, naming why, and nothing is read or written through it: a link to
// a walkthrough in the folder, to a file outside it, to a system file; a
// folder; a pipe.
TEST(AuthorsWalkthrough, NoLinkFolderOrPipeIsReadOrWritten)
{
    const QString adventure = WriteTiny(tempPath(u"games/Tiny.tqx"_s));
    const QByteArray hand = "LIGHT LAMP\nOPEN BOX\nY\n";
    const QString real = orvix::test::writeFile(tempPath(u"games/Tiny - real.walk"_s), hand);
    const QString outside = orvix::test::writeFile(tempPath(u"elsewhere/target.txt"_s), "the user's own file\n");
    const QString games = QFileInfo(adventure).absolutePath();
    ASSERT_TRUE(MakeLink(u"Tiny - real.walk"_s, games + u"/Tiny - inside.walk"_s));
    ASSERT_TRUE(MakeLink(u"../elsewhere/target.txt"_s, games + u"/Tiny - outside.walk"_s));
    ASSERT_TRUE(MakeLink(u"/etc/hostname"_s, games + u"/Tiny - system.walk"_s));
    ASSERT_TRUE(QDir().mkpath(games + u"/Tiny - folder.walk"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(games + u"/Tiny - pipe.walk"_s).constData(), 0600), 0);
    const QByteArray system = ReadAll(u"/etc/hostname"_s);

    WalkthroughSet set(adventure);
    const struct
    {
        const char16_t *name, *why;
    } expected[] = {{u"folder", u"it is a folder"},
                    {u"inside", u"it is a link to Tiny - real.walk"},
                    {u"outside", u"it is a link to ../elsewhere/target.txt"},
                    {u"pipe", u"it is not a regular file"},
                    {u"real", nullptr},
                    {u"system", u"it is a link to /etc/hostname"}};
    const auto check = [&](const char *when) {
        ASSERT_EQ(set.entries().size(), std::size(expected)) << when;
        for (std::size_t i = 0; i < set.entries().size(); ++i) {
            const WalkthroughSet::Entry &e = set.entries()[i];
            SCOPED_TRACE(std::string(when) + ": " + e.name.toStdString());
            EXPECT_EQ(e.name, QString::fromUtf16(expected[i].name));
            if (!expected[i].why) {
                EXPECT_TRUE(!e.outcome || e.outcome->error.isEmpty());
                continue;
            }
            ASSERT_TRUE(e.outcome);
            EXPECT_TRUE(e.outcome->error.contains(QString::fromUtf16(expected[i].why))) << e.outcome->error.toStdString();
            EXPECT_TRUE(e.outcome->error.contains(u"is refused"_s)) << e.outcome->error.toStdString();
        }
    };
    check("listed");
    EXPECT_TRUE(set.replayAll({}));
    check("replayed");
    EXPECT_EQ(set.summary(), u"1 does not; 5 refused."_s)
        << set.summary().toStdString();

    // Accept of the links in the folder and outside it writes nothing anywhere.
    for (std::size_t i : {std::size_t(1), std::size_t(2)}) {
        QString error;
        EXPECT_FALSE(set.accept(i, &error));
    }
    // A replay of the file at the name, then a link put there before Accept.
    const QString swapped = orvix::test::writeFile(tempPath(u"games/Tiny - swapped.walk"_s), hand);
    const ReplayOutcome played = ReplayFile(swapped, adventure);
    ASSERT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    ASSERT_TRUE(QFile::remove(swapped));
    ASSERT_TRUE(MakeLink(u"../elsewhere/target.txt"_s, swapped));
    QString error;
    EXPECT_FALSE(AcceptReplay(swapped, played, &error));
    EXPECT_TRUE(error.contains(u"is a link"_s)) << error.toStdString();
    // Save Walkthrough's write too.
    EXPECT_FALSE(WriteWalkthroughText(games + u"/Tiny - outside.walk"_s, hand, &error));
    EXPECT_TRUE(error.contains(u"it is a link to ../elsewhere/target.txt"_s)) << error.toStdString();

    EXPECT_EQ(ReadAll(outside), "the user's own file\n");
    EXPECT_EQ(ReadAll(real), hand);
    EXPECT_EQ(ReadAll(u"/etc/hostname"_s), system);
    for (const char16_t *name : {u"inside", u"outside", u"system", u"swapped"})
        EXPECT_TRUE(IsLink(games + u"/Tiny - "_s + QString::fromUtf16(name) + u".walk"_s))
            << QString::fromUtf16(name).toStdString();
    EXPECT_EQ(QDir(games).entryList({u".*"_s}, QDir::Files | QDir::Hidden | QDir::System), QStringList())
        << "no work file is left";
}

// Accept onto a disk that takes only part of the file (a file-size limit
// here, a full disk the same) is refused, naming the walkthrough and the
// system's reason, and the author's file stays byte for byte with nothing
// left beside it.
TEST(AuthorsWalkthrough, AcceptCutShortKeepsTheAuthorsFile)
{
    const QString adventure = WriteTiny(tempPath(u"cut/Tiny.tqx"_s));
    QByteArray hand = "# The long way round\n";
    for (int i = 0; i < 500; ++i)
        hand += "light lamp\nopen box\ny\n";
    const QString walk = orvix::test::writeFile(tempPath(u"cut/Tiny - long.walk"_s), hand);
    WalkthroughSet set(adventure);
    ASSERT_TRUE(set.replayAll({}));
    ASSERT_EQ(set.entries().size(), 1u);
    const QStringList findings = orvix::test::InChildWithFileLimit(rlim_t(hand.size() + 4096), [&] {
        QString error;
        if (set.accept(0, &error))
            return QStringList{u"accepted"_s};
        if (error.contains(walk) && error.contains(qt_error_string(EFBIG)))
            return QStringList();
        return QStringList{u"said: "_s + error};
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_TRUE(ReadAll(walk) == hand);
    EXPECT_EQ(QDir(tempPath(u"cut"_s)).entryList({u".*"_s}, QDir::Files | QDir::Hidden | QDir::System), QStringList())
        << "no work file is left";
    // The same Accept with room for it writes the whole file.
    QString error;
    ASSERT_TRUE(set.accept(0, &error)) << error.toStdString();
    EXPECT_GT(ReadAll(walk).size(), hand.size() + 4096);
}

} // namespace
