// The generator's shapes of words and entries that an export's own reader
// must read back as the author made them.

#include "AdventureGeneratorParts.h"

#include "adventure/Words.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test::generation {

// Words of two and three types, as authors make them (CHANCE a verb and a
// preposition, LIGHT a verb and an adjective): a verb's text given the type
// a word condition asks for, and now and then a third, each tested by its
// condition. Only verbs no other word shares five letters with: a format
// of five letters tells them apart.
void Generator::addSeveralTypes(SeededDice &dice)
{
    const std::vector<Word> entryVerbs = wordsOf(Verb);
    if (brenn() || m_messages.empty() || entryVerbs.empty())
        return;
    std::vector<Word> verbs;
    for (const Word &v : entryVerbs)
        if (std::count_if(m_words.begin(), m_words.end(), [&v](const Word &w) {
                return adventure::SameWord(w.text, v.text, 5);
            }) == 1)
            verbs.push_back(v);
    if (verbs.empty())
        return;
    const auto give = [&](const Word &verb, int type) {
        int number = 0;
        do
            number = dice.between(type == Noun ? 60 : 20, 250);
        while (std::any_of(m_words.begin(), m_words.end(),
                           [&](const Word &w) { return w.type == type && w.number == number; }));
        exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) "
             u"VALUES ((SELECT max(vocindex) + 1 FROM Vocabulary), ?, ?, ?, ?)"_s,
             {number, verb.text, type, TypeNames[type]});
        m_words.push_back({verb.text, number, type});
        ++m_result.wordsAdded;
    };
    const Word none{u"_"_s, 255, Noun};
    const std::pair<QString, int> conditions[] = {{u"PREP"_s, Preposition}, {u"ADJECT1"_s, Adjective},
                                                  {u"ADJECT2"_s, Adjective}, {u"ADVERB"_s, Adverb},
                                                  {u"NOUN2"_s, Noun}};
    for (const auto &[name, type] : conditions) {
        if (!dice.chance(60))
            continue;
        const size_t at = size_t(dice.below(int(verbs.size())));
        const Word verb = verbs[at];
        verbs.erase(verbs.begin() + std::ptrdiff_t(at));
        give(verb, type);
        if (dice.chance(40))
            give(verb, type == Adverb ? Preposition : Adverb);
        addEntry(0, dice.pick(entryVerbs), none,
                 name + u' ' + verb.text + u" MESSAGE "_s + QString::number(dice.pick(m_messages)) + u" DONE"_s);
        if (verbs.empty())
            break;
    }
}

// What each writer must write so that its own reader takes it back, drawn
// by dice of their own: a process described but holding no entry yet, which
// the table before every sentence calls, its description holding a TAB; and
// a word spelled like a place (HERE, WORN, CARRIED, NOTCR) asked for by the
// word condition of its type.
void Generator::addReadBackShapes(SeededDice &dice)
{
    if (brenn() || m_messages.empty())
        return;
    const std::vector<Word> verbs = wordsOf(Verb);
    const Word none{u"_"_s, 255, Noun};
    if (dice.chance(50)) {
        const int process = std::max(scalar(u"SELECT coalesce(max(PMsgNum), 2) FROM ProcDesc"_s).toInt(),
                                     *std::max_element(m_processes.begin(), m_processes.end()))
                            + 1;
        exec(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ?)"_s,
             {process, sentence(2) + u'\t' + sentence(2)});
        addEntry(2, none, none, u"PROCESS "_s + QString::number(process));
    }
    if (verbs.empty() || !dice.chance(70))
        return;
    const std::pair<QString, int> conditions[] = {{u"NOUN2"_s, Noun}, {u"ADJECT1"_s, Adjective},
                                                  {u"ADJECT2"_s, Adjective}, {u"ADVERB"_s, Adverb},
                                                  {u"PREP"_s, Preposition}};
    const auto &[condition, type] = conditions[dice.below(5)];
    const QString place = QStringList{u"HERE"_s, u"WORN"_s, u"CARRIED"_s, u"NOTCR"_s}.at(dice.below(4));
    int number = 0;
    do
        number = dice.between(type == Noun ? 60 : 20, 250);
    while (std::any_of(m_words.begin(), m_words.end(), [&](const Word &w) { return w.type == type && w.number == number; }));
    if (addWord(place, type, number))
        addEntry(0, dice.pick(verbs), none,
                 condition + u' ' + adventure::CutWord(place, m_length) + u" MESSAGE "_s
                     + QString::number(dice.pick(m_messages)) + u" DONE"_s);
}

// A last process that holds no entry and that no entry calls, drawn by
// dice of its own: every writer writes its section, empty, and every reader
// keeps it.
void Generator::addEmptyLastProcess(SeededDice &dice)
{
    if (brenn() || !dice.chance(50))
        return;
    const int process = std::max(scalar(u"SELECT coalesce(max(PMsgNum), 2) FROM ProcDesc"_s).toInt(),
                                 scalar(u"SELECT coalesce(max(estype), 2) FROM ProcessTables"_s).toInt())
                        + 1;
    exec(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ?)"_s, {process, sentence(2)});
}

} // namespace orvix::test::generation
