#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <vector>

namespace orvix::test {

// Builds small adventure databases for the engine's tests, the play harness
// and the benchmarks: exactly the tables and columns the engine reads.
//
// Process entries are written as condact text ("AT 3 PLUS 5 1 DONE"); the
// builder turns them into the numeric form the engine plays, looking words
// up in its own vocabulary (a word parameter: "ADJECT1 RED"; an object
// location: "HERE", "CARRIED", "WORN", "NOTCR"). Rows are public so a test can
// break the numbering rules on purpose.
class AdventureFixture
{
public:
    struct Location
    {
        int num;
        QString desc;
        QString exits; // "2 5 3 7": word, destination pairs
        QString shortDesc;
        QString picLoc;
    };
    struct Object
    {
        int num;
        QString desc;
        int loc;
        int weight;
        int attrs;
        int noun;
        int adjective;
    };
    struct Word
    {
        int num;
        QString word;
        int type; // 0 verb, 1 adverb, 2 noun, 3 adjective, 4 preposition, 5 conjunction, 6 pronoun, 7 reserved
    };
    struct Entry
    {
        int table;
        int verb;
        int noun;
        QString condacts;
        int numCAs = -1;         // -1: the count of the numbers
        QString numericOverride; // when not empty, written instead of the converted numbers
    };
    struct Code
    {
        int num;
        QString fontName;
        int fontSize;
        QString tag;
    };
    struct ExtraCondact
    {
        int code;
        QString name;
        int params;
    };
    struct Picture
    {
        int num;
        QString picName;
    };

    // An adventure of the type ("ORV", "Brenn" or "Orvix") with flags 0-1024,
    // system messages 0-60 reading "[SMn]", the reserved words "*" (1) and
    // "_" (255), the condact catalogue and a few Codes rows.
    explicit AdventureFixture(const QString &type = QStringLiteral("ORV"));

    AdventureFixture &location(int num, const QString &desc, const QString &exits = QString(),
                               const QString &shortDesc = QString(), const QString &picLoc = QString());
    AdventureFixture &object(int num, const QString &desc, int loc, int weight = 1, int attrs = 0, int noun = 255,
                             int adjective = 255);
    AdventureFixture &word(int num, const QString &word, int type);
    // Message `num`; the numbers below it that have no text yet read "[Mn]".
    AdventureFixture &message(int num, const QString &text);
    AdventureFixture &sysMessage(int num, const QString &text);
    AdventureFixture &entry(int table, const QString &verb, const QString &noun, const QString &condacts);
    AdventureFixture &entry(int table, int verb, int noun, const QString &condacts);
    // A value of the Adventure row ("maxobj", "savename", ...).
    AdventureFixture &setting(const QString &field, const QVariant &value);

    // Word number of a vocabulary word ("_" 255, "*" 1); -1 when unknown.
    int wordNumber(const QString &word) const;
    // The numbers of condact text, as the engine stores them.
    QString numericCondacts(const QString &text) const;

    // Writes the database (keyed with its name-derived password) and returns
    // its path; an existing file is replaced. Empty on failure, with *error.
    QString write(const QString &path, QString *error = nullptr) const;

    QString type;
    int flagCount = 1025;
    std::vector<Location> locations;
    std::vector<Object> objects;
    std::vector<Word> words;
    QMap<int, QString> messages;
    QMap<int, QString> sysMessages;
    std::vector<Entry> entries;
    std::vector<Code> codes;
    std::vector<Picture> pictures;
    std::vector<ExtraCondact> extraCondacts; // CondActs rows besides the engine's own
    QMap<QString, QVariant> settings;
    bool numericForm = true; // false: no NumericCondActs dictionary row (condact text only)
};

} // namespace orvix::test
