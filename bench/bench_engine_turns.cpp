// Plays scripted turns of a generated adventure in the play harness:
// movement, descriptions, examining, getting and dropping, and now and then
// GET ALL / DROP ALL, whose DOALL runs the 500-entry response table once for
// each of 100 objects; the entries the sentences need sit at the end of the
// table. A second adventure times GET ALL and DROP ALL over 800 objects.
// The engine prints to a host that keeps nothing. The floor is the same game
// played bare (BareGame.h), in turns with the engine; ordinary turns are
// timed in batches of ten, too short for the timer one by one.
//
// Those adventures' system messages read "[SMn]", which print as one word.
// The same games are played again with the texts authors ship: the system
// messages of the definitions file ("You take the _.", "&gt;"), objects and
// locations with tags and newline marks, in the ORV and Brenn rules and as
// an Orvix adventure, whose texts are read from the file. The floor keeps
// what the engine keeps and reads what it reads, no more: each text
// prepared once as shown, and on the Orvix file each text read once while
// the file's data version (looked at once a turn) stays the same. It
// prints what the engine prints, checked character for character on GET
// ALL and DROP ALL but for the prompt, which each draws at random: the
// tags applied (bright on and off around each name), the line ended on
// Enter, each text on its line. The targets, in every rule set: the ordinary turn, GET ALL and DROP ALL over
// 800 objects within 4x of that floor, and on the Orvix file GET ALL under
// 3 ms.
//
//   bench_engine_turns [turns]     (default 10000)

#include "BenchSupport.h"

#include "BareGame.h"

#include "support/AdventureFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "text/TextOutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// Object names the parser keeps whole (at most five letters): XAA, XAB, ...
QString objectWord(int n)
{
    return u"X"_s + QChar(u'A' + n / 26) + QChar(u'A' + n % 26);
}

constexpr int kGet = 250, kDrop = 251, kExamine = 252, kLook = 249, kAll = 240;

void commonWords(test::AdventureFixture &f)
{
    f.setting(u"maxobj"_s, 999).setting(u"maxweight"_s, 255);
    f.word(2, u"N"_s, 2).word(3, u"S"_s, 2).word(kGet, u"GET"_s, 0).word(kDrop, u"DROP"_s, 0);
    f.word(kLook, u"LOOK"_s, 0).word(kExamine, u"EXAMI"_s, 0).word(kAll, u"ALL"_s, 2).word(80, u"AND"_s, 5);
    f.entry(1, u"_"_s, u"_"_s, u"NEWLINE"_s);
}

// The entries the sentences need, after `fillers` that never fit them. The
// Brenn rules take and drop in silence: the author's entries say so.
void entries(test::AdventureFixture &f, int fillers, int examined, bool brenn = false)
{
    for (int e = 0; e < fillers; ++e)
        f.entry(0, 20 + e % 200, 100 + e % 100, u"AT 1 PLUS 200 1 MES 0 DONE"_s);
    f.entry(0, u"LOOK"_s, u"_"_s, u"DESC"_s);
    f.entry(0, u"GET"_s, u"ALL"_s, u"DOALL 255 DONE"_s);
    f.entry(0, u"GET"_s, u"_"_s, brenn ? u"AUTOG SYSMESS 36 DONE"_s : u"AUTOG DONE"_s);
    f.entry(0, u"DROP"_s, u"ALL"_s, u"DOALL 254 DONE"_s);
    f.entry(0, u"DROP"_s, u"_"_s, brenn ? u"AUTOD SYSMESS 39 DONE"_s : u"AUTOD DONE"_s);
    for (int n = 0; n < examined; ++n)
        f.entry(0, kExamine, 100 + n, u"PRESENT "_s + QString::number(n) + u" MES "_s + QString::number(n) + u" DONE"_s);
}

test::AdventureFixture hundredObjects()
{
    test::AdventureFixture f(u"ORV"_s);
    commonWords(f);
    for (int n = 0; n < 100; ++n)
        f.word(100 + n, objectWord(n), 2);
    f.location(0, u"A large hall full of things."_s, u"2 1"_s);
    f.location(1, u"A small room."_s, u"3 0"_s);
    for (int n = 0; n < 100; ++n) {
        f.object(n, u"A thing numbered "_s + QString::number(n) + u'.', 0, 1, 0, 100 + n);
        f.message(n, u"It is thing "_s + QString::number(n) + u", nothing special."_s);
    }
    entries(f, 500 - 5 - 100, 100);
    return f;
}

