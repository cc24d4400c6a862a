#include "GeneratedPlay.h"

#include "AdventureGenerator.h"

#include "TestSupport.h"
#include "support/PlayHarness.h"

#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "engine/EngineState.h"
#include "text/Markup.h"
#include "text/TextOutput.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

QStringList Column(const QString &sql)
{
    QStringList out;
    for (const auto &r : core::AdventureConnection().query(sql).rows)
        if (const QString text = r[0].toString().trimmed(); !text.isEmpty() && text != u"_"_s && text != u"*"_s)
            out << text;
    return out;
}

// The letters no word the generator makes has, so a word of them is unknown
// to the adventure (and checked).
QString UnknownWord(SeededDice &dice, const QSet<QString> &known, int length)
{
    static const QString letters = u"QXZ"_s;
    for (;;) {
        QString word = u"Z"_s;
        for (int i = 2 + dice.below(5); i > 0; --i)
            word += letters.at(dice.below(int(letters.size())));
        if (!known.contains(adventure::WordKey(word, length)))
            return word;
    }
}

} // namespace

QStringList DrawCommands(std::uint32_t seed, int count)
{
    SeededDice dice(seed);
    const int length = adventure::WordLengthOfType(core::coreState().AdventureType);
    QSet<QString> known;
    // Each word with the words of its number and type: its synonyms.
    QHash<QString, QStringList> synonyms;
    {
        QHash<QString, QStringList> byNumber;
        std::vector<std::pair<QString, QString>> words;
        for (const auto &r : core::AdventureConnection().query(u"SELECT Word, vocnum, voctypen FROM Vocabulary"_s).rows) {
            const QString text = r[0].toString().trimmed();
            if (text.isEmpty() || text == u"_"_s || text == u"*"_s)
                continue;
            const QString key = r[1].toString() + u'|' + r[2].toString();
            known.insert(adventure::WordKey(text, length));
            byNumber[key] << text;
            words.push_back({text.toUpper(), key});
        }
        for (const auto &[text, key] : words)
            synonyms[text] = byNumber.value(key);
    }
    const auto anyOf = [&](const QString &word) {
        const QStringList same = synonyms.value(word.toUpper());
        return same.isEmpty() || dice.chance(50) ? word : dice.pick(same);
    };
    const QStringList directions =
        Column(u"SELECT Word FROM Vocabulary WHERE voctypen IN (0, 2) AND vocnum < 20 ORDER BY rowid"_s);
    std::vector<std::pair<QString, QString>> entries;
    for (const auto &r : core::AdventureConnection()
                             .query(u"SELECT w1, w2 FROM ProcessTables WHERE w1 NOT IN ('_', '*') ORDER BY canum"_s)
                             .rows)
        entries.push_back({r[0].toString().trimmed(), r[1].toString().trimmed()});
    std::vector<std::pair<QString, QString>> objects;
    for (const auto &r :
         core::AdventureConnection().query(u"SELECT objadject, objnoun FROM Objects WHERE objnoun <> '_' ORDER BY objnum"_s).rows)
        objects.push_back({r[0].toString().trimmed(), r[1].toString().trimmed()});
    QStringList verbs;
    for (const auto &[w1, w2] : entries)
        verbs << w1;

    QStringList out;
    while (out.size() < count) {
        const int kind = dice.below(100);
        QStringList line;
        if (kind < 25 && !directions.isEmpty()) {
            line << dice.pick(directions);
        } else if (kind < 60 && !entries.empty()) {
            const auto &[w1, w2] = entries.at(size_t(dice.below(int(entries.size()))));
            line << anyOf(w1);
            if (w2 != u"_"_s && w2 != u"*"_s && !w2.isEmpty())
                line << anyOf(w2);
        } else if (kind < 85 && !objects.empty() && !verbs.isEmpty()) {
            const auto &[adjective, noun] = objects.at(size_t(dice.below(int(objects.size()))));
            line << anyOf(dice.pick(verbs));
            if (adjective != u"_"_s && !adjective.isEmpty())
                line << anyOf(adjective);
            line << anyOf(noun);
        } else if (kind < 90) {
            // A word an import adds of its own to control the script and the
            // pictures, typed whole as the first word, alone or before an
            // object or a word of the adventure.
            line << dice.pick(QStringList{u"ON"_s, u"OFF"_s, u"TURN"_s, u"SCRIPT"_s, u"NORMAL"_s, u"GRAPHICS"_s});
            if (!objects.empty() && dice.chance(50))
                line << anyOf(objects.at(size_t(dice.below(int(objects.size())))).second);
            else if (!verbs.isEmpty() && dice.chance(50))
                line << anyOf(dice.pick(verbs));
        } else {
            // A word the adventure does not know, alone or beside known ones.
            line << UnknownWord(dice, known, length);
            if (!verbs.isEmpty() && dice.chance(50))
                line.prepend(anyOf(dice.pick(verbs)));
        }
        out << line.join(u' ');
    }
    return out;
}

