/*
 * Pins down the text form of a walkthrough by sending small files through ParseWalkthrough and
 * WalkthroughText and back. Texts that must survive are compared after a second pass, and texts
 * that must not are matched by the error, which mostly names the line at fault. StepReader, which
 * hands out one step at a time, is held to the same steps and the same errors as the whole-file
 * reader. Further tests cover the files on disk, with their names, the listing beside an adventure
 * and the refused write, and whether a walkthrough belongs to an adventure. The last part writes a
 * tiny adventure, records a replay of it and hands damaged variants to the fuzz driver.
 */
#include "TestSupport.h"

#include "walkthrough/Walkthrough.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::walkthrough;

namespace {

const QByteArray kGood = "Orvix walkthrough\n"
                         "adventure: Castle\n"
                         "title: The Castle\n"
                         "type: ORV\n"
                         "random start: 42\n"
                         "| Welcome.\n"
                         "|\n"
                         "| What now?\n"
                         "> OPEN BOX\n"
                         "| Do you really want to open the box?\n"
                         ">> Y\n"
                         "| The box creaks open.\n"
                         "> WAIT\n"
                         "[key]\n"
                         "| Time passes.\n"
                         "[time-out]\n"
                         "| Nothing happens.\n";

// Covers each kind of step once: command, answer to a question, key and time-out. The texts
// compared at the end are the first and second writing, not kGood itself, so the test asks for a
// stable written form and not for a byte-for-byte copy of the input.
TEST(WalkthroughFile, ReadsWhatItWrites)
{
    const ReadResult read = ParseWalkthrough(kGood, u"Castle - one.walk"_s);
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    const Walkthrough &w = *read.walk;
    EXPECT_EQ(w.adventure, u"Castle"_s);
    EXPECT_EQ(w.title, u"The Castle"_s);
    EXPECT_EQ(w.type, u"ORV"_s);
    EXPECT_EQ(w.randomStart, 42u);
    // The bare "|" is an empty line of the opening, so three lines of file give "Welcome.", an
    // empty line and "What now?". The line end after the last of them is not part of the text.
    EXPECT_EQ(w.opening, u"Welcome.\n\nWhat now?"_s);
    // The count is asserted, not just expected, because the lines below index into steps and would
    // run past its end if a step were missing.
    ASSERT_EQ(w.steps.size(), 5u);
    EXPECT_EQ(w.steps[0].input, u"OPEN BOX"_s);
    EXPECT_EQ(w.steps[0].line, 9);
    EXPECT_EQ(w.steps[1].kind, StepKind::Answer);
    EXPECT_EQ(w.steps[1].input, u"Y"_s);
    EXPECT_EQ(w.steps[2].kind, StepKind::Command);
    EXPECT_FALSE(w.steps[2].recorded); // a command with no answer lines after it
    EXPECT_EQ(w.steps[3].kind, StepKind::Key);
    EXPECT_EQ(w.steps[3].answer, u"Time passes."_s);
    EXPECT_EQ(w.steps[4].kind, StepKind::TimeOut);
    const QByteArray again = WalkthroughText(w);
    const ReadResult reread = ParseWalkthrough(again, u"x.walk"_s);
    ASSERT_TRUE(reread.walk);
    EXPECT_EQ(WalkthroughText(*reread.walk), again);
}

// What the player did at each SAVE and LOAD dialog stands after the input, by
// the file's name alone, a control character and "%" written as "%" and two
// hex digits; lines before the first input are the opening's, and one among
// an answer's lines is its input's. A file without them reads as before.
TEST(WalkthroughFile, DialogsAreReadAndWrittenWithTheirInput)
{
    using Choice = orvix::engine::SavedGameChoice;
    const QByteArray text = "Orvix walkthrough\n"
                            "adventure: Castle\n"
                            "title: The Castle\n"
                            "type: ORV\n"
                            "random start: 42\n"
                            "[nothing loaded]\n"
                            "| Welcome.\n"
                            "> SAVE\n"
                            "[nothing saved]\n"
                            "[saved: a%25b%0A]c.sav]\n"
                            "| Saved.\n"
                            "> LOAD\n"
                            "| Loaded.\n"
                            "[loaded: a%25b%0A]c.sav]\n"
                            "[not a saved game: 50%.sav]\n";
    const ReadResult read = ParseWalkthrough(text, u"Castle - d.walk"_s);
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    const Walkthrough &w = *read.walk;
    const QString name = u"a%b\n]c.sav"_s;
    EXPECT_EQ(w.openingDialogs, (std::vector<Choice>{{Choice::Dialog::Load, Choice::Outcome::Nothing, {}}}));
    ASSERT_EQ(w.steps.size(), 2u);
    // Two dialogs under one SAVE keep the order of the file: first the one where nothing was
    // saved, then the one that saved. A choice where nothing happened carries an empty name.
    EXPECT_EQ(w.steps[0].dialogs, (std::vector<Choice>{{Choice::Dialog::Save, Choice::Outcome::Nothing, {}},
                                                       {Choice::Dialog::Save, Choice::Outcome::Done, name}}));
    EXPECT_EQ(w.steps[1].dialogs, (std::vector<Choice>{{Choice::Dialog::Load, Choice::Outcome::Done, name},
                                                       {Choice::Dialog::Load, Choice::Outcome::Refused, u"50%.sav"_s}}));
    EXPECT_EQ(w.steps[1].answer, u"Loaded."_s);
    // Written back after their input, before its answer.
    const QByteArray written = WalkthroughText(w);
    // In the input "| Loaded." stands between the command and its dialogs; here the dialogs come
    // first. The lone "%" of 50%.sav is now written as %25, so the text is normalised on the first
    // writing and must stay the same on the second.
    EXPECT_TRUE(written.contains("> LOAD\n[loaded: a%25b%0A]c.sav]\n[not a saved game: 50%25.sav]\n| Loaded.\n"))
        << written.toStdString();
    const ReadResult again = ParseWalkthrough(written, u"Castle - d.walk"_s);
    ASSERT_TRUE(again.walk) << again.error.toStdString();
    EXPECT_EQ(WalkthroughText(*again.walk), written);

    // Three near misses of the form: no name after the blank, no closing bracket, and a blank
    // before the bracket. None may pass as a dialog or be dropped in silence.
    for (const QByteArray &bad : {QByteArray("[saved: ]"), QByteArray("[loaded: x.sav"), QByteArray("[nothing saved ]")}) {
        const ReadResult refused = ParseWalkthrough(text + bad + '\n', u"w.walk"_s);
        EXPECT_FALSE(refused.walk) << bad.toStdString();
        EXPECT_TRUE(refused.error.startsWith(u"Line 16 of w.walk: "_s)) << refused.error.toStdString();
    }
}

// The second and each further file of one name a recording met is marked
// " #2", " #3" after the name, and a "#" in the name itself is written as
// "%23", so the mark is never a part of a name; a mark that is no number
// from 1 (or a line an older version wrote with a "#" in the name) is read
// as the name, as an older reader reads every mark.
TEST(WalkthroughFile, TheFilesOfOneNameAreNumberedAfterIt)
{
    using Choice = orvix::engine::SavedGameChoice;
    const QByteArray head = "Orvix walkthrough\ntype: ORV\nrandom start: 1\n> SAVE\n";
    // A mark needs a blank before the "#", a first digit other than 0 and at most nine digits:
    // #123456789 is a number, while #02, #0 and #1234567890 stay in the name. Only the mark at the
    // end counts, so "a%23b #7.sav #3" is file 3 of "a#b #7.sav". Number 1 is the unmarked case,
    // so #1 is read but not written back. Each "#" kept in a name comes back as %23, and then a
    // second reading cannot take it for a mark.
    const struct
    {
        const char *line;
        const char16_t *name;
        int file;
        const char *written; // "" when written back as read
    } cases[] = {
        {"[saved: s.sav]", u"s.sav", 1, ""},
        {"[saved: s.sav #2]", u"s.sav", 2, ""},
        {"[saved: s.sav #123456789]", u"s.sav", 123456789, ""},
        {"[saved: a%23b #7.sav #3]", u"a#b #7.sav", 3, "[saved: a%23b %237.sav #3]"},
        {"[saved: s.sav #1]", u"s.sav", 1, "[saved: s.sav]"},
        {"[saved: a #2.sav]", u"a #2.sav", 1, "[saved: a %232.sav]"},
        {"[saved: x #0]", u"x #0", 1, "[saved: x %230]"},
        {"[saved: x #02]", u"x #02", 1, "[saved: x %2302]"},
        {"[saved: x #1234567890]", u"x #1234567890", 1, "[saved: x %231234567890]"},
        {"[saved: x#2]", u"x#2", 1, "[saved: x%232]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const ReadResult read = ParseWalkthrough(head + c.line + "\n", u"w.walk"_s);
        ASSERT_TRUE(read.walk) << read.error.toStdString();
        ASSERT_EQ(read.walk->steps.size(), 1u);
        const Choice expected{Choice::Dialog::Save, Choice::Outcome::Done, QString::fromUtf16(c.name), c.file};
        EXPECT_EQ(read.walk->steps[0].dialogs, std::vector<Choice>{expected});
        const QByteArray written = *c.written ? QByteArray(c.written) : QByteArray(c.line);
        // The command before and the line end after are part of the match, so the dialog must
        // stand directly below its SAVE and nothing may follow the bracket.
        EXPECT_TRUE(WalkthroughText(*read.walk).contains("> SAVE\n" + written + '\n'))
            << WalkthroughText(*read.walk).toStdString();
    }
    // Two blanks follow the colon: the first belongs to the form, the second to the mark. That
    // leaves file 2 of an empty name, which is refused instead of being read as a file called
    // "#2".
    const ReadResult noName = ParseWalkthrough(head + "[loaded:  #2]\n", u"w.walk"_s);
    EXPECT_EQ(noName.error.toStdString(), "Line 5 of w.walk: the line names no file.");
}

TEST(WalkthroughFile, HandWrittenIsCommandsOnly)
{
    const ReadResult read = ParseWalkthrough("# to the garden\nN\n\nGET BALL\nÉTÉ\n", u"h.walk"_s);
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    EXPECT_TRUE(read.walk->handWritten);
    ASSERT_EQ(read.walk->steps.size(), 3u);
    EXPECT_EQ(read.walk->steps[1].input, u"GET BALL"_s);
    EXPECT_EQ(read.walk->steps[1].line, 4);
    EXPECT_EQ(read.walk->steps[2].input, u"ÉTÉ"_s);
    // A last line without its line end is how editors often leave a hand-written file.
    EXPECT_TRUE(ParseWalkthrough("N\nS", u"h.walk"_s).walk);
}

TEST(WalkthroughFile, DamagedFilesAreRefusedNamingTheLine)
{
    // The command is 256 letters without the "> " before it, which is already too long. The limit
    // holds for hand-written commands too, as the case with 300 letters shows.
    const QByteArray longCommand = "> " + QByteArray(256, 'A') + '\n';
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"a line cut short", kGood.left(kGood.size() - 5), u"Line 17 of w.walk: the line is cut short"_s},
        {"a command longer than the input line", kGood + longCommand, u"Line 18 of w.walk: the command is longer"_s},
        {"a hand-written command too long", QByteArray("N\n") + QByteArray(300, 'B') + '\n',
         u"Line 2 of w.walk: the command is longer"_s},
        {"bytes that are not UTF-8", kGood + "> GET \xE9t\xE9\n", u"Line 18 of w.walk: the line holds bytes that are not UTF-8"_s},
        {"not UTF-8 by hand", QByteArray("N\nGET \xFF\n"), u"Line 2 of w.walk: the line holds bytes that are not UTF-8"_s},
        {"a type that is none", QByteArray(kGood).replace("type: ORV", "type: ZX"), u"Line 4 of w.walk: \"ZX\" is no adventure type"_s},
        {"a random start that is no number", QByteArray(kGood).replace("start: 42", "start: 4x2"), u"Line 5 of w.walk: the random start"_s},
        {"a random start too large", QByteArray(kGood).replace("start: 42", "start: 4294967296"), u"Line 5 of w.walk: the random start"_s},
        {"a header twice", QByteArray(kGood).replace("title: The Castle\n", "title: A\ntitle: B\n"), u"Line 4 of w.walk: \"title\" is given twice"_s},
        {"a line of no known form", QByteArray(kGood).replace("[key]", "[ke"), u"Line 14 of w.walk: \"[ke\" is no line"_s},
        {"a header among the steps", kGood + "type: ORV\n", u"Line 18 of w.walk: \"type: ORV\" is no line"_s},
        {"an empty command", kGood + ">\n", u"Line 18 of w.walk: the line holds no command"_s},
        {"a control character", kGood + "> GET\x01\n", u"Line 18 of w.walk: the command holds a control character"_s},
        {"no random start", QByteArray(kGood).replace("random start: 42\n", ""), u"gives no random start"_s},
        {"nothing to play", QByteArray("# only a comment\n"), u"holds no command"_s},
    };
    for (const auto &c : cases) {
        const ReadResult read = ParseWalkthrough(c.bytes, u"w.walk"_s);
        EXPECT_FALSE(read.walk) << c.what;
        EXPECT_TRUE(read.error.startsWith(c.expected) || read.error.contains(c.expected))
            << c.what << ": " << read.error.toStdString();
        // A replay's reader refuses it before any step is given, the same way.
        StepReader steps(c.bytes, u"w.walk"_s);
        EXPECT_EQ(steps.error(), read.error) << c.what;
        Step step;
        EXPECT_FALSE(steps.next(step)) << c.what;
    }
}

