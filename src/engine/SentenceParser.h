#pragma once

#include "EngineState.h"

#include <QString>

#include <vector>

namespace orvix::engine {

// The sentence parser over the engine's state: one sentence of the typed
// line into the word flags, by the rules of the newer system (ORV, Orvix) or
// the older one (Brenn). The engine's ParsePhrase runs it.
class SentenceParser
{
public:
    explicit SentenceParser(EngineState &state) : m_s(state) {}

    // The rules of the adventure's type, set when an adventure is loaded.
    void setType(bool brenn, bool orvix);
    // Letters of a word that count.
    int wordLength() const;

    // Takes the first sentence off `command` and sets the word flags; false
    // when the sentence gave neither a verb nor a noun.
    bool parse(QString &command);
    // A new input clears the verb and adverb; the history keeps them as the
    // previous sentence left them, so AGAIN repeats the verb.
    void clearWordsForNewInput();
    void setWordFlag(int f, int value, const QString &text);

    // What the parser carries from one input to the next beside the flags:
    // the words a new input cleared, which the history keeps for AGAIN.
    struct Carried
    {
        bool cleared = false;
        int verb = 255, adverb = 255;
    };
    Carried carried() const { return {m_wordsClearedForInput, m_verbBeforeInput, m_adverbBeforeInput}; }
    void putCarried(const Carried &c)
    {
        m_wordsClearedForInput = c.cleared;
        m_verbBeforeInput = c.verb;
        m_adverbBeforeInput = c.adverb;
    }

private:
    struct WalkState;
    void applyWord(const VocabRow &row, const std::vector<VocabRow> &rows, WalkState &walk);

    EngineState &m_s;
    bool m_brenn = false;
    bool m_orvix = false;
    bool m_wordsClearedForInput = false;
    int m_verbBeforeInput = 255;
    int m_adverbBeforeInput = 255;
};

} // namespace orvix::engine