std::vector<Excuse> ExcusesOfReport(const QString &report)
{
    static const QRegularExpression counted(u"^  ([0-9]+) ([^:]*): (.*)$"_s);
    static const QRegularExpression textItem(u"^(Message|System Message|Location|Object) [0-9]+$"_s);
    std::vector<Excuse> out;
    const bool everyWordAVerb = report.contains(u"every word also written as a verb of its number"_s);
    // The nouns a Brenn game's words are written as verbs of instead, and
    // the system messages written empty that the Brenn rules never show: a
    // text of theirs explains no answer (and "You take the _." would hide
    // a message of the game's own).
    QStringList writtenAsVerbs, neverShown;
    static const QRegularExpression asVerbs(u"^  - written as verbs, [^:]*: (.*)$"_s);
    static const QRegularExpression empty(u"^  - written empty, .*system message\\(s\\) ([0-9, ]+)$"_s);
    for (const QString &line : report.split(u"\r\n"_s)) {
        if (const auto m = asVerbs.match(line); m.hasMatch())
            writtenAsVerbs = m.captured(1).split(u", "_s);
        if (const auto m = empty.match(line); m.hasMatch())
            for (const QString &n : m.captured(1).split(u", "_s))
                neverShown << u"System Message "_s + n;
    }
    for (const QString &line : report.split(u"\r\n"_s)) {
        // A note of the rules the read-back plays under: a word typed longer
        // than the written game reads finds another word, or none.
        if (line.trimmed().startsWith(u"a typed word is read in its first four letters"_s)) {
            Excuse e;
            e.line = line.trimmed();
            e.wordLetters = 4;
            out.push_back(std::move(e));
            continue;
        }
        // The lines of a Brenn game written under the Orv rules: the words
        // of the entries and exits left out, and the object actions
        // answered otherwise.
        static const QRegularExpression converted(u"^  - ([^:]*): (.*)$"_s);
        if (const auto c = converted.match(line); c.hasMatch()) {
            const QString what = c.captured(1);
            const QStringList items = c.captured(2).split(u", "_s);
            Excuse e;
            e.line = line.trimmed();
            if (what.startsWith(u"answered otherwise under the Orv rules"_s))
                e.objectActions = true;
            if (what.startsWith(u"waiting for the player in process 1"_s))
                e.statusWaits = true;
            for (const QString &item : items) {
                const QStringList parts = item.split(u' ', Qt::SkipEmptyParts);
                if (what.startsWith(u"left out, their first word"_s) && parts.size() >= 3)
                    e.words << parts.at(2); // "entry N W1 W2 (process P)"
                else if (what.startsWith(u"kept as nouns, being nouns of the game"_s) && parts.size() == 1)
                    e.firstWords << parts.at(0);
                else if (what.startsWith(u"kept as nouns"_s) && parts.size() == 1)
                    e.words << parts.at(0);
                else if (what.startsWith(u"exits that cannot be followed"_s) && parts.size() >= 3)
                    e.words << parts.at(2); // "location N WORD"
            }
            if (!e.words.isEmpty() || !e.firstWords.isEmpty() || e.objectActions || e.statusWaits)
                out.push_back(std::move(e));
            continue;
        }
        const auto m = counted.match(line);
        if (!m.hasMatch())
            continue;
        const QString kind = m.captured(2);
        const QStringList items = m.captured(3).split(u", "_s);
        Excuse e;
        e.line = line.trimmed();
        // A text shown otherwise: the texts of messages, locations and objects.
        if (kind.startsWith(u"texts "_s))
            for (const QString &item : items)
                if (textItem.match(item).hasMatch() && !neverShown.contains(item))
                    e.texts << item;
        // A word the player types that the read-back knows otherwise. The
        // verbs a Brenn game's nouns are also written as are no excuse: they
        // are there so that the game plays as it did.
        if (kind.startsWith(u"words "_s))
            for (const QString &item : items)
                if (!(everyWordAVerb && kind.startsWith(u"words the reading adds"_s) && item.contains(u" (verb "_s))
                    && !((item.contains(u" (verb "_s) || item.contains(u" (noun "_s))
                         && writtenAsVerbs.contains(item.section(u" ("_s, 0, 0))))
                    e.words << item.section(u" ("_s, 0, 0);
        // A carry limit or a print width the read-back holds otherwise.
        if (kind.startsWith(u"settings "_s)) {
            const auto names = [&items](const QString &setting) {
                return std::any_of(items.begin(), items.end(),
                                   [&](const QString &item) { return item.startsWith(setting); });
            };
            e.carryLimit = names(u"most objects carried"_s) || names(u"most weight carried"_s);
            e.printWidth = names(u"print width"_s);
        }
        if (!e.texts.isEmpty() || !e.words.isEmpty() || e.carryLimit || e.printWidth)
            out.push_back(std::move(e));
    }
    return out;
}

