#pragma once

#include "Findings.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::verify {

// The numbers the engine follows when it plays: exits, the start places of
// objects, and the location, message, object and system-message parameters
// of process entries. Each must name a row the adventure has, or the game
// stops at the first step that uses it.
class AdventureReferences
{
public:
    // Reads the numbers of the rows and the parameter kinds of the condacts once.
    explicit AdventureReferences(core::Connection &db);

    // A condact text cut into its condacts, each with its parameters, as
    // written; a name that is no condact ends the list with itself alone.
    QStringList condactLines(const QString &condacts) const;
    // What one condact with its parameters names that the adventure lacks:
    // "no message 42", one text for each such parameter.
    QStringList missingIn(const QString &condactLine) const;

    // What a whole condact text names that the adventure lacks: each
    // condact so at fault (0 first, its line as written) with a reason.
    struct Missing
    {
        int condact = 0;
        QString line;   // "MESSAGE 42"
        QString reason; // "no message 42"
        QString finding() const { return line + QStringLiteral(": ") + reason; }
    };
    std::vector<Missing> missingInText(const QString &condacts) const;
    // Each of those as "MESSAGE 42: no message 42".
    QStringList findingsIn(const QString &condacts) const;

    bool hasLocation(int number) const { return m_locations.contains(number); }

private:
    struct Shape
    {
        int count = 0;
        int kind[2] = {0, 0};
        int limit[2] = {0, 0};
    };
    QString missingFor(const Shape &shape, int parameter, const QString &text) const;

    QHash<QString, Shape> m_condacts; // by name in upper case
    QSet<int> m_locations, m_messages, m_objects, m_systemMessages;
};

// The reference step of the verifier: exits to locations that do not exist,
// objects that start in a place that is neither a location nor not created,
// worn or carried, and process entries whose parameters name a missing row
// (entries whose rowid is in `reported` have had their finding already).
// Each finding names the table, the row and the missing number.
void CheckReferences(core::Connection &db, FindingSink &sink, const QSet<qint64> &reported);

// Exits whose word number no word the player types gives the sentence's
// verb under the rules `adventureType` plays by (the Brenn rules for
// "Brenn"): the game never takes them, and the location editor has no word
// to show for them. Each is named by its location and box.
void CheckExitWords(core::Connection &db, const QString &adventureType, FindingSink &sink);

// The finding of a process entry: the entry as the check names it, then
// each condact that is wrong with what is wrong with it ("MESSAGE 42: no
// message 42"), on lines of their own.
QString EntryFinding(const QString &estype, const QString &canum, const QString &w1, const QString &w2,
                     const QString &condacts, const QStringList &details);
// The entry as a finding's one-line `what` begins: "the entry GET LAMP of process 0".
QString EntryNamed(const QString &estype, const QString &w1, const QString &w2);

} // namespace orvix::verify
