// The sentence parser: one sentence of the typed line into the word flags,
// by the rules of the newer system (ORV, Orvix) or the older one (Brenn);
// OOPS and AGAIN, which go back to a kept position or sentence.

#include "Engine.h"
#include "SentenceParser.h"
#include "text/Markup.h"
#include "text/TextOutput.h"

#include "adventure/Words.h"
#include "core/Routines.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

// The switches of the walk over one sentence.
struct SentenceParser::WalkState
{
    // Each switch means that a word of its kind has been taken. The adjective switch belongs to
    // the noun still to come and is cleared by it; noun2 closes the sentence to further nouns and
    // adjectives.
    bool verb = false;
    bool adverb = false;
    bool noun = false;
    bool noun2 = false;
    bool adjective = false;
};

void SentenceParser::setType(bool brenn, bool orvix)
{
    m_brenn = brenn;
    m_orvix = orvix;
}

// A length read with the adventure takes precedence; 0 or less means none was given, and the rules
// of the game type decide.
int SentenceParser::wordLength() const
{
    // ORV, and any other type: the Orv rules (an unset type would find no word).
    return m_s.WordLettersRead > 0 ? m_s.WordLettersRead : WordLengthOfRules(m_brenn, m_orvix);
}

// Keeps the old verb and adverb aside because parse() shifts the history only later and would
// otherwise store the cleared values as the previous sentence.
void SentenceParser::clearWordsForNewInput()
{
    m_verbBeforeInput = m_s.flag(Flag::Verb);
    m_adverbBeforeInput = m_s.flag(Flag::Adverb);
    m_wordsClearedForInput = true;
    m_s.setFlag(Flag::Verb, 255);
    m_s.setFlag(Flag::Adverb, 255);
}

// The texts are stored by their distance from Flag::Verb, so f must not lie below it.
void SentenceParser::setWordFlag(int f, int value, const QString &text)
{
    m_s.setFlag(f, value);
    m_s.strWordTexts[size_t(f - Flag::Verb)] = text;
}

// One recognised word under the Orv rules (the first of its rows decides).
void SentenceParser::applyWord(const VocabRow &row, const std::vector<VocabRow> &rows, WalkState &walk)
{
    int num = row.num;
    QString text = row.word;
    switch (row.type) {
    case 0:
        if (!walk.verb) {
            setWordFlag(Flag::Verb, num, text);
            walk.verb = true;
        } else if (rows.size() == 2 && rows[1].type == 2) {
            applyWord(rows[1], {}, walk);
        }
        return;
    case 1:
        if (!walk.adverb) {
            setWordFlag(Flag::Adverb, num, text);
            walk.adverb = true;
        }
        return;
    case 4:
        if (m_s.flag(Flag::Preposition) == 255)
            setWordFlag(Flag::Preposition, num, text);
        return;
    default:
        break;
    }
    // Once there is a second noun, later nouns, adjectives and pronouns are dropped, while the
    // kinds handled above can still fill their flags.
    if (walk.noun2)
        return;
    // An adjective goes before its noun: ahead of the first noun it fills Adjective, after that
    // Adjective2. Of two in a row the first stays.
    if (row.type == 3) {
        if (walk.adjective)
            return;
        setWordFlag(walk.noun ? Flag::Adjective2 : Flag::Adjective, num, text);
        walk.adjective = true;
        return;
    }
    if (row.type == 6) {
        // A pronoun with no earlier noun to refer to is passed over as if it had not been typed.
        // Otherwise it brings back both the noun and its adjective.
        if (m_s.flag(Flag::PronounNoun) == 255)
            return;
        num = m_s.flag(Flag::PronounNoun);
        text = m_s.strWordTexts[Flag::PronounNoun - Flag::Verb];
        const int adjectiveFlag = walk.noun ? Flag::Adjective2 : Flag::Adjective;
        setWordFlag(adjectiveFlag, m_s.flag(Flag::PronounAdjective),
                    m_s.strWordTexts[Flag::PronounAdjective - Flag::Verb]);
    }
    // Nouns, and every other type.
    if (!walk.noun) {
        setWordFlag(Flag::Noun, num, text);
    } else if (num != m_s.flag(Flag::Noun)) {
        setWordFlag(Flag::Noun2, num, text);
        // The same noun again counts as a second object only if both adjectives are given and
        // differ: noun 60 with adjective 10 and again with 11 sets Noun2 to 60, while a plain
        // repetition changes nothing.
        walk.noun2 = true;
    } else if (m_s.flag(Flag::Adjective2) != m_s.flag(Flag::Adjective) && m_s.flag(Flag::Adjective2) != 255
               && m_s.flag(Flag::Adjective) != 255) {
        setWordFlag(Flag::Noun2, num, text);
        walk.noun2 = true;
    }
    walk.noun = true;
    walk.adjective = false;
}

