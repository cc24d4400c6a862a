#pragma once

// What the round trips of the file formats compare against: the rules by
// which a format rebuilds what it does not carry, and the differences of
// the program's own export file.

#include "TableDiff.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <memory>
#include <tuple>

namespace orvix::test {

using namespace Qt::Literals::StringLiterals;

// The vocabulary of an adventure in its default order (type, number, word).
struct Vocabulary
{
    explicit Vocabulary(const DatabaseDump &dump)
    {
        for (const DumpRow &r : dump.at(u"vocabulary"_s))
            words.push_back({r.at(u"voctypen"_s).toInt(), r.at(u"vocnum"_s).toInt(), r.at(u"word"_s)});
        std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) {
            return std::tie(a.type, a.number) != std::tie(b.type, b.number)
                       ? std::tie(a.type, a.number) < std::tie(b.type, b.number)
                       : a.text.toUpper() < b.text.toUpper();
        });
    }
    // The first word of number `number` whose type is one of `types`.
    QString first(const QList<int> &types, const QString &number) const
    {
        for (const Word &w : words)
            if (types.contains(w.type) && QString::number(w.number) == number.trimmed())
                return w.text;
        return QString();
    }
    bool has(const QString &text, int type) const
    {
        return std::any_of(words.begin(), words.end(),
                           [&](const Word &w) { return w.type == type && w.text.toUpper() == text.toUpper(); });
    }
    struct Word
    {
        int type, number;
        QString text;
    };
    std::vector<Word> words;
};

// Column `column` of `table` is not compared.
inline Loss Uncompared(const QString &table, const QString &column, const QString &reason)
{
    return Loss{table, column, reason, {}, {}, {}};
}

inline Loss Becomes(const QString &table, const QString &column, const QString &reason,
             std::function<QString(const QString &, const DumpRow &)> becomes)
{
    return Loss{table, column, reason, std::move(becomes), {}, {}};
}

// Rows the reading adds.
inline Loss Added(const QString &table, const QString &reason, std::function<bool(const DumpRow &)> rows)
{
    return Loss{table, QString(), reason, {}, {}, std::move(rows)};
}

// Rows that do not come back, and what stands in their place.
inline Loss Replaced(const QString &table, const QString &reason, std::function<bool(const DumpRow &)> written,
              std::function<bool(const DumpRow &)> read)
{
    return Loss{table, QString(), reason, {}, std::move(written), std::move(read)};
}

// The text of a stored location description after an import that derives it.
inline QString LocationText(const QString &objloc, bool withStop, bool capitalCreated)
{
    const QString stop = withStop ? u"."_s : QString();
    if (objloc == u"252"_s)
        return (capitalCreated ? u"Not Created"_s : u"Not created"_s) + stop;
    if (objloc == u"253"_s)
        return u"Worn"_s + stop;
    if (objloc == u"254"_s)
        return u"Carried"_s + stop;
    return u"At "_s + objloc + stop;
}


// Rebuilds the condact text from its numeric form as the export file's
// reader does: location numbers 252 to 255 as their words, word parameters
// as the first word of their number.
inline QString CondactsFromNumbers(const DatabaseDump &dump, const Vocabulary &vocabulary, const QString &numeric)
{
    std::map<int, const DumpRow *> condacts;
    for (const DumpRow &r : dump.at(u"condacts"_s))
        condacts.emplace(r.at(u"canum"_s).toInt(), &r);
    const QStringList tokens = numeric.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i < tokens.size();) {
        const DumpRow &c = *condacts.at(tokens.at(i).toInt());
        const QString name = c.at(u"caname"_s);
        out << name;
        ++i;
        for (int p = 0; p < std::min(2, c.at(u"canumparam"_s).toInt()) && i < tokens.size(); ++p, ++i) {
            const int kind = c.at(p == 0 ? u"caparam1"_s : u"caparam2"_s).toInt();
            const QString &t = tokens.at(i);
            static const QMap<QString, QString> places{
                {u"252"_s, u"NOTCR"_s}, {u"253"_s, u"WORN"_s}, {u"254"_s, u"CARRIED"_s}, {u"255"_s, u"HERE"_s}};
            static const QMap<QString, int> wordTypes{
                {u"ADJECT1"_s, 3}, {u"ADJECT2"_s, 3}, {u"ADVERB"_s, 1}, {u"NOUN2"_s, 2}, {u"PREP"_s, 4}};
            if (kind == 1)
                out << places.value(t, t);
            else if (kind == 8 && wordTypes.contains(name.toUpper()))
                out << vocabulary.first({wordTypes.value(name.toUpper()), 7}, t);
            else
                out << t;
        }
    }
    return out.join(u' ');
}

// What an export file cannot carry: fields the dictionary does not export
// and the text fields rebuilt from the numbers that stand for them.
inline std::vector<Loss> ExportFileLosses(const DatabaseDump &written)
{
    const auto vocabulary = std::make_shared<Vocabulary>(written);
    const auto rebuilt = [vocabulary](const QString &column, const QList<int> &types) {
        return [vocabulary, column, types](const QString &, const DumpRow &r) { return vocabulary->first(types, r.at(column)); };
    };
    return {
        Becomes(u"adventure"_s, u"source"_s, u"the reader names its source"_s,
                [](const QString &, const DumpRow &) { return u"OrvixExp"_s; }),
        Becomes(u"locations"_s, u"picgraphic"_s, u"pictures kept in the database are not exported"_s,
                [](const QString &, const DumpRow &) { return QString(); }),
        Becomes(u"locations"_s, u"oldpicloc"_s, u"not exported (a field of the picture upgrade)"_s,
                [](const QString &, const DumpRow &) { return QString(); }),
        Becomes(u"locations"_s, u"exits"_s, u"rebuilt from the word numbers: a synonym gives the first word"_s,
                [vocabulary](const QString &, const DumpRow &r) {
                    const QStringList t = r.at(u"numericexits"_s).split(u' ', Qt::SkipEmptyParts);
                    QStringList out;
                    for (qsizetype i = 0; i + 1 < t.size(); i += 2)
                        out << vocabulary->first({0, 2}, t.at(i)) << t.at(i + 1);
                    return out.join(u' ');
                }),
        Becomes(u"objects"_s, u"objnoun"_s, u"rebuilt from its number: a synonym gives the first word"_s,
                rebuilt(u"objnumnoun"_s, {2, 7})),
        Becomes(u"objects"_s, u"objadject"_s, u"rebuilt from its number: a synonym gives the first word"_s,
                rebuilt(u"objnumadject"_s, {3, 7})),
        Becomes(u"objects"_s, u"objlocdesc"_s, u"derived again from the location"_s,
                [](const QString &, const DumpRow &r) { return LocationText(r.at(u"objloc"_s), false, true); }),
        Becomes(u"processtables"_s, u"w1"_s, u"rebuilt from its number: a synonym gives the first word"_s,
                rebuilt(u"w1num"_s, {0, 2, 7})),
        Becomes(u"processtables"_s, u"w2"_s, u"rebuilt from its number: a synonym gives the first word"_s,
                rebuilt(u"w2num"_s, {2, 7})),
        Becomes(u"processtables"_s, u"condacts"_s,
                u"rebuilt from the numeric form: location words and the first word of each word number"_s,
                [&written, vocabulary](const QString &, const DumpRow &r) {
                    return CondactsFromNumbers(written, *vocabulary, r.at(u"numericcondacts"_s));
                }),
    };
}

} // namespace orvix::test
