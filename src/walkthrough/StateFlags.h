#pragma once

#include <QList>
#include <QString>

namespace orvix::core {
class Connection;
}

namespace orvix::walkthrough {

// The flags of the adventure at `path` whose values the game plays from, as
// a proof compares two games' states: those its entries name as a flag
// parameter or show (turns, score), the location, whether a question or a
// key waits, and the noun a pronoun stands for where the parser reads
// pronouns; never the sentence's words the parser writes anew.
QList<int> NamedFlags(const QString &path);
// The same of the adventure open on `db`.
QList<int> NamedFlags(core::Connection &db);

} // namespace orvix::walkthrough
