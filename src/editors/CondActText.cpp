/*
 * Translates typed condact text, in which each condact name is followed by its parameters, into
 * numbers. Both passes look a name up in slot 10 with FindCondAct and use its CaNumParam to step
 * to the next name. LocationWordsToNumbers replaces only location words and keeps the rest as
 * text. CondActsToNumeric replaces names and vocabulary words but copies other parameters as they
 * stand, so location words have to be replaced before it runs.
 */
#include "CondActText.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

constexpr int kLocationKind = 1;
constexpr int kWordKind = 8;
// Accepted beside the type a condact requires, so a word of this type suits each of the word
// condacts.
constexpr int kReservedWordType = 7;

// What `number` means depends on the table: a parameter value in kLocationWords, a word type in
// kWordTypes.
struct NamedNumber
{
    const char16_t *name;
    int number;
};

// The words that stand for a location in a location parameter of maximum 255.
constexpr NamedNumber kLocationWords[] = {
    {u"NOTCR", 252}, {u"WORN", 253}, {u"CARRIED", 254}, {u"HERE", 255},
};

// The word type each word condact requires of its parameter.
constexpr NamedNumber kWordTypes[] = {
    {u"adject1", 3}, {u"adject2", 3}, {u"adverb", 1}, {u"noun2", 2}, {u"prep", 4},
};

// Opens slot 10 on the condact named `name`; false when there is none.
bool FindCondAct(const QString &name)
{
    // On success slot 10 stays open on the row found, and the callers read the parameter data from
    // there until the next lookup.
    if (name.isEmpty())
        return false;
    core::OpenTable(10, u"def"_s, u"caname=?"_s, QString(), {name});
    return core::SlotRecordset(10).RecordCount() > 0;
}

// Upper and lower case count as equal here, and 0 means the condact is not in the table.
int RequiredWordType(const QString &condactName)
{
    const QString lower = condactName.toLower();
    for (const NamedNumber &entry : kWordTypes) {
        if (lower == QStringView(entry.name))
            return entry.number;
    }
    return 0;
}

} // namespace

// Case is ignored, and any other type, an empty one included, gets 5.
int WordLengthOfType(const QString &adventureType)
{
    if (adventureType.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0)
        return 4;
    if (adventureType.compare(u"Orvix"_s, Qt::CaseInsensitive) == 0)
        return 30;
    return 5;
}

QString LocationWordsToNumbers(const QString &text)
{
    QStringList tokens = core::StringFunctions(text, u"trim"_s).split(u' ');
    qsizetype p = 0;
    while (p < tokens.size()) {
        // Without a known condact there is no parameter count and so no way to find the next name.
        // The rest stays as typed, without an error; CondActsToNumeric is the one that raises for
        // an unknown name.
        if (!FindCondAct(tokens.at(p)))
            break;
        const core::Recordset &rs = core::SlotRecordset(10);
        const int count = rs.intValue(u"CaNumParam"_s);
        // Only the first two parameters are looked at. With one qualifying parameter and "HERE"
        // after the name at p = 0, token 1 becomes "255" and p moves on to 2.
        for (int f = 1; f <= count && f <= 2; ++f) {
            const QString suffix = QString::number(f);
            if (rs.intValue(u"CaParam"_s + suffix) != kLocationKind
                || rs.intValue(u"CaMaxVal"_s + suffix) != 255 || p + f >= tokens.size())
                continue;
            for (const NamedNumber &word : kLocationWords) {
                if (tokens.at(p + f) == QStringView(word.name)) {
                    tokens[p + f] = QString::number(word.number);
                    break;
                }
            }
        }
        p += count + 1;
    }
    return tokens.join(u' ');
}

// `ok` is only ever set to false and `message` only added to, so the caller must start them as
// true and empty. Unknown condacts and missing parameters raise; a word of the wrong type is noted
// and the work goes on, so one message can name several words.
QString CondActsToNumeric(const QString &text, bool &ok, QString &message)
{
    const QStringList tokens =
        core::StringFunctions(text, u"compress,trim"_s).split(u' ', Qt::SkipEmptyParts);
    const int wordLength = WordLengthOfType(core::coreState().AdventureType);
    QString result;
    qsizetype c = 0;
    while (c < tokens.size()) {
        const QString &name = tokens.at(c);
        if (!FindCondAct(name))
            throw core::OrvixError(u"Unknown condact "_s + core::QuotedStart(name) + u" in \""_s + core::QuotedStart(text)
                                   + u"\""_s);
        const core::Recordset &condact = core::SlotRecordset(10);
        result += u' ' + condact.text(u"CaNum"_s);
        const int count = condact.intValue(u"CaNumParam"_s);
        const bool wordParameter = condact.intValue(u"CaParam1"_s) == kWordKind;
        // c + count is the index of the last parameter: with c = 0, two parameters and only two
        // tokens, 2 >= 2 refuses before a token past the end is read.
        if (c + count >= tokens.size())
            throw core::OrvixError(u"The condact "_s + name + u" lacks its parameters in \""_s + core::QuotedStart(text)
                                   + u"\""_s);
        for (int i = 1; i <= count; ++i) {
            if (i != 1 || !wordParameter) {
                result += u' ' + tokens.at(c + i);
                continue;
            }
            // The word is cut before the lookup: with a length of 5, "lantern" is searched as
            // "lante". Slot 8 is used so that slot 10 stays on the condact.
            const QString word = tokens.at(c + 1).left(wordLength);
            core::OpenTable(8, u"def"_s, u"word=? and (voctypen=? or voctypen=?)"_s, QString(),
                            {word, RequiredWordType(name), kReservedWordType});
            const core::Recordset &vocabulary = core::SlotRecordset(8);
            if (vocabulary.RecordCount() > 0) {
                result += u' ' + vocabulary.text(u"VocNum"_s);
                continue;
            }
            // No number is added for this word, so the result is incomplete whenever `ok` is
            // false.
            ok = false;
            if (!message.isEmpty())
                message += u" and "_s;
            message += u"word "_s + word + u" Type doesn't agree with "_s + name;
        }
        c += count + 1;
    }
    // Each number was added with a blank before it; this drops the first blank and leaves an empty
    // result empty.
    return result.mid(1);
}

} // namespace orvix::editors
