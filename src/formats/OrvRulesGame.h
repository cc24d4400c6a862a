#pragma once

// The game a conversion to the Orv rules writes (OrvRulesConversion.h), as
// the rows of an adventure: what a reader that keeps all a file holds would
// store of a faithful file. A proof of an export puts it in place of a copy
// of the adventure, so that a change of type is applied by converting, as
// the writer converts, and what the read-back holds otherwise than the
// converted copy is a difference of its own.

#include "OrvRulesConversion.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace orvix::core {
class Connection;
}
namespace orvix::adventure {
class CondActChecker;
}

namespace orvix::formats {

class OrvRulesGame
{
public:
    // The open adventure as `c` converts it, to be played under the
    // adventure type `type`; nothing when `c` is inactive. Refused (error())
    // when an entry the conversion writes cannot be put in numbers.
    OrvRulesGame(const OrvRulesConversion &c, const QString &type);

    const QString &error() const { return m_error; }

    // Puts the converted game in place of the rows of `db`, a copy of the
    // adventure it was made of, in one transaction (a savepoint within
    // one). False and *error, `db` as it was, when it cannot be.
    bool applyTo(core::Connection &db, QString *error) const;

    // The entry (canum) the converted game holds for the adventure's entry
    // `canum`; none where the conversion leaves it out.
    std::optional<qint64> entryOf(qint64 canum) const;

private:
    // A word of the game written otherwise: removed (pronouns and
    // conjunctions), written as a verb, or added (a verb of its number, a
    // five-letter form, the reserved word "*").
    struct Word
    {
        QString text;
        int number = 0, type = 0;
    };
    // An entry as written, in the order written: one of the adventure's
    // own (`fromRow` its row id; a null text keeps the stored one) or one
    // the conversion adds (`fromRow` -1).
    struct Entry
    {
        qint64 fromRow = -1;
        int estype = 0, w1num = 0, w2num = 0, numcas = 0;
        QString w1, w2, condacts, numeric;
    };
    struct Text
    {
        QString table, key, column;
        int number = 0;
        QString text;
    };
    struct Object
    {
        int number = 0, weight = 0, attributes = 0;
    };

    void planWords(const OrvRulesConversion &c);
    void planEntries(const OrvRulesConversion &c);
    void planTexts(const OrvRulesConversion &c);
    // `e` with the numbers of its condacts (`condacts` as the conversion
    // writes them); false, with error(), when they cannot be had.
    bool numbered(Entry &e, const QString &condacts, adventure::CondActChecker &checker);
    void applyWords(core::Connection &db) const;
    void applyEntries(core::Connection &db) const;

    bool m_active = false;
    QString m_type, m_error;
    std::vector<Word> m_removed, m_asVerbs, m_added;
    std::vector<Entry> m_entries;
    std::vector<Text> m_texts;
    std::vector<Object> m_objects;
    QHash<qint64, qint64> m_entryOf; // the adventure's canum: the converted one
};

} // namespace orvix::formats
