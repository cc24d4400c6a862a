// The texts, system messages and words of a Brenn game written to play
// under the Orv rules as they read and answered under the Brenn rules.

#include "OrvRulesParts.h"

#include "adventure/ScreenLines.h"
#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"

#include <QRegularExpression>
#include <QSet>

#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats::orvrules {

namespace {

struct TextSource
{
    TextTable table;
    const char16_t *item; // as the report names one of its texts
    const char16_t *sql;
};
const TextSource TextSources[] = {
    {TextTable::Message, u"Message", u"SELECT msgnum, msgmsg FROM Messages ORDER BY msgnum"},
    {TextTable::SystemMessage, u"System Message", u"SELECT smsgnum, smsgmsg FROM SystemMessages ORDER BY smsgnum"},
    {TextTable::Location, u"Location", u"SELECT locnum, locdesc FROM Locations ORDER BY locnum"},
    {TextTable::Object, u"Object", u"SELECT objnum, objdesc FROM Objects ORDER BY objnum"},
};

// The line of the report for `items`, none when there are none.
void Say(OrvRulesConversion &c, const QString &what, const QStringList &items)
{
    if (!items.isEmpty())
        c.report << u"  - "_s + what + items.join(u", "_s);
}

// The letters of the words a text spells: its tags and entities are no
// words of it.
QStringList SpelledWords(const QString &text)
{
    static const QRegularExpression markup(u"<[^<>]*>|&[#A-Za-z0-9]+;"_s);
    QString plain = text;
    plain.replace(markup, u" "_s);
    QStringList out;
    QString word;
    for (const QChar ch : std::as_const(plain)) {
        if (ch.isLetter()) {
            word += ch;
            continue;
        }
        if (!word.isEmpty())
            out << word;
        word.clear();
    }
    if (!word.isEmpty())
        out << word;
    return out;
}

} // namespace

void JoinLaidOutTexts(core::Connection &db, OrvRulesConversion &c)
{
    QStringList joined;
    for (const TextSource &source : TextSources) {
        const QString item = QString::fromUtf16(source.item) + u' ';
        for (const auto &r : db.query(QString::fromUtf16(source.sql)).rows) {
            const int number = r[0].toInt();
            const QString stored = r[1].toString();
            if (source.table == TextTable::SystemMessage && c.silenced.contains(number))
                continue;
            const QString words = adventure::JoinScreenLines(stored);
            if (words == stored)
                continue;
            c.texts[{source.table, number}] = words;
            joined << item + QString::number(number);
            c.changes.push_back({ConversionKind::TextJoined, joined.back(), stored, words});
        }
    }
    Say(c,
        u"written as their words, the line breaks that the 32 columns of the Brenn screen made (where a line "_s
        u"fills them, inside a word too) joined again, and a break the author wrote kept (texts): "_s,
        joined);
}

void SilenceSystemMessages(core::Connection &db, OrvRulesConversion &c)
{
    namespace SysMsg = adventure::SysMsg;
    const auto silence = [&](std::initializer_list<int> numbers, const QString &what) {
        QStringList named;
        for (const int n : numbers) {
            c.silenced.insert(n);
            named << QString::number(n);
            const QVariant held = db.scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = ?"_s, {n});
            if (held.isNull() || !held.toString().isEmpty())
                c.changes.push_back({ConversionKind::SystemMessageEmptied, u"System Message "_s + named.back(),
                                     held.isNull() ? QString() : held.toString(), u""_s});
        }
        Say(c, what, named);
    };
    // The reading gives a number the file lacks the engine's own text: each
    // is written, empty, where the game has none.
    silence({int(SysMsg::Taken), int(SysMsg::PutOn), int(SysMsg::TakenOff), int(SysMsg::PutDown)},
            u"written empty, whether the game has them or not, so that GET, DROP, WEAR and REMOVE say nothing when "_s
            u"they succeed, as under the Brenn rules: system message(s) "_s);
    silence({int(SysMsg::InputMark), int(SysMsg::Cursor)},
            u"written empty, whether the game has them or not, so that no input mark is shown before an input, as "_s
            u"under the Brenn rules: system message(s) "_s);
}

