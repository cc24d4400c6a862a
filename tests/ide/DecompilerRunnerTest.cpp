// The decompiler window's runs with stand-in decompilers: small shell
// scripts, started directly as programs, that log their folder and
// arguments and write a known output.

#include "TestSupport.h"
#include "core/Settings.h"
#include "ide/DecompilerRunner.h"
#include "ide/frmUnBrennOrv.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

const char *kFakeScript = R"(#!/bin/sh
log="$FAKE_DECOMP_LOG"
{ printf 'cwd=%s\n' "$PWD"; for a in "$@"; do printf 'arg=%s\n' "$a"; done; printf -- '--\n'; } >> "$log"
in=$1; shift; out=""; second=0
while [ $# -gt 0 ]; do
  case "$1" in
    -O)   out=$2; shift ;;
    -O?*) out=${1#-O}; second=1 ;;
    -L|-TZB|-TZ|-C|-G) ;;
    *)    [ -z "$out" ] && out=$1 ;;
  esac
  shift
done
echo "fake decompiler: $in -> $out"
[ -f "$in" ] || { echo "cannot open $in"; exit 2; }
case "${FAKE_DECOMP_MODE:-ok}" in
  ok)     cp "$FAKE_DECOMP_FIXTURE" "$out" ;;
  none)   exit 1 ;;
  second) [ "$second" = 1 ] && cp "$FAKE_DECOMP_FIXTURE" "$out" ;;
  slow)   sleep 5; cp "$FAKE_DECOMP_FIXTURE" "$out" ;;
esac
exit 0
)";

