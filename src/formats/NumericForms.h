#pragma once

#include "ImportChecks.h"

#include <QHash>
#include <QString>

#include <optional>

namespace orvix::formats {

// A value of a file as a message quotes it, by its start and with its
// printable characters only: binary junk would fill the message with
// characters nobody can read.
QString Quoted(const QString &value);
// The whole number `text` holds (blanks aside), or none.
std::optional<int> WholeNumber(const QString &text);
// True when the texts of table `slot` take mark-up tags: a TAB in one is
// the tab tag, while one that takes none (a process's or a flag's
// description) keeps its TAB as the editors stored it.
bool TextTakesTags(int slot);

// Why a numeric form names nothing; the reader names the line.
struct NumericFormRefusal
{
    QString reason;
};

// The export file carries condacts, exits and words by their numbers: this
// turns each into its text from the adventure being read, looking up each
// word and the condact table once.
class NumericForms
{
public:
    // The first word of `types` (a list such as "0, 2") numbered `number`;
    // empty when none is.
    QString word(const QString &types, const QString &number);
    // A numeric condact list as text, held to the rule every reader holds
    // a condact text to under `adventureType`'s flags. Throws
    // NumericFormRefusal.
    QString condacts(const QString &numeric, const QString &adventureType);
    // A numeric exit list (word, location pairs) as text. Throws
    // NumericFormRefusal.
    QString exits(const QString &numeric);
    // The words looked up so far are forgotten (the vocabulary changed).
    void forgetWords() { m_words.clear(); }

private:
    struct Condact
    {
        QString name;
        int parameters = 0;
        int kind1 = 0, kind2 = 0;
        int limit1 = 0, limit2 = 0;
    };
    QHash<int, Condact> m_condacts;
    QHash<QString, CondActParameters> m_ranges;
    QHash<QString, QString> m_words; // "types|number" -> word
};

} // namespace orvix::formats