namespace {

// A text as shown, as a pattern: its lines may break at any blank (the
// print width decides), and "_" is the name of any object.
QString ShownPattern(const QString &shown)
{
    QStringList words;
    for (const QString &word : shown.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
        words << QRegularExpression::escape(word).replace(u"_"_s, u"[\\s\\S]*?"_s);
    return words.join(u"\\s+"_s);
}

// What the game shows of text item `item` ("Message 3"), as a pattern: its
// text printed, with "_" standing for the name of any object.
QString ShownTextPattern(PlayHarness &harness, const QString &item)
{
    const QString kind = item.section(u' ', 0, -2);
    const int n = item.section(u' ', -1).toInt();
    static const QHash<QString, QString> sql{
        {u"Message"_s, u"SELECT msgmsg FROM Messages WHERE msgnum = ?"_s},
        {u"System Message"_s, u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = ?"_s},
        {u"Location"_s, u"SELECT locdesc FROM Locations WHERE locnum = ?"_s},
        {u"Object"_s, u"SELECT objdesc FROM Objects WHERE objnum = ?"_s}};
    const QString raw = core::AdventureConnection().scalar(sql.value(kind), {n}).toString();
    QStringList shown;
    const auto print = [&](const auto &printIt) {
        harness.host.take();
        text::EndOpenLine();
        harness.host.take();
        printIt();
        if (const QString s = harness.host.take().trimmed(); !s.isEmpty())
            shown << s;
    };
    print([&] { text::PrintMarkupText(text::ExpandStoredNewlines(raw), false, false); });
    // An object shows by its name too, with and without its article.
    if (kind == u"Object"_s && n < engine::engineState().O) {
        print([&] { harness.engine.PrintObjectDescription(n, 1); });
        print([&] { harness.engine.PrintObjectDescription(n, 0); });
    }
    QStringList patterns;
    for (const QString &s : shown)
        patterns << ShownPattern(s);
    // The longest first: a name stands inside its whole text.
    std::sort(patterns.begin(), patterns.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return patterns.join(u'|');
}

// `answer` without what the patterns match.
QString Without(QString answer, const QStringList &patterns)
{
    for (const QString &p : patterns)
        if (!p.isEmpty())
            answer.remove(QRegularExpression(p, QRegularExpression::CaseInsensitiveOption));
    return answer;
}

// The answers the engine gives when the player carries too much, as shown.
QStringList ShownSystemMessages(PlayHarness &harness, std::initializer_list<int> numbers)
{
    QStringList out;
    for (int n : numbers) {
        const QString raw =
            core::AdventureConnection().scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = ?"_s, {n}).toString();
        if (raw.trimmed().isEmpty())
            continue;
        harness.host.take();
        text::PrintMarkupText(text::ExpandStoredNewlines(raw), false, false);
        out << ShownPattern(harness.host.take().trimmed());
    }
    return out;
}

QStringList CarryRefusals(PlayHarness &harness)
{
    using namespace adventure;
    return ShownSystemMessages(harness, {SysMsg::HandsFull, SysMsg::HandsTooFullToTakeOff, SysMsg::TooHeavy});
}

QStringList ObjectRefusals(PlayHarness &harness)
{
    using namespace adventure;
    return ShownSystemMessages(harness, {SysMsg::NotWearingThe, SysMsg::CannotTakeOff, SysMsg::HandsTooFullToTakeOff,
                                         SysMsg::AlreadyWearing, SysMsg::NotHolding, SysMsg::CannotWear});
}

} // namespace

PlayedGame PlayAdventure(const QString &path, const QStringList &commands, qsizetype from,
                         const QStringList &textItems)
{
    PlayedGame out;
    // A game may ask for a file (SAVE, LOAD): every game is told no alike.
    prompts().cancelAnyDialog();
    // The same dice for every game: a CHANCE or a prompt drawn at random
    // falls alike.
    core::setRandomStart(1);
    PlayHarness harness;
    if (!harness.startFile(path, &out.error))
        return out;
    const auto &shown = prompts().shown();
    size_t seen = shown.size();
    // What the screen shows, and every box the turn put up.
    const auto answer = [&](QString text) {
        for (; seen < shown.size(); ++seen)
            text += u"\n[box \""_s + shown[seen].title + u"\": "_s + shown[seen].text + u']';
        return text;
    };
    const auto waits = [&harness] { return harness.host.lastInput != engine::InputKind::Command; };
    out.answers << answer(harness.output());
    out.waited.push_back(waits());
    for (qsizetype i = from; i < commands.size(); ++i) {
        out.answers << answer(harness.type(commands.at(i)));
        out.waited.push_back(waits());
    }
    out.wordLength = harness.engine.wordLength();
    for (const QString &item : textItems)
        out.shownTexts.insert(item, ShownTextPattern(harness, item));
    out.carryRefusals = CarryRefusals(harness);
    out.objectRefusals = ObjectRefusals(harness);
    harness.engine.abort();
    core::CloseDatabase();
    prompts().cancelAnyDialog(false);
    return out;
}

namespace {

bool HoldsWord(const QString &command, const QStringList &words, int length)
{
    for (const QString &typed : command.split(u' ', Qt::SkipEmptyParts))
        for (const QString &w : words)
            if (adventure::SameWord(typed, w, length))
                return true;
    return false;
}

bool HoldsLongerWord(const QString &command, int letters)
{
    const QStringList typed = command.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(typed.begin(), typed.end(), [&](const QString &w) { return w.size() > letters; });
}

// `answer` with its line breaks as blanks, when the print width may differ.
QString Laid(const QString &answer, bool layout)
{
    if (!layout)
        return answer;
    QString out = answer;
    return out.replace(u'\n', u' ').simplified();
}

// An answer with the entry keys of its error boxes left out.
QString WithoutEntryPlaces(QString answer)
{
    static const QRegularExpression place(u"(process table [0-9]+, entry )[0-9]+"_s);
    return answer.replace(place, u"\\1#"_s);
}

// Whether the game waited for a key or an answer before answer `i`.
bool WaitedBefore(const PlayedGame &game, qsizetype i)
{
    return i > 0 && size_t(i - 1) < game.waited.size() && game.waited[size_t(i - 1)];
}

// An answer without its blanks and line breaks: a named text read back
// otherwise may end or break with a blank where it stood.
QString Unspaced(QString answer)
{
    return answer.remove(QRegularExpression(u"\\s+"_s));
}

bool Refuses(const QString &answer, const QStringList &refusals)
{
    for (const QString &r : refusals)
        if (!r.isEmpty() && answer.contains(QRegularExpression(r)))
            return true;
    return false;
}

// A game played, or the same game as it was played before with what it
// showed of every text asked for.
PlayedGame Played(const QString &path, const QStringList &commands, qsizetype from, const QStringList &textItems,
                  PlayCache *cache)
{
    if (!cache)
        return PlayAdventure(path, commands, from, textItems);
    const std::pair key{path, from};
    const auto found = cache->find(key);
    if (found != cache->end()
        && std::all_of(textItems.begin(), textItems.end(),
                       [&](const QString &item) { return found->second.shownTexts.contains(item); }))
        return found->second;
    return (*cache)[key] = PlayAdventure(path, commands, from, textItems);
}

} // namespace

PlayComparison ComparePlay(const QString &written, const QString &read, const QStringList &commands,
                           const std::vector<Excuse> &excuses, const QString &report, PlayCache *cache)
{
    PlayComparison out;
    QStringList textItems;
    for (const Excuse &e : excuses)
        textItems << e.texts;
    textItems.removeDuplicates();
    for (qsizetype from = 0;;) {
        const PlayedGame a = Played(written, commands, from, textItems, cache);
        const PlayedGame b = Played(read, commands, from, textItems, cache);
        if (!a.error.isEmpty() || !b.error.isEmpty()) {
            out.failure = u"The game could not be played: "_s + a.error + b.error;
            return out;
        }
        QStringList patternsA, patternsB;
        for (const QString &item : textItems) {
            patternsA << a.shownTexts.value(item);
            patternsB << b.shownTexts.value(item);
        }
        const int length = std::min(a.wordLength, b.wordLength);
        const bool layout = std::any_of(excuses.begin(), excuses.end(), [](const Excuse &e) { return e.printWidth; });
        bool parted = false;
        for (qsizetype i = 0; i < a.answers.size() && !parted; ++i) {
            ++out.compared;
            if (a.answers.at(i) == b.answers.value(i))
                continue;
            // An error names its entry by its key, which every reading gives
            // anew in the order of the file (the tables' check proves the
            // entries themselves).
            const QString x = WithoutEntryPlaces(a.answers.at(i)), y = WithoutEntryPlaces(b.answers.value(i));
            if (x == y) {
                ++out.excused;
                continue;
            }
            // Where a named text stands, and in the breaks of the lines when
            // the print width is named, the answers may differ; nowhere else.
            if ((layout && Laid(x, true) == Laid(y, true))
                || ((!textItems.isEmpty() || layout)
                    && Unspaced(Without(x, patternsA)) == Unspaced(Without(y, patternsB)))) {
                ++out.excused;
                continue;
            }
            const QString command = i == 0 ? u"(the opening)"_s : commands.at(from + i - 1);
            const Excuse *why = nullptr;
            for (const Excuse &e : excuses) {
                if (i > 0 && ((!e.words.isEmpty() && HoldsWord(command, e.words, length))
                              || (!e.firstWords.isEmpty()
                                  && HoldsWord(command.section(u' ', 0, 0, QString::SectionSkipEmpty), e.firstWords,
                                               length))
                              || (e.wordLetters > 0 && HoldsLongerWord(command, e.wordLetters))
                              || (e.carryLimit && (Refuses(x, a.carryRefusals) || Refuses(y, b.carryRefusals)))
                              || (e.objectActions && (Refuses(x, a.objectRefusals) || Refuses(y, b.objectRefusals)))
                              || (e.statusWaits && (WaitedBefore(a, i) || WaitedBefore(b, i))))) {
                    why = &e;
                    break;
                }
            }
            if (!why) {
                out.failure = u"No line of the report explains the answer to \""_s + command + u"\" (turn "_s
                              + QString::number(from + i) + u")\n--- the adventure answers:\n"_s + x
                              + u"\n--- the read-back answers:\n"_s + y + u"\n--- the report:\n"_s + report;
                return out;
            }
            // The games may part here: both start again, and the commands go on.
            ++out.excused;
            ++out.restarts;
            from += i;
            parted = true;
        }
        if (!parted)
            return out;
    }
}

} // namespace orvix::test