// A replay's reader gives the steps the reader reads, one at a time, and
// the heading and notes around them.
TEST(WalkthroughFile, AStepReaderGivesWhatTheReaderReads)
{
    // The second text has a UTF-8 byte order mark, CR LF line ends and a last line without an end;
    // the mark must not hide the "#" of the first note. The third adds a note, a dialog and a
    // closing blank line to the recorded form.
    for (const QByteArray &bytes : {kGood, QByteArray("\xEF\xBB\xBF# by hand\r\nN\r\n\r\nGET BALL\r\n# end"),
                                    kGood + "# a note\n> LOOK\n[saved: a.sav]\n| Saved.\n\n"}) {
        const ReadResult read = ParseWalkthrough(bytes, u"w.walk"_s);
        ASSERT_TRUE(read.walk) << read.error.toStdString();
        StepReader steps(bytes, u"w.walk"_s);
        ASSERT_EQ(steps.error(), QString());
        EXPECT_EQ(steps.size(), read.walk->steps.size());
        Walkthrough again = steps.head();
        // One Step object serves the whole loop, so next must replace what the step before left in
        // it. WAIT in kGood has no answer lines and follows a step that has one; an answer left
        // over would show in the text compared below.
        for (Step step; steps.next(step);)
            again.steps.push_back(step);
        EXPECT_EQ(WalkthroughText(again), WalkthroughText(*read.walk)) << bytes.toStdString();
        // The written text does not carry the steps' line numbers, so a wrong one would pass the
        // comparison above.
        EXPECT_EQ(again.steps.back().line, read.walk->steps.back().line);
    }
}

