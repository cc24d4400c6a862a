#include "AdventurePlayChecks.h"

#include "adventure/CondActText.h"
#include "adventure/SystemNumbers.h"
#include "core/Connection.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

struct StoredWord
{
    QString word; // upper case
    int type = 0;
    int number = 0;
    QString typeName;
};

QString describe(const StoredWord &w)
{
    const QString type = w.typeName.isEmpty() ? u"type "_s + QString::number(w.type) : w.typeName;
    return w.word + u" ("_s + type + u' ' + QString::number(w.number) + u')';
}

// True when two words of the group differ in full and in what they stand for.
bool ambiguous(const std::vector<StoredWord> &group)
{
    for (size_t i = 0; i < group.size(); ++i)
        for (size_t j = i + 1; j < group.size(); ++j)
            if (group[i].word != group[j].word
                && (group[i].type != group[j].type || group[i].number != group[j].number))
                return true;
    return false;
}

QString listed(const std::vector<StoredWord> &group)
{
    QStringList names;
    for (const StoredWord &w : group)
        names << describe(w);
    const QString last = names.takeLast();
    return names.join(u", "_s) + u" and "_s + last;
}

} // namespace

void CheckEngineSystemMessages(core::Connection &db, const QString &adventureType, const StatusSink &add,
                               bool &result)
{
    add(u"Verifying the System Messages the engine prints"_s, false);
    QSet<int> present;
    for (const auto &row : db.query(u"SELECT smsgnum FROM SystemMessages WHERE smsgnum IS NOT NULL"_s).rows)
        present.insert(row.front().toInt());
    const bool brenn = adventureType == u"Brenn"_s;
    for (const adventure::EngineSystemMessage &m : adventure::EngineSystemMessages) {
        if ((brenn && m.orvRulesOnly) || present.contains(m.number))
            continue;
        result = false;
        add(u"Table SystemMessages: system message "_s + QString::number(m.number) + u", which the engine uses for "_s
                + QString::fromUtf16(m.use) + u", does not exist."_s,
            false);
    }
}

void CheckTypedWords(core::Connection &db, const QString &adventureType, const StatusSink &add, bool &result)
{
    const int length = adventure::WordLengthOfType(adventureType);
    add(u"Verifying Vocabulary for words the same in their first "_s + QString::number(length) + u" letters"_s,
        false);
    // In the order the engine reads them, which decides what a typed word is.
    const core::QueryResult rows =
        db.query(u"SELECT word, voctypen, vocnum, voctype FROM Vocabulary WHERE word IS NOT NULL AND word <> '' "
                 "ORDER BY voctypen, vocnum, word"_s);
    QHash<QString, std::vector<StoredWord>> groups;
    QStringList order;
    for (const auto &row : rows.rows) {
        StoredWord w{row[0].toString().toUpper(), row[1].toInt(), row[2].toInt(), row[3].toString()};
        const QString cut = w.word.left(length);
        auto &group = groups[cut];
        if (group.empty())
            order << cut;
        group.push_back(std::move(w));
    }
    for (const QString &cut : order) {
        const std::vector<StoredWord> &group = groups[cut];
        if (!ambiguous(group))
            continue;
        result = false;
        add(u"Table Vocabulary: "_s + listed(group) + u" are the same in their first "_s + QString::number(length)
                + u" letters, all the engine reads of a typed word: the player cannot type them apart."_s,
            false);
    }
}

} // namespace orvix::ide
