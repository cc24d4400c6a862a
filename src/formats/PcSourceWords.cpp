// The words of a PC ORV source as its reader takes them.

#include "PcSourceWords.h"

#include "adventure/Words.h"
#include "core/Routines.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats::pcsource {

namespace {

// These values double as positions in the list of VocabularyTypeNames, since ReadVocabularyLine
// stores the index it finds as the type. Reserved lies outside that list, so no index can yield
// it.
constexpr int Verb = 0, Adverb = 1, Noun = 2, Adjective = 3, Preposition = 4, Reserved = 7;

QString KeyOf(const QString &text, int length) { return adventure::WordKey(text, length); }

} // namespace

// Types 5 and 6 fit no place, so a conjugation or pronoun is refused everywhere. A noun numbered
// 19 passes as an exit word and one numbered 20 does not.
bool Takes(WordPlace place, int number, int type)
{
    switch (place) {
    case WordPlace::Exit: return type == Verb || (type == Noun && number < 20);
    case WordPlace::EntryVerb: return Takes(WordPlace::Exit, number, type) || type == Reserved;
    case WordPlace::Noun: return type == Noun || type == Reserved;
    case WordPlace::Adjective: return type == Adjective || type == Reserved;
    case WordPlace::Adverb: return type == Adverb || type == Reserved;
    case WordPlace::Preposition: return type == Preposition || type == Reserved;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

std::optional<WordPlace> WordParameterPlace(int type)
{
    switch (type) {
    case Adverb: return WordPlace::Adverb;
    case Noun: return WordPlace::Noun;
    case Adjective: return WordPlace::Adjective;
    case Preposition: return WordPlace::Preposition;
    default: return std::nullopt;
    }
}

const QStringList &VocabularyTypeNames()
{
    static const QStringList types{u"Verb"_s,        u"Adverb"_s,      u"Noun"_s,   u"Adjective"_s,
                                   u"Preposition"_s, u"Conjugation"_s, u"Pronoun"_s};
    return types;
}

// Expects single blanks between fields: a double blank would make an empty field and shift the
// number and type along.
VocabularyLine ReadVocabularyLine(const QString &compressed, int wordLength)
{
    VocabularyLine v;
    v.fields = compressed.split(u' ');
    v.word = adventure::CutWord(compressed.split(u' ').first(), wordLength);
    v.typeField = v.fields.size() > 2 ? v.fields.at(2) : u" "_s;
    const QStringList &names = VocabularyTypeNames();
    const auto found = std::find_if(names.begin(), names.end(), [&](const QString &name) {
        return name.compare(v.typeField, Qt::CaseInsensitive) == 0;
    });
    const int at = found == names.end() ? -1 : int(found - names.begin());
    // A name not in the list gives -1, which becomes 0, the same as a verb. Only knownType tells
    // the two apart.
    v.type = std::max(0, at);
    v.knownType = at >= 0 || v.typeField.compare(u"reserved"_s, Qt::CaseInsensitive) == 0;
    return v;
}

bool ReadBackWords::Writable(const QString &word)
{
    // Blanks and characters the reader compresses would split the word; ";"
    // starts a comment; a "/" at the start makes a header of an exit or
    // entry line, and "/STX" ends the vocabulary wherever it stands.
    if (word.isEmpty() || word.startsWith(u'/') || word.contains(u"/STX"_s))
        return false;
    // The compression keeps letters beyond ASCII, and the file's code page holds them.
    return adventure::FitsCp1252(word) && core::CompressText(word) == word
           && std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() > 32 && c != u';'; });
}

bool ReadBackWords::add(const Word &row, const QString &line)
{
    // The row is kept even when its line is refused below, so choose and numberOf still know its
    // number and type.
    m_written.push_back(row);
    const QString compressed = core::StringFunctions(line.section(u';', 0, 0), u"compress,trim"_s);
    if (compressed.isEmpty()) {
        dropped << row.text + u" (the source cannot hold it)"_s;
        return false;
    }
    const VocabularyLine v = ReadVocabularyLine(compressed, PcWordLength);
    const QString key = KeyOf(v.word, PcWordLength);
    // The key ignores the type: after a verb NORTH, a noun NORTHEAST also has the key NORTH and is
    // dropped.
    const auto earlier = m_read.constFind(key);
    if (earlier != m_read.constEnd()) {
        dropped << row.text + u" ("_s + earlier->text + u" is an earlier word)"_s;
        return false;
    }
    // Number and type come from the line as read, not from the row. A missing or non-numeric
    // second field gives 0.
    m_read.insert(key, Word{v.word, v.fields.value(1).toInt(), v.type});
    if (v.word != row.text)
        cut << row.text + u" as "_s + v.word;
    return true;
}