// The author's notes and blank lines are written back where they stood: in
// the heading, between the turns, after the last; a note among an answer's
// lines goes after that answer. A hand-written file keeps its own.
TEST(WalkthroughFile, NotesAndBlankLinesAreWrittenBackWhereTheyStood)
{
    const QByteArray recorded = "Orvix walkthrough\n"
                                "# recorded on the train\n"
                                "adventure: Castle\n"
                                "title: The Castle\n"
                                "type: ORV\n"
                                "random start: 42\n"
                                "\n"
                                "| Welcome.\n"
                                "\n"
                                "# first the box\n"
                                "> OPEN BOX\n"
                                "| Do you really want to open the box?\n"
                                "# say yes\n"
                                "| (it asks)\n"
                                ">> Y\n"
                                "| The box creaks open.\n"
                                "   \n"
                                "# the end\n";
    // Two notes move against the input. The one between the heading's fields goes below them all,
    // and "# say yes" goes below "| (it asks)" because an answer is written as one block. The line
    // of three blanks keeps its blanks.
    const QByteArray written = "Orvix walkthrough\n"
                               "adventure: Castle\n"
                               "title: The Castle\n"
                               "type: ORV\n"
                               "random start: 42\n"
                               "# recorded on the train\n"
                               "\n"
                               "| Welcome.\n"
                               "\n"
                               "# first the box\n"
                               "> OPEN BOX\n"
                               "| Do you really want to open the box?\n"
                               "| (it asks)\n"
                               "# say yes\n"
                               ">> Y\n"
                               "| The box creaks open.\n"
                               "   \n"
                               "# the end\n";
    const QByteArray handWritten = "# to the garden\n\nN\n# then\nGET BALL\n\n";
    // A hand-written file is written in the recorded form: heading, a bare "|" for the empty
    // opening, and ">" before each command with a bare "|" for its empty answer. The notes and
    // blank lines keep their places between them. The test sets no random start, so the 1 is what
    // a hand-written file gets by itself.
    const QByteArray handAccepted = "Orvix walkthrough\n"
                                    "adventure: Castle\ntitle: The Castle\ntype: ORV\nrandom start: 1\n"
                                    "|\n"
                                    "# to the garden\n\n> N\n|\n# then\n> GET BALL\n|\n\n";
    const struct
    {
        const char *what;
        QByteArray bytes;
        QByteArray expected;
    } cases[] = {{"recorded", recorded, written}, {"hand-written", handWritten, handAccepted}};
    for (const auto &c : cases) {
        // Not const, since the three heading fields are filled in below. The recorded case already
        // holds the same values, so only the hand-written one gains by it.
        ReadResult read = ParseWalkthrough(c.bytes, u"w.walk"_s);
        ASSERT_TRUE(read.walk) << c.what << ": " << read.error.toStdString();
        // As a replay gives it before Accept writes it.
        read.walk->adventure = u"Castle"_s;
        read.walk->title = u"The Castle"_s;
        read.walk->type = u"ORV"_s;
        EXPECT_EQ(WalkthroughText(*read.walk), c.expected) << c.what;
        // Written once, the file reads back as it is.
        const ReadResult again = ParseWalkthrough(c.expected, u"w.walk"_s);
        ASSERT_TRUE(again.walk) << c.what << ": " << again.error.toStdString();
        EXPECT_EQ(WalkthroughText(*again.walk), c.expected) << c.what;
    }
}

