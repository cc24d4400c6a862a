#include "GeneratedPlay.h"

#include "AdventureGenerator.h"

#include "TestSupport.h"
#include "support/PlayHarness.h"

#include "adventure/ScreenLines.h"
#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "engine/EngineState.h"
#include "text/Markup.h"
#include "text/TextOutput.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>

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

// What players type besides: a pronoun after a sentence with a noun, and
// alone; a conjunction alone, between two sentences and at the start of
// one. Drawn by dice of their own after `commands`, which stay as they were.
void AddPronounsAndConjunctions(std::uint32_t seed, QStringList &commands)
{
    const QStringList pronouns = Column(u"SELECT Word FROM Vocabulary WHERE voctypen = 6 ORDER BY rowid"_s);
    const QStringList conjunctions = Column(u"SELECT Word FROM Vocabulary WHERE voctypen = 5 ORDER BY rowid"_s);
    if (commands.isEmpty() || (pronouns.isEmpty() && conjunctions.isEmpty()))
        return;
    SeededDice dice(seed ^ 0x68u);
    QStringList withNoun;
    for (const QString &c : std::as_const(commands))
        if (c.count(u' ') >= 1)
            withNoun << c;
    for (int i = 0; i < 4; ++i) {
        if (!pronouns.isEmpty() && !withNoun.isEmpty()) {
            const QString sentence = dice.pick(withNoun);
            commands << sentence << sentence.section(u' ', 0, 0) + u' ' + dice.pick(pronouns) << dice.pick(pronouns);
        }
        if (!conjunctions.isEmpty()) {
            const QString conjunction = dice.pick(conjunctions);
            commands << conjunction << dice.pick(commands) + u' ' + conjunction + u' ' + dice.pick(commands)
                     << conjunction + u' ' + dice.pick(commands);
        }
    }
}

// The words of the texts longer than the `length` letters a game reads
// that begin with a word of its own of that many letters, by that word's
// key: a player types them whole, as the game's texts spell them.
QHash<QString, QStringList> WholeSpellings(int length)
{
    QHash<QString, QStringList> out;
    QSet<QString> words;
    for (const auto &r : core::AdventureConnection().query(u"SELECT Word FROM Vocabulary WHERE voctypen IN (0, 2)"_s).rows)
        if (r[0].toString().size() == length)
            words.insert(adventure::WordKey(r[0].toString(), length));
    static const QRegularExpression markup(u"<[^<>]*>|&[#A-Za-z0-9]+;"_s);
    static const QRegularExpression notLetters(u"[^\\p{L}]+"_s);
    for (const QString &sql : {u"SELECT msgmsg FROM Messages"_s, u"SELECT locdesc FROM Locations"_s,
                               u"SELECT objdesc FROM Objects"_s})
        for (const auto &r : core::AdventureConnection().query(sql).rows)
            for (const QString &token :
                 adventure::JoinScreenLines(r[0].toString()).replace(markup, u" "_s).split(notLetters, Qt::SkipEmptyParts))
                if (const QString key = adventure::WordKey(token, length); token.size() > length && words.contains(key)
                                                                          && !out[key].contains(token))
                    out[key] << token;
    return out;
}