// The command is changed by the call: it comes back holding what is left for the next sentence.
void Engine::ParsePhrase(QString &command, bool &result)
{
    if (TraceOn())
        WriteTrace(u"Command: "_s + command, TraceLog::Line);
    result = m_parser.parse(command);
}

int Engine::wordLength() const
{
    return m_parser.wordLength();
}

bool SentenceParser::parse(QString &command)
{
    // Returns before the history is shifted, so empty input neither uses up a slot nor clears the
    // words.
    if (command.isEmpty())
        return false;
    static const int kOrvReset[] = {Flag::Verb,        Flag::Noun,  Flag::Adjective, Flag::Adverb,
                                    Flag::Preposition, Flag::Noun2, Flag::Adjective2};
    // Verb and Adverb are missing here on purpose of the rules: a Brenn sentence without a
    // recognised word leaves the verb flag as it stood.
    static const int kBrennReset[] = {Flag::Noun, Flag::Adjective, Flag::Preposition, Flag::Noun2, Flag::Adjective2};
    // Has to come before the reset below, so that slot 1 receives the words of the previous
    // sentence for AGAIN.
    m_s.shiftHistory();
    if (m_wordsClearedForInput) {
        // Slot 1 keeps the words of the previous sentence, not the cleared ones.
        m_s.setFlag(Flag::Verb, m_verbBeforeInput, 1);
        m_s.setFlag(Flag::Adverb, m_adverbBeforeInput, 1);
        m_wordsClearedForInput = false;
    }
    if (m_brenn) {
        for (int f : kBrennReset)
            setWordFlag(f, 255, u"Null"_s);
    } else {
        for (int f : kOrvReset)
            setWordFlag(f, 255, u"Null"_s);
    }

    const qsizetype cr = command.indexOf(u'\r');
    const QString first = cr < 0 ? command : command.left(cr);
    const QString rest = cr < 0 ? QString() : command.mid(cr + 1);
    const QStringList words =
        core::StringFunctions(first, u"compress,trim"_s).split(u' ', Qt::SkipEmptyParts);

    WalkState walk;
    int recognised = 0;
    QStringList left;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        // Quoted speech is not parsed: from the quotation mark on, the words go back into the
        // command.
        if (word.startsWith(u'"')) {
            left = words.mid(i);
            break;
        }
        const auto found = m_s.vocabulary.byWord.constFind(adventure::WordKey(word, wordLength()));
        // Unknown words are skipped without a message; the sentence fails only if neither a verb
        // nor a noun results.
        if (found == m_s.vocabulary.byWord.cend())
            continue;
        if (m_brenn) {
            const VocabRow *row = nullptr;
            for (const VocabRow &r : *found)
                if (r.type == 0 || r.type == 2 || r.type == 7) {
                    row = &r;
                    break;
                }
            if (!row)
                continue;
            // In Brenn the position decides and not the type: the first recognised word is the
            // verb, the second the noun, and the walk ends there.
            if (++recognised == 1) {
                setWordFlag(Flag::Verb, row->num, word);
            } else {
                setWordFlag(Flag::Noun, row->num, word);
                if (row->num > 50)
                    setWordFlag(Flag::PronounNoun, row->num, word);
                break;
            }
            continue;
        }
        applyWord(found->front(), *found, walk);
    }

    if (m_brenn) {
        command.clear();
    } else {
        // The second noun is stored first, so the first noun overwrites it if it qualifies as
        // well: with nouns 60 and 70 a following pronoun means 60. Numbers below 50 and the empty
        // value 255 leave the pronoun alone.
        if (m_s.flag(Flag::Noun2) > 49 && m_s.flag(Flag::Noun2) != 255) {
            setWordFlag(Flag::PronounNoun, m_s.flag(Flag::Noun2), m_s.strWordTexts[Flag::Noun2 - Flag::Verb]);
            setWordFlag(Flag::PronounAdjective, m_s.flag(Flag::Adjective2),
                        m_s.strWordTexts[Flag::Adjective2 - Flag::Verb]);
        }
        if (m_s.flag(Flag::Noun) > 49 && m_s.flag(Flag::Noun) != 255) {
            setWordFlag(Flag::PronounNoun, m_s.flag(Flag::Noun), m_s.strWordTexts[Flag::Noun - Flag::Verb]);
            setWordFlag(Flag::PronounAdjective, m_s.flag(Flag::Adjective),
                        m_s.strWordTexts[Flag::Adjective - Flag::Verb]);
        }
        // A noun numbered below 20 can stand alone as a command: noun 3 without a verb also sets
        // the verb to 3.
        if (m_s.flag(Flag::Noun) < 20 && !walk.verb)
            setWordFlag(Flag::Verb, m_s.flag(Flag::Noun), m_s.strWordTexts[Flag::Noun - Flag::Verb]);
        QString joined = core::StringFunctions(left.join(u' '), u"trim"_s);
        if (cr >= 0)
            joined += u'\r' + rest;
        joined = core::StringFunctions(joined, u"trim"_s);
        // Leading line ends are removed so that the next call does not begin with an empty
        // sentence.
        while (joined.startsWith(u'\r'))
            joined.remove(0, 1);
        command = joined;
    }
    return !(m_s.flag(Flag::Verb) == 255 && m_s.flag(Flag::Noun) == 255);
}