// Gives a test its own tools, games and out folders, so that files left in the program's folder
// can be told from input and output. The script inherits its settings from the test process's
// environment, so a test changes its behaviour with qputenv before starting a job.
class DecompilerRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(tempPath(u"tools"_s));
        QDir().mkpath(tempPath(u"games"_s));
        QDir().mkpath(tempPath(u"out"_s));
        for (const QString &name : {u"unbrenn-fake"_s, u"dirodi-fake"_s}) {
            const QString path = test::writeFile(tempPath(u"tools/"_s + name), kFakeScript);
            // The script is started directly as a program, so it needs the execute bit, which is
            // added to the permissions it already has.
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        }
        fixture = test::writeFile(tempPath(u"fixture.txt"_s), "DECOMPILED\n");
        logPath = tempPath(u"fake.log"_s);
        // Put back when the test ends; a test may change the mode in between.
        logVariable.emplace("FAKE_DECOMP_LOG", logPath.toLocal8Bit());
        fixtureVariable.emplace("FAKE_DECOMP_FIXTURE", fixture.toLocal8Bit());
        modeVariable.emplace("FAKE_DECOMP_MODE", "ok");
        // Title and text are joined into one string, for example "Error: No Input File Selected",
        // so a test can compare both at once.
        host.message = [this](const QString &text, const QString &title) { messages << title + u": "_s + text; };
        host.view = [this](const QString &path) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            viewed << QFileInfo(path).fileName() + u"="_s + QString::fromLatin1(f.readAll()).trimmed();
        };
        // Real processes are started here; the test for hanging programs replaces this to add a
        // cancel check.
        host.launch = [](const ide::ProcessRequest &r) { return ide::RunProcess(r); };
    }

    // Fills in the required fields and leaves the options at their defaults. Any program name
    // other than UnBrenn gets the dirodi script, which is the executable that belongs to UnOrv.
    ide::DecompilerJob job(const QString &program, const QString &input, const QString &output)
    {
        ide::DecompilerJob j;
        j.program = program;
        j.executable = tempPath(program == u"UnBrenn"_s ? u"tools/unbrenn-fake"_s : u"tools/dirodi-fake"_s);
        j.input = input;
        j.output = output;
        return j;
    }

    // Each run's arguments, one list per run, and the folders they ran in.
    QList<QStringList> runs(QStringList *folders = nullptr) const
    {
        QFile f(logPath);
        QList<QStringList> result;
        // The script creates the log on its first run, so a missing file means that nothing was
        // started and gives an empty list.
        if (!f.open(QIODevice::ReadOnly))
            return result;
        QStringList current;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            // Without a folders list, a cwd line fails this test and matches neither branch below,
            // so it is skipped.
            if (line.startsWith(u"cwd="_s) && folders)
                *folders << line.mid(4);
            else if (line.startsWith(u"arg="_s))
                current << line.mid(4);
            else if (line == u"--"_s) {
                // The script ends a run with a bare "--" line. An argument of that text would be
                // logged as "arg=--", so it cannot end a run early.
                result << current;
                current.clear();
            }
        }
        return result;
    }

    // Hidden files are listed too, so a leftover with a leading dot would also show up. The result
    // is sorted by name for comparison with kTools.
    QStringList toolsFolder() const
    {
        return QDir(tempPath(u"tools"_s)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // A file that cannot be opened gives the same empty result as an empty file, so tests that
    // care about absence use QFile::exists.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Optional because the values depend on paths that SetUp works out; destroying the fixture
    // ends their scope.
    std::optional<test::ScopedEnvironmentVariable> logVariable, fixtureVariable, modeVariable;
    ide::DecompilerHost host;
    QString fixture;
    QString logPath;
    QStringList messages;
    QStringList viewed;
};

// Kept in name order, since toolsFolder returns a sorted list and the comparison is exact.
const QStringList kTools = {u"dirodi-fake"_s, u"unbrenn-fake"_s};

TEST_F(DecompilerRun, UnBrennRunsInItsFolderWithTheShortNameCopy)
{
    const QString input = test::writeFile(tempPath(u"games/My Big Game.sna"_s), "SNAPSHOT");
    auto j = job(u"UnBrenn"_s, input, tempPath(u"out/Game.unb"_s));
    j.lOption = true;
    EXPECT_TRUE(ide::RunDecompiler(j, host));
    QStringList folders;
    const auto all = runs(&folders);
    ASSERT_EQ(all.size(), 1);
    // The spaces are dropped and the base name is cut to eight characters: "My Big Game" becomes
    // "MyBigGame", then "MyBigGam". The program gets bare file names, which work only because it
    // runs in the folder holding the copy. lOption adds -L.
    EXPECT_EQ(all[0], (QStringList{u"MyBigGam.sna"_s, u"-O"_s, u"Game.unb"_s, u"-L"_s, u"-TZB"_s}));
    // The script reports its folder with symbolic links resolved, so the expected path is made
    // canonical as well.
    EXPECT_EQ(folders.value(0), QFileInfo(tempPath(u"tools"_s)).canonicalFilePath());
    EXPECT_EQ(contents(tempPath(u"out/Game.unb"_s)), "DECOMPILED\n");
    // The copy, the work output and the listing are gone; the snapshot stays.
    EXPECT_EQ(toolsFolder(), kTools);
    EXPECT_EQ(contents(input), "SNAPSHOT");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(viewed.isEmpty());

    // Asked to look: the output at the chosen path is shown.
    j.look = true;
    // The first run's file is still at the output path, and it does not stop a second run.
    EXPECT_TRUE(ide::RunDecompiler(j, host));
    EXPECT_EQ(viewed, QStringList{u"Game.unb=DECOMPILED"_s});
}

TEST_F(DecompilerRun, DiRodiArgumentsCarryNoLOption)
{
    const QString input = test::writeFile(tempPath(u"games/Game.sna"_s), "SNAPSHOT");
    auto j = job(u"UnOrv"_s, input, tempPath(u"out/Game.uno"_s));
    // Set on purpose: the argument list below must come out without -L even so.
    j.lOption = true;
    EXPECT_TRUE(ide::RunDecompiler(j, host));
    const auto all = runs();
    ASSERT_EQ(all.size(), 1);
    // Here the output is a plain second argument, where UnBrenn takes it after -O.
    EXPECT_EQ(all[0], (QStringList{u"Game.sna"_s, u"Game.uno"_s, u"-C"_s, u"-G"_s}));
    EXPECT_TRUE(QFile::exists(tempPath(u"out/Game.uno"_s)));
    EXPECT_EQ(toolsFolder(), kTools);
}

TEST_F(DecompilerRun, SecondTryAndListingFallback)
{
    const QString input = test::writeFile(tempPath(u"games/Game.sna"_s), "SNAPSHOT");
    // In this mode the script writes its output only when the name is joined to -O. The first try
    // passes "-O" and "Game.unb" separately, gets no file, and so brings about the second try.
    qputenv("FAKE_DECOMP_MODE", "second");
    EXPECT_TRUE(ide::RunDecompiler(job(u"UnBrenn"_s, input, tempPath(u"out/Game.unb"_s)), host));
    auto all = runs();
    ASSERT_EQ(all.size(), 2);
    // The second try joins the name to the switch and passes -TZ in place of -TZB.
    EXPECT_EQ(all[1], (QStringList{u"Game.sna"_s, u"-OGame.unb"_s, u"-TZ"_s}));
    EXPECT_TRUE(QFile::exists(tempPath(u"out/Game.unb"_s)));

    // No output from either try: the listing of both is shown, then deleted,
    // and the old output is gone so nothing stale is left.
    QFile::remove(logPath);
    // The script now exits with 1 and writes no output, whichever form of -O it gets.
    qputenv("FAKE_DECOMP_MODE", "none");
    EXPECT_FALSE(ide::RunDecompiler(job(u"UnBrenn"_s, input, tempPath(u"out/Game.unb"_s)), host));
    EXPECT_EQ(runs().size(), 2);
    ASSERT_EQ(viewed.size(), 1);
    // The script prints one line per try, so its text appearing twice shows that the listing holds
    // both.
    EXPECT_TRUE(viewed[0].startsWith(u"Game.lis=fake decompiler: Game.sna -> Game.unb\nfake decompiler"_s))
        << viewed[0].toStdString();
    EXPECT_FALSE(QFile::exists(tempPath(u"out/Game.unb"_s)));
    EXPECT_EQ(toolsFolder(), kTools);
    EXPECT_TRUE(messages.isEmpty());
}

// Names with shell characters reach the program as one literal argument each
// and start nothing else.
TEST_F(DecompilerRun, ShellCharactersStayInsideOneArgument)
{
    const QString input = test::writeFile(tempPath(u"games/a&b;c|d.sna"_s), "SNAPSHOT");
    // If a shell took this name apart, the part after the semicolon would create a file called
    // pwned. The checks below look for it in the program's folder and in the temporary folder.
    const QString output = tempPath(u"out/o \"q\" &;touch pwned|x.uno"_s);
    EXPECT_TRUE(ide::RunDecompiler(job(u"UnOrv"_s, input, output), host));
    const auto all = runs();
    ASSERT_EQ(all.size(), 1);
    // The input's base name has seven characters, so nothing is cut and its special characters
    // stay. The output name is longer than eight and is still passed in full.
    EXPECT_EQ(all[0], (QStringList{u"a&b;c|d.sna"_s, u"o \"q\" &;touch pwned|x.uno"_s, u"-C"_s, u"-G"_s}));
    EXPECT_EQ(contents(output), "DECOMPILED\n");
    EXPECT_FALSE(QFile::exists(tempPath(u"tools/pwned"_s)));
    EXPECT_FALSE(QFile::exists(tempPath(u"pwned"_s)));
    EXPECT_EQ(toolsFolder(), kTools);
    // The input is the one file left in its folder, so no copy or split-off name was written
    // beside it.
    EXPECT_EQ(QDir(tempPath(u"games"_s)).entryList(QDir::Files), QStringList{u"a&b;c|d.sna"_s});
}

TEST_F(DecompilerRun, UsersFilesInTheProgramsFolderAreKept)
{
    // A file of the user's under the short name would be overwritten: refused.
    const QString input = test::writeFile(tempPath(u"games/Game.sna"_s), "SNAPSHOT");
    // This is the short name the input would be copied to, which makes the first job collide on
    // its input.
    test::writeFile(tempPath(u"tools/Game.sna"_s), "MINE");
    test::writeFile(tempPath(u"tools/Other.unb"_s), "MINE TOO");
    EXPECT_FALSE(ide::RunDecompiler(job(u"UnBrenn"_s, input, tempPath(u"out/Game.unb"_s)), host));
    // This input already lies in the program's folder and needs no copy, so here the collision is
    // on the output name Other.unb.
    EXPECT_FALSE(ide::RunDecompiler(job(u"UnBrenn"_s, tempPath(u"tools/Game.sna"_s), tempPath(u"out/Other.unb"_s)),
                                     host));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(u"is already in the folder of the UnBrenn program"_s));
    EXPECT_TRUE(messages[1].contains(u"Other.unb is already in the folder"_s));
    EXPECT_EQ(contents(tempPath(u"tools/Game.sna"_s)), "MINE");
    EXPECT_EQ(contents(tempPath(u"tools/Other.unb"_s)), "MINE TOO");
    // Both refusals come before the program is started, so the log was never created.
    EXPECT_TRUE(runs().isEmpty());

    // An input already there under its short name is used in place and kept;
    // an output chosen in the program's folder stays there.
    messages.clear();
    EXPECT_TRUE(ide::RunDecompiler(job(u"UnBrenn"_s, tempPath(u"tools/Game.sna"_s), tempPath(u"tools/New.unb"_s)),
                                    host));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(contents(tempPath(u"tools/Game.sna"_s)), "MINE");
    EXPECT_EQ(contents(tempPath(u"tools/New.unb"_s)), "DECOMPILED\n");
    // The listing is named after the output and is removed even when the output itself stays in
    // this folder.
    EXPECT_FALSE(QFile::exists(tempPath(u"tools/New.lis"_s)));
}