namespace {

// The game's words of four letters a form may be added for (a verb or a
// noun of a number a sentence can bring), by their key.
struct FourLetterWord
{
    QString text;            // as the game first spells it
    std::set<int> numbers;   // the numbers it stands for
    std::set<QString> forms; // the five-letter forms the texts spell
    QStringList spellings;   // one whole word of the texts for each form
};

constexpr int Cut = 4, Read = 5;

// The five-letter forms the texts (as written) spell of each word: their
// words longer than four letters that begin with it.
void ReadSpellings(core::Connection &db, const OrvRulesConversion &c, std::map<QString, FourLetterWord> &words)
{
    for (const TextSource &source : TextSources)
        for (const auto &r : db.query(QString::fromUtf16(source.sql)).rows)
            for (const QString &spelled : SpelledWords(c.text(source.table, r[0].toInt(), r[1].toString()))) {
                if (spelled.size() <= Cut)
                    continue;
                const auto w = words.find(adventure::WordKey(spelled, Cut));
                if (w == words.end() || !adventure::FitsCp1252(adventure::WordKey(spelled, Read)))
                    continue;
                if (w->second.forms.insert(adventure::WordKey(spelled, Read)).second)
                    w->second.spellings << spelled.toUpper();
            }
}

} // namespace

void AddWordForms(core::Connection &db, OrvRulesConversion &c)
{
    std::map<QString, FourLetterWord> words;
    // The keys at five letters of every word written, by key: a form that
    // is one of them would be that word.
    QHash<QString, QString> written;
    const auto rows = db.query(u"SELECT Word, vocnum, voctypen FROM Vocabulary ORDER BY voctypen, vocnum, Word"_s).rows;
    for (const auto &r : rows) {
        const QString text = r[0].toString();
        const int number = r[1].toInt(), type = r[2].toInt();
        if (c.writesType(type))
            written.insert(adventure::WordKey(text, Read), text);
        if ((type == 0 || type == 2) && number != 1 && number != 255 && text.size() == Cut) {
            FourLetterWord &w = words[adventure::WordKey(text, Cut)];
            if (w.text.isEmpty())
                w.text = text.toUpper();
            w.numbers.insert(number);
        }
    }
    if (words.empty())
        return;
    ReadSpellings(db, c, words);
    QStringList added, leftOut;
    QHash<QString, QString> formOf; // by the key of the word
    for (const auto &[key, w] : words) {
        if (w.forms.empty())
            continue;
        QString reason;
        const QString form = *w.forms.begin();
        if (w.forms.size() > 1)
            reason = u"spelled "_s + w.spellings.join(u" and "_s);
        else if (w.numbers.size() > 1)
            reason = u"a word of several numbers"_s;
        else if (const auto held = written.constFind(form); held != written.cend())
            reason = form + u" being the game's word "_s + *held;
        if (!reason.isEmpty()) {
            leftOut << w.text + u" ("_s + reason + u")"_s;
            c.changes.push_back({ConversionKind::WordFormLeftOut, w.text, w.spellings.join(u' '), reason});
            continue;
        }
        formOf.insert(key, form);
        added << form + u" ("_s + w.text + u")"_s;
        c.changes.push_back({ConversionKind::WordFormAdded, form, w.text, form});
    }
    // Each row of such a word gets its form, of its number and type.
    for (const auto &r : rows) {
        const QString text = r[0].toString();
        const int type = r[2].toInt();
        if (text.size() != Cut || (type != 0 && type != 2))
            continue;
        const auto form = formOf.constFind(adventure::WordKey(text, Cut));
        if (form != formOf.cend())
            c.forms.insert(OrvRulesConversion::FormKey(text, r[1].toInt(), type),
                           AddedWord{*form, r[1].toInt(), type, text});
    }
    Say(c,
        u"written as synonyms of the game's words of four letters, each the five letters of the word as the game's "_s
        u"texts spell it, so that a player who types the word whole finds the word as under the Brenn rules "_s
        u"(five-letter forms): "_s,
        added);
    Say(c,
        u"given no five-letter form, the game's texts spelling them in ways that disagree, or the form being another "_s
        u"word of the game (words of four letters): "_s,
        leftOut);
}

} // namespace orvix::formats::orvrules