// Score and turn flag are read before the slot is restored and written back after it, so they
// survive going back.
void Engine::OOPS(int n)
{
    const int f30 = m_s.flag(Flag::Score);
    const int f31 = m_s.flag(Flag::TurnsLow);
    m_s.restoreSlot(n);
    m_s.setFlag(Flag::Score, f30);
    m_s.setFlag(Flag::TurnsLow, f31);
    engine::PrintMarkupText(u"OOPS restored from previous turn "_s + QString::number(n) + u"\r\n"_s, false, false);
}

void Engine::AGAIN()
{
    // Only flags are copied from slot 1, not the word texts, which is why the message below looks
    // the words up by number.
    static constexpr int kRestored[] = {
        Flag::Verb,        Flag::Noun,           Flag::Adjective,          Flag::Adverb,
        Flag::Preposition, Flag::Noun2,          Flag::Adjective2,         Flag::PronounNoun,
        Flag::PronounAdjective, Flag::ReferencedObject, Flag::ReferencedLocation, Flag::ReferencedWeight,
        Flag::ReferencedContainer, Flag::ReferencedWearable};
    for (int f : kRestored)
        m_s.setFlag(f, m_s.flag(f, 1));
    struct Named
    {
        int flag;
        const char16_t *type;
    };
    // The order of this table is the order in which the words are printed.
    static constexpr Named kWords[] = {{Flag::Adverb, u"ADVERB"},           {Flag::Verb, u"VERB"},
                                       {Flag::Adjective, u"ADJECTIVE"},     {Flag::Noun, u"NOUN"},
                                       {Flag::Preposition, u"PREPOSITION"}, {Flag::Adjective2, u"ADJECTIVE"},
                                       {Flag::Noun2, u"NOUN"}};
    QString text = u"Re-executing "_s;
    for (const Named &w : kWords) {
        const int value = m_s.flag(w.flag);
        if (value == 255)
            continue;
        // The key joins type and number, such as NOUN|60. A word without an entry is left out of
        // the message, though its flag has been restored.
        const auto found = m_s.vocabulary.byTypeNameAndNum.constFind(QString::fromUtf16(w.type) + u'|'
                                                                      + QString::number(value));
        if (found != m_s.vocabulary.byTypeNameAndNum.cend())
            text += *found + u' ';
    }
    engine::PrintMarkupText(text + u"\r\n"_s, false, false);
}

} // namespace orvix::engine