TEST_F(DecompilerRun, RefusalsChangeNothing)
{
    const QString input = test::writeFile(tempPath(u"games/Game.sna"_s), "SNAPSHOT");
    const QString out = tempPath(u"out/Game.unb"_s);
    struct Case
    {
        // The job that should be refused, paired with text that must occur in its message.
        ide::DecompilerJob job;
        QString message;
    };
    // The jobs start out complete and have one thing spoiled, so the refusal can be traced to that
    // single field.
    auto noProgram = job(u"UnBrenn"_s, input, out);
    noProgram.program.clear();
    auto noLocation = job(u"UnOrv"_s, input, out);
    noLocation.executable.clear();
    auto moved = job(u"UnBrenn"_s, input, out);
    // The name itself would pass the name check; what is wrong is that no file exists there.
    moved.executable = tempPath(u"tools/gone/unbrenn.exe"_s);
    const std::vector<Case> cases = {
        {noProgram, u"Error: No Program Selected"_s},
        {noLocation, u"Error: No Location for the UnOrv program"_s},
        {moved, u"Error: The UnBrenn program is no longer where you said it was."_s},
        {job(u"UnBrenn"_s, QString(), out), u"Error: No Input File Selected"_s},
        {job(u"UnBrenn"_s, input, QString()), u"Error: No Output File Selected"_s},
        {job(u"UnBrenn"_s, tempPath(u"games/Missing.sna"_s), out), u"Missing.sna does not exist."_s},
        {job(u"UnBrenn"_s, input, tempPath(u"tools/unbrenn-fake"_s)), u"cannot be the UnBrenn program"_s},
    };
    for (const Case &c : cases) {
        messages.clear();
        EXPECT_FALSE(ide::RunDecompiler(c.job, host));
        // Exactly one message: a job stops at its first problem. Fatal on failure because the next
        // line reads the first entry.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(c.message)) << messages[0].toStdString();
    }
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_EQ(toolsFolder(), kTools);
}

