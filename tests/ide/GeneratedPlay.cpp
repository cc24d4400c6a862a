#include "GeneratedPlay.h"

#include "AdventureGenerator.h"

#include "adventure/LaidOutBreaks.h"
#include "adventure/Words.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"

#include <QHash>
#include <QSet>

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
    const adventure::LaidOutBreaks layout = adventure::LaidOutBreaks::Read(core::AdventureConnection());
    for (const auto &[slot, sql] : {std::pair{int(core::Slot::Messages), u"SELECT msgnum, msgmsg FROM Messages"_s},
                                    std::pair{int(core::Slot::Locations), u"SELECT locnum, locdesc FROM Locations"_s},
                                    std::pair{int(core::Slot::Objects), u"SELECT objnum, objdesc FROM Objects"_s}})
        for (const auto &r : core::AdventureConnection().query(sql).rows)
            for (const QString &token : adventure::WordsOfText(layout.words(slot, r[0].toInt(), r[1].toString())))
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

PlayComparison ComparePlay(const QString &written, const QString &read, const QStringList &commands,
                           const std::vector<walkthrough::Cause> &causes, const QString &report)
{
    using walkthrough::Verdict;
    PlayComparison out;
    walkthrough::ReadBackProof proof(written, read, causes);
    for (qsizetype from = 0;;) {
        // The commands as a walkthrough written by hand, from the same dice.
        walkthrough::Walkthrough walk;
        walk.handWritten = true;
        walk.randomStart = 1;
        for (qsizetype i = from; i < commands.size(); ++i)
            walk.steps.push_back({walkthrough::StepKind::Command, commands.at(i), {}, false, 0, {}});
        const walkthrough::Judgement judged = proof.judge(walk);
        if (!judged.error.isEmpty()) {
            out.failure = u"The game could not be played: "_s + judged.error;
            return out;
        }
        qsizetype restart = -1;
        for (std::size_t t = 0; t < judged.played && restart < 0; ++t) {
            ++out.compared;
            const Verdict &v = judged.verdict(t);
            if (v.kind == Verdict::Kind::Same)
                continue;
            if (v.kind == Verdict::Kind::Unexplained) {
                const QString command = t == 0 ? u"(the opening)"_s : commands.at(from + qsizetype(t) - 1);
                out.failure = u"No line of the report explains the answer to \""_s + command + u"\" (turn "_s
                              + QString::number(from + qsizetype(t)) + u")\n--- the adventure answers:\n"_s
                              + judged.at(t)->written + u"\n--- the read-back answers:\n"_s
                              + judged.at(t)->readBack + u"\n--- the report:\n"_s + report;
                return out;
            }
            ++out.excused;
            // The games parted: both start again after that turn, and the
            // commands go on (a game parted at its opening is not started
            // again, the rest follows from there).
            if (v.kind == Verdict::Kind::Follows && v.from > 0)
                restart = from + v.from;
        }
        if (restart < 0)
            return out;
        ++out.restarts;
        from = restart;
    }
}

} // namespace orvix::test
