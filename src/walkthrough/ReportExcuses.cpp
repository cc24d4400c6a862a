#include "ReportExcuses.h"

#include "adventure/Words.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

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
    QStringList writtenAsVerbs, neverShown, unread;
    static const QRegularExpression asVerbs(u"^  - written as verbs, [^:]*: (.*)$"_s);
    // The pronouns and conjunctions of a Brenn game, not written since its
    // parser never reads them: the read-back lacks them so as to answer
    // alike, so they excuse nothing.
    static const QRegularExpression notWritten(
        u"^  - not written, since the Brenn parser never reads them[^:]*: (.*)$"_s);
    static const QRegularExpression empty(u"^  - written empty, .*system message\\(s\\) ([0-9, ]+)$"_s);
    // The five-letter forms of a Brenn game's words of four letters, added
    // so that a word typed whole finds its word as the game did: they are
    // there to answer alike, so they excuse nothing.
    static const QRegularExpression formsLine(
        u"^  - written as synonyms of the game's words of four letters, [^:]*: (.*)$"_s);
    QStringList forms;
    for (const QString &line : report.split(u"\r\n"_s)) {
        if (const auto m = formsLine.match(line); m.hasMatch())
            for (const QString &item : m.captured(1).split(u", "_s))
                forms << item.section(u" ("_s, 0, 0);
        if (const auto m = asVerbs.match(line); m.hasMatch())
            writtenAsVerbs = m.captured(1).split(u", "_s);
        if (const auto m = notWritten.match(line); m.hasMatch())
            unread = m.captured(1).split(u", "_s);
        if (const auto m = empty.match(line); m.hasMatch())
            for (const QString &n : m.captured(1).split(u", "_s))
                neverShown << u"System Message "_s + n;
    }
    for (const QString &line : report.split(u"\r\n"_s)) {
        // A note of the rules the read-back plays under: a word typed longer
        // than the written game reads finds another word, or none.
        // The rule alone excuses nothing: the words it touches are named.
        static const QRegularExpression fourLetters(u"^  the game's words of four letters, [^:]*: (.*)$"_s);
        if (const auto m = fourLetters.match(line); m.hasMatch()) {
            Excuse e;
            e.line = line.trimmed();
            e.wordLetters = 4;
            e.cutWords = m.captured(1).split(u", "_s);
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
                else if (what.startsWith(u"kept as nouns, being nouns of the game"_s) && parts.size() == 1) {
                    e.firstWords << parts.at(0);
                    e.unread = unread;
                }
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
                         && writtenAsVerbs.contains(item.section(u" ("_s, 0, 0)))
                    && !(kind.startsWith(u"words not read back"_s) && unread.contains(item.section(u" ("_s, 0, 0)))
                    && !(kind.startsWith(u"words the reading adds"_s) && forms.contains(item.section(u" ("_s, 0, 0))))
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

bool HoldsWord(const QString &command, const QStringList &words, int length)
{
    for (const QString &typed : command.split(u' ', Qt::SkipEmptyParts))
        for (const QString &w : words)
            if (adventure::SameWord(typed, w, length))
                return true;
    return false;
}

QString FirstReadWord(const QString &command, const QStringList &unread, int length, const QStringList &known)
{
    for (const QString &typed : command.split(u' ', Qt::SkipEmptyParts))
        if (!HoldsWord(typed, unread, length) && (known.isEmpty() || HoldsWord(typed, known, length)))
            return typed;
    return QString();
}

// Whether `command` holds a word typed longer than `letters` that begins
// with one of `words`.
bool HoldsLongerWord(const QString &command, int letters, const QStringList &words)
{
    const QStringList typed = command.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(typed.begin(), typed.end(), [&](const QString &w) {
        return w.size() > letters && std::any_of(words.begin(), words.end(), [&](const QString &word) {
                   return adventure::SameWord(w.left(letters), word, letters);
               });
    });
}

} // namespace orvix::walkthrough