// 800 objects: 100 nouns with 8 adjectives.
test::AdventureFixture eightHundredObjects()
{
    test::AdventureFixture f(u"ORV"_s);
    commonWords(f);
    for (int n = 0; n < 100; ++n)
        f.word(100 + n, objectWord(n), 2);
    for (int a = 0; a < 8; ++a)
        f.word(30 + a, u"ADJ"_s + QChar(u'A' + a), 3);
    f.location(0, u"A warehouse."_s);
    for (int n = 0; n < 800; ++n)
        f.object(n, u"A thing numbered "_s + QString::number(n) + u'.', 0, 0, 0, 100 + n % 100, 30 + n / 100);
    entries(f, 500 - 5, 0);
    return f;
}

// The system messages the starting adventures of `type` ship, read from the
// definitions file as a new adventure stores them: the lines of each joined
// by the newline mark, the last mark dropped.
QMap<int, QString> shippedSysMessages(const QString &type, const QString &mark)
{
    QMap<int, QString> texts;
    QFile file(QStringLiteral(ORVIX_SHIPPED_DEFINITIONS));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QString section = u"::"_s + type.toUpper() + u"SYSMESS"_s;
    bool inside = false;
    int number = -1;
    QString text;
    auto store = [&] {
        if (number >= 0 && !text.isEmpty())
            texts.insert(number, text.chopped(1));
    };
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        if (!inside) {
            inside = line == section;
            continue;
        }
        if (line == u"::END"_s)
            break;
        if (line.startsWith(u'/')) {
            store();
            number = line.mid(1).toInt();
            text.clear();
        } else {
            text += line + mark;
        }
    }
    store();
    return texts;
}

// An author's adventure of `type` with `objects` objects: the shipped system
// messages, locations with a newline mark and a tag, objects whose texts
// carry tags, the same words and entries as the games above. Of 100
// objects, ten lie in the hall (those the script names among them) and the
// rest in a store the player never enters, as an author spreads them; 800
// lie in the hall for GET ALL.
test::AdventureFixture authored(const QString &type, int objects)
{
    const QString mark = core::coreState().strCurChr;
    test::AdventureFixture f(type);
    commonWords(f);
    if (type == u"Orvix"_s)
        f.word(kExamine, u"EXAMINE"_s, 0); // the Orvix rules read whole words
    const QMap<int, QString> shipped = shippedSysMessages(type, mark);
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it)
        f.sysMessage(it.key(), it.value());
    for (int n = 0; n < 100; ++n)
        f.word(100 + n, objectWord(n), 2);
    for (int a = 0; a < 8; ++a)
        f.word(30 + a, u"ADJ"_s + QChar(u'A' + a), 3);
    f.location(0, u"A large hall full of <bright>things</bright>."_s + mark + u"A door leads north."_s, u"2 1"_s);
    f.location(1, u"A small room."_s + mark + u"The hall is to the south."_s, u"3 0"_s);
    f.location(2, u"A store."_s);
    for (int n = 0; n < objects; ++n) {
        const bool inHall = objects > 100 || n < 8 || n == 42 || n == 99;
        f.object(n, u"A <bright>thing</bright> numbered "_s + QString::number(n) + u'.', inHall ? 0 : 2,
                 objects > 100 ? 0 : 1, 0, 100 + n % 100, objects > 100 ? 30 + n / 100 : 255);
    }
    for (int n = 0; n < std::min(objects, 100); ++n)
        f.message(n, u"It is thing "_s + QString::number(n) + u", nothing special."_s);
    entries(f, 500 - 5 - std::min(objects, 100), std::min(objects, 100), type == u"Brenn"_s);
    return f;
}