void ReadBackWords::finish()
{
    // A vocabulary line that already gave one of these words wins, because the reserved word goes
    // in only where its key is free.
    for (const Word &reserved : {Word{u"*"_s, 1, Reserved}, Word{u"_"_s, 255, Reserved}})
        if (!m_read.contains(reserved.text))
            m_read.insert(reserved.text, reserved);
}

// Each key holds a single word, so when the place does not take it there is no other candidate to
// try.
std::optional<ReadBackWords::Word> ReadBackWords::readBack(const QString &written, WordPlace place) const
{
    const auto found = m_read.constFind(KeyOf(written, PcWordLength));
    if (found == m_read.constEnd() || !Takes(place, found->number, found->type))
        return std::nullopt;
    return *found;
}

// Call it after all rows are added and finish has run: the index by number and the cached choices
// are not renewed when words are added later.
ReadBackWords::Choice ReadBackWords::choose(const QString &word, std::optional<int> wordNumber, WordPlace place)
{
    if (!wordNumber) {
        const auto back = Writable(word) ? readBack(word, place) : std::nullopt;
        return Choice{word, back.has_value(), back};
    }
    const int number = *wordNumber;
    // The place is part of the key because the same word and number can be kept in one place and
    // refused in another.
    const QString cacheKey = QString::number(int(place)) + u'|' + QString::number(number) + u'|' + core::FoldLetters(word);
    const auto cached = m_choices.constFind(cacheKey);
    if (cached != m_choices.constEnd())
        return *cached;
    if (m_byNumber.isEmpty())
        for (size_t i = 0; i < m_written.size(); ++i)
            m_byNumber[m_written[i].number].push_back(i);
    // A number with no rows gets an empty list here. No type is then found, so the word need only
    // read back with the right number.
    const std::vector<size_t> &rows = m_byNumber[number];
    // The type the written adventure gives the word: its own row of that
    // number, else the first word of that number the place takes.
    std::optional<int> type;
    // The first pass looks only at rows spelled like the word, the second at any row of the
    // number. The test on type makes the first match final, so a word's own row beats an earlier
    // synonym.
    for (const bool own : {true, false}) {
        for (size_t i : rows) {
            const Word &w = m_written[i];
            if (!type && w.type != Reserved && Takes(place, number, w.type)
                && (!own || core::FoldLetters(w.text) == core::FoldLetters(word)))
                type = w.type;
        }
    }
    // A reserved word read back passes whatever type is wanted, as readBack has already checked
    // that the place takes it.
    const auto reads = [&](const QString &text) {
        const auto back = Writable(text) ? readBack(text, place) : std::nullopt;
        return back && back->number == number && (!type || back->type == *type || back->type == Reserved);
    };
    Choice choice{word, true, std::nullopt};
    if (!reads(word)) {
        // If NORTHEAST, number 5, reads back as NORTH, number 1, a row NE of number 5 and the same
        // type is written instead, provided it reads back itself. Without a known type no synonym
        // is tried.
        const auto synonym = std::find_if(rows.begin(), rows.end(), [&](size_t i) {
            return type && m_written[i].type == *type && reads(m_written[i].text);
        });
        if (synonym != rows.end())
            choice.text = m_written[*synonym].text;
        else
            choice = Choice{word, false, Writable(word) ? readBack(word, place) : std::nullopt};
    }
    m_choices.insert(cacheKey, choice);
    return choice;
}

std::optional<int> ReadBackWords::numberOf(const QString &word, int length, WordPlace place)
{
    // The index serves one length at a time and is rebuilt when another is asked for, so rows
    // added since the last build stay unseen until then.
    if (m_startLength != length) {
        m_byStart.clear();
        for (size_t i = 0; i < m_written.size(); ++i)
            m_byStart[KeyOf(m_written[i].text, length)].push_back(i);
        m_startLength = length;
    }
    // The search runs over the rows as given, including those dropped from the source, and passes
    // over rows whose type does not suit the place.
    for (size_t i : m_byStart.value(KeyOf(word, length)))
        if (Takes(place, m_written[i].number, m_written[i].type))
            return m_written[i].number;
    return std::nullopt;
}

QString ChangeText(const QString &word, const ReadBackWords::Choice &choice)
{
    // Nothing here looks at keeps, so the text makes sense only for a choice that failed. An empty
    // becomes covers an unwritable word, an unknown one and one the place refuses.
    if (!choice.becomes)
        return word + u" as "_s + word.left(PcWordLength) + u": no word of its kind"_s;
    return word + u" as "_s + choice.becomes->text + u": word "_s + QString::number(choice.becomes->number);
}

} // namespace orvix::formats::pcsource