TEST_F(DecompilerRun, NamesOfExecutablesAndProposedOutput)
{
    // The upper-case name shows that the search for UnBrenn ignores case.
    const QString exe = test::writeFile(tempPath(u"x/UNBRENN2.EXE"_s), "#!/bin/sh\n");
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
    EXPECT_EQ(ide::CheckExecutableName(u"UnBrenn"_s, exe), QString());
    EXPECT_EQ(ide::CheckExecutableName(u"UnBrenn"_s, tempPath(u"x/brenn.exe"_s)),
              u"The executable does not have UnBrenn in it."_s);
    // The UnOrv program is recognised by DiRodi in the file name, so an executable named for
    // UnBrenn is turned down.
    EXPECT_EQ(ide::CheckExecutableName(u"UnOrv"_s, exe), u"The executable does not have DiRodi in it."_s);
    // The spaces go, giving "mybiggame"; eight characters are kept and the first is capitalised.
    // The extension is left off.
    EXPECT_EQ(ide::ProposedOutputName(u"/games/my big game.sna"_s), u"Mybiggam"_s);
}

// A program that hangs is ended at the time-out, or earlier by Cancel; the
// short-name copy goes either way.
TEST_F(DecompilerRun, HangingProgramIsEnded)
{
    const QString input = test::writeFile(tempPath(u"games/Game.sna"_s), "SNAPSHOT");
    // The script now sleeps for five seconds before writing. Returning within four seconds
    // therefore shows that the run was cut short and not waited out.
    qputenv("FAKE_DECOMP_MODE", "slow");
    auto j = job(u"UnOrv"_s, input, tempPath(u"out/Game.uno"_s));
    j.timeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ide::RunDecompiler(j, host));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(messages, QStringList{u"Error: The UnOrv program did not finish in time and was stopped."_s});

    messages.clear();
    // A minute is far beyond the limit checked below, so only the cancel can end this run in time.
    j.timeoutMs = 60000;
    bool cancel = false;
    QTimer::singleShot(200, [&cancel] { cancel = true; });
    // RunProcess takes a function that tells it whether to stop. It refers to the local flag, so
    // this host must not be used after the test ends.
    host.launch = [&cancel](const ide::ProcessRequest &r) { return ide::RunProcess(r, [&cancel] { return cancel; }); };
    clock.restart();
    EXPECT_FALSE(ide::RunDecompiler(j, host));
    EXPECT_LT(clock.elapsed(), 4000);
    // The text differs from the time-out message, which shows that the cancel ended the run.
    EXPECT_EQ(messages, QStringList{u"Error: The UnOrv program was stopped."_s});
    EXPECT_EQ(toolsFolder(), kTools);
    EXPECT_FALSE(QFile::exists(tempPath(u"out/Game.uno"_s)));
}