// What players type besides: the game's words whole, as its texts spell
// them, in its entries' sentences. Drawn by dice of their own after
// `commands`, which stay as they were.
void AddWholeWords(std::uint32_t seed, QStringList &commands)
{
    const int length = adventure::WordLengthOfType(core::coreState().AdventureType);
    const QHash<QString, QStringList> spelled = WholeSpellings(length);
    if (spelled.isEmpty())
        return;
    SeededDice dice(seed ^ 0x5Cu);
    const auto whole = [&](const QString &word) {
        const QStringList forms = spelled.value(adventure::WordKey(word, length));
        return forms.isEmpty() ? word : dice.pick(forms);
    };
    QStringList sentences;
    for (const auto &r : core::AdventureConnection()
                             .query(u"SELECT w1, w2 FROM ProcessTables WHERE w1 NOT IN ('_', '*') ORDER BY canum"_s)
                             .rows) {
        const QString w1 = r[0].toString().trimmed(), w2 = r[1].toString().trimmed();
        const bool noun = !w2.isEmpty() && w2 != u"_"_s && w2 != u"*"_s;
        if (spelled.contains(adventure::WordKey(w1, length)) || (noun && spelled.contains(adventure::WordKey(w2, length))))
            sentences << w1 + (noun ? u" "_s + w2 : QString());
    }
    for (int i = 0; i < 8 && !sentences.isEmpty(); ++i) {
        const QStringList words = dice.pick(sentences).split(u' ');
        QStringList typed;
        for (const QString &w : words)
            typed << whole(w);
        commands << typed.join(u' ');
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
    AddPronounsAndConjunctions(seed, out);
    AddWholeWords(seed, out);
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
    out.words = Column(u"SELECT Word FROM Vocabulary"_s);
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

// The commands whose sentences play in answer `i` (an index of answers from
// command `from` on): the command typed, unless both games took it as the
// key or answer of a wait; and while a game waited, the command whose
// sentence the wait holds, which goes on after it.
QStringList SentencesOf(const PlayedGame &a, const PlayedGame &b, const QStringList &commands, qsizetype from,
                        qsizetype i)
{
    const auto typed = [&](qsizetype k) { return commands.at(from + k - 1); };
    QStringList out;
    for (const PlayedGame *game : {&a, &b}) {
        if (!WaitedBefore(*game, i))
            continue;
        // The answers that went to waits, back to the command that began them.
        qsizetype j = i - 1;
        while (j > 0 && WaitedBefore(*game, j))
            --j;
        if (j > 0 && !out.contains(typed(j)))
            out << typed(j);
    }
    if (!(WaitedBefore(a, i) && WaitedBefore(b, i)) && !out.contains(typed(i)))
        out.prepend(typed(i));
    return out;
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
            // A word names the cause only in a sentence that played here.
            const QStringList sentences = i == 0 ? QStringList() : SentencesOf(a, b, commands, from, i);
            const auto inSentence = [&sentences](const std::function<bool(const QString &)> &holds) {
                return std::any_of(sentences.begin(), sentences.end(), holds);
            };
            const Excuse *why = nullptr;
            for (const Excuse &e : excuses) {
                const auto holdsWord = [&](const QString &c) { return HoldsWord(c, e.words, length); };
                const auto holdsLonger = [&](const QString &c) { return HoldsLongerWord(c, e.wordLetters, e.cutWords); };
                if (i > 0 && ((!e.words.isEmpty() && inSentence(holdsWord))
                              || (!e.firstWords.isEmpty() && inSentence([&](const QString &c) {
                                      return HoldsWord(FirstReadWord(c, e.unread, length, a.words + b.words),
                                                       e.firstWords, length);
                                  }))
                              || (e.wordLetters > 0 && inSentence(holdsLonger))
                              || (e.carryLimit && (Refuses(x, a.carryRefusals) || Refuses(y, b.carryRefusals)))
                              || (e.objectActions && (Refuses(x, a.objectRefusals) || Refuses(y, b.objectRefusals)))
                              || (e.statusWaits && (WaitedBefore(a, i) || WaitedBefore(b, i))))) {
                    why = &e;
                    break;
                }
            }
            if (!why) {
                const QString played = sentences.isEmpty() || sentences == QStringList{command}
                                           ? QString()
                                           : u", where the sentence(s) of \""_s + sentences.join(u"\", \""_s)
                                                 + u"\" played"_s;
                out.failure = u"No line of the report explains the answer to \""_s + command + u"\" (turn "_s
                              + QString::number(from + i) + played + u")\n--- the adventure answers:\n"_s + x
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