// What the reader would refuse is never written, and the file stays as it was.
TEST(WalkthroughFile, NeverWritesWhatTheReaderRefuses)
{
    const QString path = orvix::test::tempPath(u"Castle - long.walk"_s);
    const QByteArray before = "N\nS\n";
    // Many turns sharing one answer: 70 MB of file from little memory.
    Walkthrough huge;
    huge.adventure = u"Castle"_s;
    huge.title = u"The Castle"_s;
    huge.type = u"ORV"_s;
    const QString answer = QString(99, u'x');
    // Each turn takes 7 bytes for "> LOOK" and 102 for its answer, line ends included. 700000
    // times 109 is about 76 million bytes, past 64 MB even when counted in units of 1024 times
    // 1024. Copies of a QString share their letters until one is changed, so the answer is held
    // once.
    huge.steps.assign(700000, Step{StepKind::Command, u"LOOK"_s, answer, true, 0, {}, {}});
    Walkthrough longLine;
    longLine.adventure = huge.adventure;
    longLine.title = huge.title;
    longLine.type = huge.type;
    longLine.steps.assign(1, Step{StepKind::Command, u"LOOK"_s, QString(2 * 1024 * 1024, u'y'), true, 0, {}, {}});
    const struct
    {
        const char *what;
        // A reference, so that the 700000 steps are not copied into the table. Both walkthroughs
        // must live as long as the table does.
        const Walkthrough &walk;
        QString expected;
    } cases[] = {{"larger than the reader takes", huge, u"MB, more than the 64 MB a walkthrough may hold"_s},
                 {"a line longer than the reader takes", longLine, u"could not be read back. Line 8 of Castle - long.walk: the line is longer"_s}};
    for (const auto &c : cases) {
        // Written anew for each case, so the comparison at the end of the loop does not depend on
        // what the case before left.
        orvix::test::writeFile(path, before);
        QString error;
        EXPECT_FALSE(WriteWalkthrough(path, c.walk, &error)) << c.what;
        EXPECT_TRUE(error.contains(c.expected)) << c.what << ": " << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << c.what;
    }
    // Hidden files are listed too, since a work file may have a name that starts with a dot. The
    // filter keeps the names that contain "long" and leaves other files out of the count.
    EXPECT_EQ(QDir(orvix::test::tempDir()).entryList(QDir::Hidden | QDir::Files).filter(u"long"_s),
              QStringList{u"Castle - long.walk"_s})
        << "no work file is left";
}

