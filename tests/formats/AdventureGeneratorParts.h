/*
 * Fills the open adventure through its database connection and keeps in memory what later steps
 * draw on. Words inserted as Vocabulary rows are also held in a list, from which entries take
 * verbs and new words learn which numbers are taken. Steps that build entries from words and
 * messages add nothing while those lists are empty, so they must run after the lists are filled.
 */
#pragma once

// The generator's own parts, shared by the files that make its adventures.

#include "AdventureGenerator.h"

#include "adventure/Words.h"
#include "core/Connection.h"
#include "core/Database.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <vector>

namespace orvix::test::generation {

using namespace Qt::Literals::StringLiterals;

// The values are stored as voctype and also index TypeNames, so both must keep the same order.
enum WordType { Verb = 0, Adverb = 1, Noun = 2, Adjective = 3, Preposition = 4, Conjugation = 5, Pronoun = 6 };
inline const QString TypeNames[] = {u"Verb"_s,        u"Adverb"_s,      u"Noun"_s,   u"Adjective"_s,
                             u"Preposition"_s, u"Conjugation"_s, u"Pronoun"_s};

struct Word
{
    QString text;
    // Numbers are kept unique within a type, not across types; 255 with the text "_" stands for no
    // word in an entry.
    int number = 0;
    int type = 0;
};


class Generator
{
public:
    Generator(const QString &type, std::uint32_t seed)
        : m_dice(seed)
        , m_type(type)
        , m_length(adventure::WordLengthOfType(type))
    {
        m_result.type = type;
        m_result.seed = seed;
    }
    GeneratedAdventure run(const QString &path);

private:
    core::Connection &db() { return core::AdventureConnection(); }
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }
    void exec(const QString &sql, const QVariantList &params = {}) { db().execute(sql, params); }
    bool brenn() const { return m_type == u"Brenn"_s; }

    void readWords();
    QString newWordText(int longest);
    bool addWord(const QString &text, int type, int number);
    int freeNumber(int type);
    void addWords();
    QString sentence(int words);
    QString markedUp(QString text, bool longAllowed = false);
    QString text(int slot, int words, bool longAllowed = false);
    void addMessages();
    void addDescriptions();
    void addLocations();
    void addObjects();
    void addEntries();
    void dropUnportableEntries();
    void addEntry(int process, const Word &w1, const Word &w2, const QString &text);
    void addTurnShapes(SeededDice &dice);
    void addListingShapes(SeededDice &dice);
    void addExportShapes(SeededDice &dice);
    // A chosen verb leaves the candidates, so it serves one condition at most: one picked for
    // ADVERB becomes an adverb too, and at 40 percent also a preposition.
    void addSeveralTypes(SeededDice &dice);
    // Needs m_processes filled, as its maximum is read unchecked.
    void addReadBackShapes(SeededDice &dice);
    // Must follow whatever adds processes: with 4 the highest described and 6 the highest holding
    // entries, it describes 7.
    void addEmptyLastProcess(SeededDice &dice);
    QString condacts();
    QString parameter(const std::vector<QVariant> &condact, int which);
    void addPictures();
    QString drawstring();
    QString nextIo();
    void addGlyphs();
    std::vector<Word> wordsOf(int type) const;

    SeededDice m_dice;
    QString m_type;
    int m_length;
    GeneratedAdventure m_result;
    // Must gain each word inserted, or a later draw could reuse its number.
    std::vector<Word> m_words;
    QSet<QString> m_keys;
    std::vector<std::pair<int, int>> m_glyphs;
    int m_ioTurn = 0;
    std::vector<int> m_processes, m_messages, m_locations, m_newLocations, m_containers, m_flags, m_objects, m_pictures;
};

} // namespace orvix::test::generation
