#pragma once

// A seeded generator of varied adventures, built as an author builds them:
// a new adventure from the definitions file, then rows added through the
// data layer. The same type and seed give the same adventure on every
// machine and every run.
//
// What it adds: words of every type the adventure type has, with synonyms,
// words spelled like condacts and drawing commands, words with accented
// letters and verbs that are also words of the types the word conditions
// ask for (each tested by its condition); messages with mark-up, entities, paragraphs and long texts;
// locations with exits and short descriptions; objects with adjectives,
// containers, wearables and weights; process entries whose condacts take
// word, flag, object, message, location and value parameters; a picture for
// every new location drawing every command the type has with every flag
// value; glyphs in several character sets. A Brenn adventure's DROP, WEAR and
// LOOK are often verbs, as its import from a listing makes them, and it
// often holds what such an import gives: texts laid out in the 32 columns of
// its screen, words of four letters its texts spell out whole, and system
// messages that stop before 36. An Orv or Orvix adventure now and then ends
// with a process that holds no entry, called by no entry.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>
#include <vector>

namespace orvix::test {

// The dice of what is generated from a seed: a fixed engine and plain
// remainders, so that a seed gives the same draws with any standard library.
class SeededDice
{
public:
    explicit SeededDice(std::uint32_t seed)
        : m_engine(seed)
    {
    }
    int below(int n) { return n <= 0 ? 0 : int(m_engine() % std::uint32_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T &pick(const std::vector<T> &items)
    {
        return items.at(size_t(below(int(items.size()))));
    }
    const QString &pick(const QStringList &items) { return items.at(below(int(items.size()))); }

private:
    std::mt19937 m_engine;
};

struct GeneratedAdventure
{
    QString type;
    std::uint32_t seed = 0;
    QString path;
    // Only condacts and drawing commands that every format carries (the
    // Orv extract's and the PC ORV source's) are in it, the starting
    // entries' too: the seed decides.
    bool portable = false;
    // Condacts only the Orvix type runs are in its entries: the formats of
    // the other types refuse it.
    bool usesOrvixOnly = false;
    // Every word of the vocabulary as "TEXT type" (upper case, cut to the
    // type's word length).
    QStringList words;
    // The data corrections the first open found due ("V-8").
    QStringList corrections;
    // How much was added, for the test's report.
    int wordsAdded = 0, messagesAdded = 0, locationsAdded = 0, objectsAdded = 0, entriesAdded = 0, glyphsDrawn = 0;
};

// Makes a new adventure of `type` ("ORV", "Brenn" or "Orvix") at `path` from
// the definitions file core coreState().DefinitionsPath names, fills it from
// `seed`, runs the data corrections as every open does and leaves it open (DatabasePath, AdventureType set). Raises
// core::OrvixError, or fails the running test, when the program refuses a
// row the generator made.
GeneratedAdventure GenerateAdventure(const QString &type, std::uint32_t seed, const QString &path);

// The words of the open adventure as GeneratedAdventure::words lists them.
QStringList WordsOfOpenAdventure(int wordLength);

} // namespace orvix::test