// Only names of the form "Castle - name.walk" count: "Castles - c.walk" begins with the same
// letters but belongs to another adventure, and "Castle - d.txt" has the wrong ending. b is
// written before a, yet a must be listed first, so the list is sorted by name and not by the order
// of writing.
TEST(WalkthroughFile, FilesBesideTheAdventure)
{
    const QString adventure = orvix::test::tempPath(u"Castle.tqx"_s);
    EXPECT_EQ(WalkthroughPath(adventure, u"to the tower"_s), orvix::test::tempPath(u"Castle - to the tower.walk"_s));
    orvix::test::writeFile(orvix::test::tempPath(u"Castle - b.walk"_s), "N\n");
    orvix::test::writeFile(orvix::test::tempPath(u"Castle - a.walk"_s), "N\n");
    orvix::test::writeFile(orvix::test::tempPath(u"Castles - c.walk"_s), "N\n");
    orvix::test::writeFile(orvix::test::tempPath(u"Castle - d.txt"_s), "N\n");
    const QStringList found = WalkthroughsOf(adventure);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(WalkthroughName(found[0], u"Castle"_s), u"a"_s);
    EXPECT_EQ(WalkthroughName(found[1], u"Castle"_s), u"b"_s);
    EXPECT_FALSE(NameRefusal(u"a/b"_s).isEmpty());
    EXPECT_FALSE(NameRefusal(u" "_s).isEmpty());
    EXPECT_TRUE(NameRefusal(u"to the tower"_s).isEmpty());
    // A folder by the name of a walkthrough is listed, to be refused.
    QDir().mkpath(orvix::test::tempPath(u"Castle - e.walk"_s));
    // Sorted by name, the folder e comes after a and b, so index 2 below is the folder and index 0
    // an ordinary file.
    const QStringList withFolder = WalkthroughsOf(adventure);
    ASSERT_EQ(withFolder.size(), 3);
    EXPECT_TRUE(WalkthroughFileRefusal(withFolder[0]).isEmpty());
    EXPECT_TRUE(WalkthroughFileRefusal(withFolder[2]).contains(u"it is a folder"_s));
    const ReadResult folder = ReadWalkthrough(withFolder[2]);
    EXPECT_FALSE(folder.walk);
    EXPECT_TRUE(folder.error.contains(u"Castle - e.walk is refused: it is a folder"_s)) << folder.error.toStdString();
}