// The window as a user drives it: locate the program, choose the files, run.
TEST_F(DecompilerRun, WindowLocatesAndRuns)
{
    const QString input = test::writeFile(tempPath(u"games/Game.sna"_s), "SNAPSHOT");
    ide::frmUnBrennOrv w;
    EXPECT_EQ(w.windowTitle(), u"UnBrenn and UnOrv"_s);
    // UnOrv is the choice on opening; picking the other option also changes the caption of the run
    // button.
    EXPECT_TRUE(w.optOption[1]->isChecked());
    EXPECT_EQ(w.cmdUnBO->text(), u"&UnOrv"_s);
    w.optOption[0]->click();
    EXPECT_EQ(w.cmdUnBO->text(), u"&UnBrenn"_s);

    // Answers are scripted in the order of the clicks below. The first locate picks a game file
    // and is refused by name, the second picks the script, and then come the input and the output.
    test::prompts()
        .expectOpenFile(u"Find UnBrenn Executable"_s, tempPath(u"games/Game.sna"_s))
        .expectMessage(u"The executable does not have UnBrenn in it."_s)
        .expectOpenFile(u"Find UnBrenn Executable"_s, tempPath(u"tools/unbrenn-fake"_s))
        .expectOpenFile(u"Open Existing Sinclair Brenned Game File"_s, input)
        .expectSaveFile(u"Save as UnBrenned File "_s, tempPath(u"out/Game"_s));
    w.cmdUnBrenn->click();
    // A refused choice leaves the label empty, so the window does not hold a path it has turned
    // down.
    EXPECT_TRUE(w.lblUnBrenn->text().isEmpty());
    w.cmdUnBrenn->click();
    EXPECT_EQ(w.lblUnBrenn->text(), tempPath(u"tools/unbrenn-fake"_s));
    // The accepted path is also written to the settings, where the second window at the end finds
    // it.
    EXPECT_EQ(core::GetSetting(u"BOLoc"_s, u"UnBrenn"_s), tempPath(u"tools/unbrenn-fake"_s));
    w.cmdInput->click();
    w.cmdOutPut->click();
    EXPECT_EQ(w.txtInput->text(), input); // kept exactly as chosen
    // The save prompt returned "out/Game" without an extension, and the window added the one for
    // UnBrenn.
    EXPECT_EQ(w.txtOutput->text(), tempPath(u"out/Game.unb"_s));
    w.cmdUnBO->click();
    // The click returns after the run has finished, so the output can be read straight away.
    EXPECT_EQ(contents(tempPath(u"out/Game.unb"_s)), "DECOMPILED\n");
    test::prompts().verifyAllMet();

    // The next opening finds the stored program.
    ide::frmUnBrennOrv again;
    EXPECT_EQ(again.lblUnBrenn->text(), tempPath(u"tools/unbrenn-fake"_s));
}

} // namespace