// A host that keeps nothing of what the engine prints while it is timed:
// it counts the characters, and keeps the text only while `keep` is set.
class QuietHost : public engine::EngineHost
{
public:
    void setEngine(engine::Engine *e) { m_engine = e; }
    void printPiece(const QString &piece, bool) override
    {
        printed += piece.size();
        if (keep)
            text += piece;
    }
    void newLine() override
    {
        ++printed;
        if (keep)
            text += u'\n';
    }
    void clearScreen() override {}
    bool breaksBefore(int) override { return false; }
    void beginWait(int milliseconds) override { m_pending = milliseconds; }
    void startTimeoutTimer(int) override {}
    void stopTimeoutTimer() override {}
    void runWaits()
    {
        for (int limit = 100000; m_pending > 0 && limit > 0; --limit) {
            m_pending = 0;
            m_engine->waitFinished();
        }
    }

    bool keep = false;
    QString text;
    long printed = 0;

private:
    engine::Engine *m_engine = nullptr;
    int m_pending = 0;
};

// An engine playing one adventure on the quiet host.
struct Game
{
    QuietHost host;
    engine::Engine engine{host};

    Game() { host.setEngine(&engine); }
    bool start(const test::AdventureFixture &f, const QString &path)
    {
        engine::resetEngineState();
        core::CloseDatabase();
        QString error;
        if (f.write(path, &error).isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        engine.traceLog().setFolder(QFileInfo(path).absolutePath());
        core::databaseState().DatabasePath = path;
        core::databaseState().DatabasePassword = core::DerivedPassword(path);
        if (!engine.start())
            return false;
        host.runWaits();
        return true;
    }
    void type(const QString &line)
    {
        engine.submitLine(line);
        host.runWaits();
    }
    // The text of `lines` played once.
    QString transcript(const QStringList &lines)
    {
        host.keep = true;
        host.text.clear();
        for (const QString &line : lines)
            type(line);
        host.keep = false;
        return std::exchange(host.text, QString());
    }
};

QString bareTranscript(bench::BareGame &bare, const QStringList &lines)
{
    QString out;
    for (const QString &line : lines)
        bare.type(line, out);
    return out;
}

bool expect(const QString &transcript, const QString &what, int times, const char *who)
{
    if (transcript.count(what) >= times)
        return true;
    std::fprintf(stderr, "%s did not give %d x \"%s\":\n%s\n", who, times, qPrintable(what),
                 qPrintable(transcript.left(2000)));
    return false;
}

// What the script of ordinary turns must show, from the engine and the floor alike.
bool scriptDidItsWork(const QString &once, const char *who)
{
    // Messages read "[SMn]" in this fixture: 36 taken, 39 dropped.
    if (!expect(once, u"It is thing 7, nothing special."_s, 1, who) || !expect(once, u"It is thing 42"_s, 1, who)
        || !expect(once, u"It is thing 99"_s, 1, who) || !expect(once, u"A small room."_s, 2, who)
        || !expect(once, u"A large hall full of things."_s, 4, who) || !expect(once, u"[SM36]"_s, 1, who)
        || !expect(once, u"[SM39]"_s, 1, who))
        return false;
    if (once.contains(u"[SM8]"_s) || once.contains(u"[SM26]"_s) || once.contains(u"[SM28]"_s)
        || once.contains(u"[SM6]"_s) || once.contains(u"[SM7]"_s)) {
        std::fprintf(stderr, "%s gave failure messages:\n%s\n", who, qPrintable(once.left(2000)));
        return false;
    }
    return true;
}

// What GET ALL and DROP ALL print for each object; with `same`, the floor
// must print what the engine prints, character for character, and turn
// bright on and off around each object's name.
struct DoAllTexts
{
    QString taken = u"[SM36]"_s;
    QString dropped = u"[SM39]"_s;
    bool same = false;
};

// The output of a turn but for its prompt (the last line before the input
// mark, if any), which each draws at random.
QString withoutPrompt(const QString &output)
{
    qsizetype end = output.endsWith(u"> "_s) ? output.size() - 2 : output.size();
    if (end > 0 && output[end - 1] == u'\n')
        --end;
    const qsizetype start = end > 0 ? output.lastIndexOf(u'\n', end - 1) : -1;
    return start < 0 || start + 1 >= end ? output : output.left(start + 1) + output.mid(end);
}

// Whether the floor's output is the engine's, but for the prompt; says where
// they part when not.
bool sameOutput(const QString &engineOutput, const QString &floorOutput, const char *what)
{
    const QString engine = withoutPrompt(engineOutput), floor = withoutPrompt(floorOutput);
    if (engine == floor && engine != engineOutput && floor != floorOutput)
        return true;
    qsizetype at = 0;
    while (at < engine.size() && at < floor.size() && engine[at] == floor[at])
        ++at;
    std::fprintf(stderr, "%s: the floor's output parts from the engine's at character %lld:\nengine: %s\nfloor:  %s\n",
                 what, static_cast<long long>(at), qPrintable(engine.mid(std::max<qsizetype>(0, at - 40), 120)),
                 qPrintable(floor.mid(std::max<qsizetype>(0, at - 40), 120)));
    return false;
}

struct DoAllFigures
{
    bench::Paired get, drop;
};

// GET ALL then DROP ALL over `objects` objects, on the engine and on the
// floor in turns; both must move every object and say so.
std::optional<DoAllFigures> measureDoAll(Game &game, bench::BareGame &bare, int objects, int rounds,
                                         const DoAllTexts &texts = {}, const char *floorWhat = "the bare game")
{
    const QString once = game.transcript({u"GET ALL"_s});
    const int carried = engine::engineState().flag(1);
    const QString dropped = game.transcript({u"DROP ALL"_s});
    QString bareGet, bareDrop;
    bare.type(u"GET ALL"_s, bareGet);
    const int bareCarried = bare.carried();
    bare.type(u"DROP ALL"_s, bareDrop);
    if (!expect(once, texts.taken, objects, "the engine") || !expect(dropped, texts.dropped, objects, "the engine")
        || carried != objects || engine::engineState().flag(1) != 0 || bareCarried != objects || bare.carried() != 0
        || !expect(bareGet, texts.taken, objects, "the floor") || !expect(bareDrop, texts.dropped, objects, "the floor")) {
        std::fprintf(stderr, "GET ALL moved %d of %d objects (the floor %d)\n", carried, objects, bareCarried);
        return std::nullopt;
    }
    // Once more, each after a prompt of its own, as in the timed rounds.
    if (texts.same) {
        const QString getAgain = game.transcript({u"GET ALL"_s}), dropAgain = game.transcript({u"DROP ALL"_s});
        bareGet.clear();
        bareDrop.clear();
        bare.type(u"GET ALL"_s, bareGet);
        const size_t brightened = bare.brightChanges().size();
        bare.type(u"DROP ALL"_s, bareDrop);
        if (!sameOutput(getAgain, bareGet, "GET ALL") || !sameOutput(dropAgain, bareDrop, "DROP ALL")
            || bare.unfitted() || brightened != size_t(2 * objects)
            || bare.brightChanges().size() != size_t(2 * objects)) {
            std::fprintf(stderr, "the floor turned bright on and off %zu and %zu times for %d objects%s\n",
                         brightened, bare.brightChanges().size(), objects,
                         bare.unfitted() ? "; a text did not fit its line" : "");
            return std::nullopt;
        }
        std::printf("checked: the floor prints what the engine prints (but for the prompt, drawn at random), and "
                    "turns bright on and off around each name\n");
    }
    std::printf("checked: GET ALL takes all %d objects and DROP ALL drops them, on the engine and the floor\n",
                objects);
    DoAllFigures f;
    QString out;
    for (int i = 0; i < rounds; ++i) {
        f.get.work.push_back(bench::timed([&] { game.type(u"GET ALL"_s); }));
        f.get.floor.push_back(bench::timed([&] { bare.type(u"GET ALL"_s, out); }));
        f.drop.work.push_back(bench::timed([&] { game.type(u"DROP ALL"_s); }));
        f.drop.floor.push_back(bench::timed([&] { bare.type(u"DROP ALL"_s, out); }));
        out.clear();
    }
    const QByteArray count = QByteArray::number(objects) + " objects";
    bench::report(("GET ALL, " + count).constData(), f.get, floorWhat);
    bench::report(("DROP ALL, " + count).constData(), f.drop, floorWhat);
    return f;
}

double medianRatio(const bench::Paired &p)
{
    const double floor = bench::figuresOf(p.floor).median;
    return floor > 0 ? bench::figuresOf(p.work).median / floor : 0.0;
}

// Prints a target's verdict; false when it is missed.
bool judge(const char *what, bool met)
{
    std::printf("  target: %s: %s\n", what, bench::verdictWord(met));
    return met;
}

// The floor of an authored game: the bare game printing texts as shown,
// the objects' names taken from the engine once (outside the timing).
void showAsTheEngine(bench::BareGame &bare, Game &game, const QString &type)
{
    std::vector<QString> names, listed;
    for (int o = 0; o < engine::engineState().O; ++o) {
        names.push_back(game.engine.ObjectDescription(o, 0));
        listed.push_back(game.engine.ObjectDescription(o, 1));
    }
    const int wordLength = type == u"Orvix"_s ? 30 : 5;
    bare.showTexts(std::move(names), std::move(listed), core::coreState().strCurChr, type == u"Brenn"_s, wordLength,
                   text::outputState().PrintWidth);
}

// What the ordinary turns of an authored game must show.
bool authoredScriptDidItsWork(const QString &once, const char *who)
{
    for (const QString &what : {u"It is thing 7, nothing special."_s, u"It is thing 42,"_s, u"A small room."_s,
                                u"A door leads north."_s, u"You take the "_s, u"You put down the "_s,
                                u"numbered 3."_s})
        if (!expect(once, what, 1, who))
            return false;
    for (const QString &failure : {u"You cannot"_s, u"not understand"_s, u"do not know"_s, u"You do not have"_s,
                                   u"&gt;"_s, u"&sp;"_s, u"_"_s}) {
        if (once.contains(failure)) {
            std::fprintf(stderr, "%s printed \"%s\":\n%s\n", who, qPrintable(failure), qPrintable(once.left(2000)));
            return false;
        }
    }
    // Both apply the tags, and print no tag.
    if (once.contains(u"<bright>"_s)) {
        std::fprintf(stderr, "%s printed a tag:\n%s\n", who, qPrintable(once.left(2000)));
        return false;
    }
    return true;
}

const QStringList &authoredScript(const QString &type)
{
    static const QStringList lines = {u"N"_s,   u"S"_s, u"EXAMINE XAH"_s, u"LOOK"_s, u"GET XAD AND DROP XAD"_s,
                                      u"EXAMI XBQ"_s, u"N"_s, u"S"_s, u"EXAMINE XDV"_s, u"LOOK"_s};
    // "EXAMI" is a word of its own to the Orvix rules, which read whole words.
    static const QStringList orvix = {u"N"_s,   u"S"_s, u"EXAMINE XAH"_s, u"LOOK"_s, u"GET XAD AND DROP XAD"_s,
                                      u"EXAMINE XBQ"_s, u"N"_s, u"S"_s, u"EXAMINE XDV"_s, u"LOOK"_s};
    // The Brenn rules play one sentence a line.
    static const QStringList brenn = {u"N"_s,   u"S"_s,         u"EXAMINE XAH"_s, u"LOOK"_s, u"GET XAD"_s,
                                      u"DROP XAD"_s, u"EXAMI XBQ"_s, u"N"_s, u"S"_s, u"EXAMINE XDV"_s, u"LOOK"_s};
    return type == u"Orvix"_s ? orvix : type == u"Brenn"_s ? brenn : lines;
}

// One rule set with the texts authors ship: ordinary turns, and GET ALL /
// DROP ALL over 800 objects. False when a workload is not what it
// claims; `met` false when a target is missed.
bool measureAuthored(const QString &type, const QString &folder, int turns, bool &met)
{
    const bool orvix = type == u"Orvix"_s;
    const double limit = 4.0;
    const QByteArray name = type.toUtf8();
    const char *floorWhat = orvix ? "the bare game reading each text once through prepared sqlite3 statements, "
                                    "keeping it as shown"
                                  : "the bare game keeping each text as shown";
    std::printf("\n== %s rules, the texts authors ship ==\n", name.constData());
    const QByteArray within = "within " + QByteArray::number(limit, 'f', 0) + "x of the floor";
    for (const int objects : {100, 800}) {
        const test::AdventureFixture adventure = authored(type, objects);
        Game game;
        const QString path = folder + u"/Authored"_s + type + QString::number(objects) + u".tqx"_s;
        if (!game.start(adventure, path))
            return false;
        bench::BareGame bare(adventure, engine::engineState().intAutoFlags);
        showAsTheEngine(bare, game, type);
        if (orvix && !bare.readTextsFrom(path, core::DerivedPassword(path))) {
            std::fprintf(stderr, "the floor cannot read %s\n", qPrintable(path));
            return false;
        }
        if (objects == 100) {
            const QStringList &lines = authoredScript(type);
            const QString engineOnce = game.transcript(lines), floorOnce = bareTranscript(bare, lines);
            if (!authoredScriptDidItsWork(engineOnce, "the engine") || !authoredScriptDidItsWork(floorOnce, "the floor")
                || bare.unfitted())
                return false;
            std::printf("checked: the %lld lines move, describe, examine, take and drop on the engine and the floor\n",
                        static_cast<long long>(lines.size()));
            QString out;
            const bench::Paired ordinary = bench::timePaired(
                turns / int(lines.size()),
                [&] {
                    for (const QString &line : lines)
                        game.type(line);
                },
                [&] {
                    out.clear();
                    for (const QString &line : lines)
                        bare.type(line, out);
                },
                int(lines.size()));
            bench::report("one turn (movement, LOOK, EXAMINE, GET x, DROP x), batches of one script", ordinary,
                          floorWhat);
            met = judge(("ordinary turn " + within).constData(), medianRatio(ordinary) <= limit) && met;
        }
        if (objects == 100)
            continue; // GET ALL is timed over the 800
        const std::optional<DoAllFigures> f =
            measureDoAll(game, bare, objects, 100, {u"You take the "_s, u"You put down the "_s, true}, floorWhat);
        if (!f)
            return false;
        {
            met = judge(("GET ALL, 800 objects, " + within).constData(), medianRatio(f->get) <= limit) && met;
            met = judge(("DROP ALL, 800 objects, " + within).constData(), medianRatio(f->drop) <= limit) && met;
            if (orvix)
                met = judge("GET ALL, 800 objects, under 3 ms (quiet runs)",
                            bench::figuresOf(f->get.work).median < 3.0) && met;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(10, atoi(argv[1])) : 10000;
    QTemporaryDir temp;
    core::setRandomStart(1);
    const QStringList script = {u"N"_s,   u"S"_s, u"EXAMINE XAH"_s, u"LOOK"_s, u"GET XAD AND DROP XAD"_s,
                                u"EXAMI XBQ"_s, u"N"_s, u"S"_s, u"EXAMINE XDV"_s, u"LOOK"_s};
    {
        const test::AdventureFixture adventure = hundredObjects();
        Game game;
        if (!game.start(adventure, temp.path() + u"/Turns.tqx"_s))
            return 1;
        bench::BareGame bare(adventure, engine::engineState().intAutoFlags);
        // Once, outside the timing: the sentences give their intended
        // answers on the engine and on the floor.
        if (!scriptDidItsWork(game.transcript(script), "the engine")
            || !scriptDidItsWork(bareTranscript(bare, script), "the floor"))
            return 1;
        std::printf("checked: the %lld lines move, describe, examine, take and drop on the engine and the floor\n",
                    static_cast<long long>(script.size()));
        QString out;
        const long printedBefore = game.host.printed;
        const bench::Paired ordinary = bench::timePaired(
            turns / int(script.size()),
            [&] {
                for (const QString &line : script)
                    game.type(line);
            },
            [&] {
                out.clear();
                for (const QString &line : script)
                    bare.type(line, out);
            },
            int(script.size()));
        std::printf("%d turns, %ld characters printed by the engine\n", turns, game.host.printed - printedBefore);
        bench::report("one turn (movement, LOOK, EXAMINE, GET x AND DROP x), batches of 10", ordinary,
                      "the bare game");
        if (!measureDoAll(game, bare, 100, 100))
            return 1;
    }
    {
        const test::AdventureFixture big = eightHundredObjects();
        Game warehouse;
        if (!warehouse.start(big, temp.path() + u"/Warehouse.tqx"_s))
            return 1;
        bench::BareGame bare(big, engine::engineState().intAutoFlags);
        if (!measureDoAll(warehouse, bare, 800, 30))
            return 1;
    }
    bool met = true;
    for (const QString &type : {u"ORV"_s, u"Brenn"_s, u"Orvix"_s})
        if (!measureAuthored(type, temp.path(), turns, met))
            return 1;
    std::printf("\n");
    bench::reportPeak();
    return bench::exitCode(met);
}