// The type must agree, and then either the name or the title is enough, so an adventure that was
// renamed or retitled keeps its walkthroughs. Castle against Tower fails on both. In the last two
// checks only the type differs: it is refused by default and accepted when the third argument is
// true.
TEST(WalkthroughFile, IdentityIsTypeAndNameOrTitle)
{
    Walkthrough w;
    w.adventure = u"Castle"_s;
    w.title = u"The Castle"_s;
    w.type = u"ORV"_s;
    EXPECT_TRUE(IdentityRefusal(w, {u"Castle"_s, u"The Castle"_s, u"ORV"_s}).isEmpty());
    EXPECT_TRUE(IdentityRefusal(w, {u"Castle2"_s, u"The Castle"_s, u"ORV"_s}).isEmpty()); // renamed
    EXPECT_TRUE(IdentityRefusal(w, {u"Castle"_s, u"Castle Revised"_s, u"ORV"_s}).isEmpty()); // retitled
    EXPECT_TRUE(IdentityRefusal(w, {u"Tower"_s, u"The Tower"_s, u"ORV"_s}).contains(u"another adventure"_s));
    EXPECT_TRUE(IdentityRefusal(w, {u"Castle"_s, u"The Castle"_s, u"Orvix"_s}).contains(u"of a ORV adventure"_s));
    EXPECT_TRUE(IdentityRefusal(w, {u"Castle"_s, u"The Castle"_s, u"Orvix"_s}, true).isEmpty());
}

} // namespace

