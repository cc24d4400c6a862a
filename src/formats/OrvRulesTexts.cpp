// The texts, system messages and words of a Brenn game written to play
// under the Orv rules as they read and answered under the Brenn rules.

#include "OrvRulesParts.h"

#include "adventure/LaidOutBreaks.h"
#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"
#include "core/CoreState.h"
#include "core/TableCatalogue.h"

#include <QSet>

#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats::orvrules {

namespace {

struct TextSource
{
    TextTable table;
    int slot;
    const char16_t *item; // as the report names one of its texts
    const char16_t *sql;
    const char16_t *name, *key, *column; // the table, its number column and its text column
};
const TextSource TextSources[] = {
    {TextTable::Message, core::Slot::Messages, u"Message", u"SELECT msgnum, msgmsg FROM Messages ORDER BY msgnum", u"Messages", u"msgnum",
     u"msgmsg"},
    {TextTable::SystemMessage, core::Slot::SystemMessages, u"System Message", u"SELECT smsgnum, smsgmsg FROM SystemMessages ORDER BY smsgnum",
     u"SystemMessages", u"smsgnum", u"smsgmsg"},
    {TextTable::Location, core::Slot::Locations, u"Location", u"SELECT locnum, locdesc FROM Locations ORDER BY locnum", u"Locations",
     u"locnum", u"locdesc"},
    {TextTable::Object, core::Slot::Objects, u"Object", u"SELECT objnum, objdesc FROM Objects ORDER BY objnum", u"Objects", u"objnum",
     u"objdesc"},
};

// The text `number` of `source` set from `before` to `after` (`before`
// null: the row added), as a change of the adventure's rows.
core::RowChange TextSet(const TextSource &source, int number, const QVariant &before, const QString &after)
{
    const QString column = QString::fromUtf16(source.column);
    const QVariantMap key{{QString::fromUtf16(source.key), number}};
    if (before.isNull())
        return {QString::fromUtf16(source.name), key, {}, {{column, after}}};
    return {QString::fromUtf16(source.name), key, {{column, before}}, {{column, after}}};
}

bool HoldsBreak(const QString &text)
{
    return text.contains(core::coreState().strCurChr) || text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

void JoinLaidOutTexts(core::Connection &db, OrvRulesConversion &c)
{
    // Only the import that laid a text out knows the breaks it made: the
    // record speaks for a text while it is as the import stored it.
    const adventure::LaidOutBreaks layout = adventure::LaidOutBreaks::Read(db);
    QStringList joined, kept;
    for (const TextSource &source : TextSources) {
        const QString item = QString::fromUtf16(source.item) + u' ';
        for (const auto &r : db.query(QString::fromUtf16(source.sql)).rows) {
            const int number = r[0].toInt();
            const QString stored = r[1].toString();
            if (source.table == TextTable::SystemMessage && c.silenced.contains(number))
                continue;
            const QString words = layout.words(source.slot, number, stored);
            // A text the writer leaves out is named by the writer alone.
            if (c.leavesOut(source.table, number, words))
                continue;
            if (HoldsBreak(words))
                kept << item + QString::number(number);
            if (words == stored)
                continue;
            c.texts[{source.table, number}] = words;
            joined << item + QString::number(number);
            c.changes.push_back({ConversionKind::TextJoined, joined.back(), stored, words, -1,
                                 {TextSet(source, number, stored, words)}});
        }
    }
    c.say(u"written as their words, the line breaks that the 32 columns of the Brenn screen made when the listing "_s
          u"was imported (where a line filled them, inside a word too) joined again (texts): "_s,
          joined, ConversionKind::TextJoined);
    // An adventure imported from a listing before the program kept the
    // record cannot tell the layout's breaks from the author's: all stay.
    const bool unrecorded =
        !layout.kept() && db.scalar(u"SELECT source FROM Adventure LIMIT 1"_s).toString() == u"UnBrenn"_s;
    c.note(unrecorded ? u"written with every line break as stored, the adventure having been imported from a "_s
                        u"listing before the program recorded which breaks the 32 columns of the Brenn screen made "_s
                        u"(import the listing again to have those joined): every break kept (texts with breaks): "_s
                      : u"written with the line breaks the author wrote kept (texts with breaks): "_s,
           kept);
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
                                     held.isNull() ? QString() : held.toString(), u""_s, -1,
                                     {TextSet(TextSources[1], n, held, u""_s)}});
        }
        c.say(what, named, ConversionKind::SystemMessageEmptied);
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

// The five-letter forms the game's texts spell of each word: their words
// longer than four letters that begin with it. Every text counts as the
// author wrote it (the breaks of the 32-column layout joined), the texts a
// writer leaves out too: a player types the words of the game, whatever
// the file then holds.
void ReadSpellings(core::Connection &db, std::map<QString, FourLetterWord> &words)
{
    const adventure::LaidOutBreaks layout = adventure::LaidOutBreaks::Read(db);
    for (const TextSource &source : TextSources)
        for (const auto &r : db.query(QString::fromUtf16(source.sql)).rows) {
            const QString written = layout.words(source.slot, r[0].toInt(), r[1].toString());
            for (const QString &spelled : adventure::WordsOfText(written)) {
                if (spelled.size() <= Cut)
                    continue;
                const auto w = words.find(adventure::WordKey(spelled, Cut));
                if (w == words.end() || !adventure::FitsCp1252(adventure::WordKey(spelled, Read)))
                    continue;
                if (w->second.forms.insert(adventure::WordKey(spelled, Read)).second)
                    w->second.spellings << spelled.toUpper();
            }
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
    ReadSpellings(db, words);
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
    c.say(u"written as synonyms of the game's words of four letters, each the five letters of the word as the game's "_s
          u"texts spell it, so that a player who types the word whole finds the word as under the Brenn rules "_s
          u"(five-letter forms): "_s,
          added, ConversionKind::WordFormAdded);
    c.say(u"given no five-letter form, the game's texts spelling them in ways that disagree, or the form being "_s
          u"another word of the game (words of four letters): "_s,
          leftOut, ConversionKind::WordFormLeftOut);
}

} // namespace orvix::formats::orvrules