#include "FuzzDriver.h"
#include "walkthrough/Replay.h"
#include "support/TinyAdventures.h"

#include "core/Database.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// A file that can't be opened gives "none", which no digest of 64 hex digits can equal, so a file
// that vanishes changes the result just as changed bytes do.
QString FileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return u"none"_s;
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

// Damaged walkthroughs are replayed whole or refused naming their line, and
// neither the adventure nor the walkthrough is ever written.
TEST(WalkthroughFuzz, DamagedWalkthroughsReplayWholeOrAreRefused)
{
    orvix::test::AdventureFixture tiny = orvix::test::TinyOrvAdventure();
    tiny.setting(u"advname"_s, u"Tiny"_s);
    QString error;
    const QString adventure = tiny.write(orvix::test::tempPath(u"games/Tiny.tqx"_s), &error);
    ASSERT_FALSE(adventure.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    const QString walk = WalkthroughPath(adventure, u"fuzz"_s);
    orvix::test::writeFile(walk, "LIGHT LAMP\nOPEN BOX\nY\nWAIT\nX\nN\nGET BALL\n");
    // The replay of the hand-written commands is accepted into the same file, which turns it into
    // the recorded form. It must be opened after this, or the fuzzing would start from the plain
    // commands.
    ASSERT_TRUE(AcceptReplay(walk, ReplayFile(walk, adventure), &error)) << error.toStdString();
    QFile recorded(walk);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));

    orvix::test::FuzzReader reader;
    reader.name = u"walkthrough"_s;
    // One recorded and one hand-written text, so that damage reaches both forms. The recorded
    // bytes are taken here, before the first call of read puts other bytes into the same file.
    reader.goodInputs = {recorded.readAll(), "LIGHT LAMP\nOPEN BOX\nY\nN\n"};
    // Each input goes through the file on disk and a full replay, not just through the parser. An
    // empty error counts as accepted. The lambda holds references to walk and adventure, which
    // live until RunFuzz returns.
    reader.read = [&](const QByteArray &input) {
        orvix::test::writeFile(walk, input);
        const ReplayOutcome out = ReplayFile(walk, adventure);
        return orvix::test::FuzzOutcome{out.error.isEmpty(), out.error};
    };
    reader.target = [&] { return FileHash(adventure); };
    reader.undo = [] {};
    // An empty result means the message will do; otherwise the result is the complaint. Messages
    // about the whole file name no line, such as the one for a text of notes alone, so
    // "walkthrough" and "holds no command" are let through as well. The file's own name, ending in
    // "fuzz.walk", does not contain "walkthrough" and so does not satisfy the check.
    reader.checkMessage = [](const QString &message) {
        return message.contains(u"Line "_s) || message.contains(u"walkthrough"_s) || message.contains(u"holds no command"_s)
                   ? QString()
                   : u"names no line: "_s + message;
    };
    reader.ordinaryCases = 60;
    RunFuzz(reader);
}

} // namespace
