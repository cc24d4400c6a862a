#pragma once

#include "Replay.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvix::walkthrough {

// The walkthroughs of one adventure and their last replay: the logic of
// Tools > Walkthroughs.
class WalkthroughSet
{
public:
    struct Entry
    {
        QString path;
        QString name;
        std::optional<ReplayOutcome> outcome; // none until replayed
    };

    explicit WalkthroughSet(const QString &adventurePath);

    // Finds the walkthroughs beside the adventure again (results are forgotten).
    // What stands at a walkthrough's name and is no regular file (a link, a
    // folder, a pipe) is listed with its refusal as its outcome: never replayed
    // or accepted.
    void refresh();
    const std::vector<Entry> &entries() const { return m_entries; }
    const QString &adventurePath() const { return m_adventure; }

    // Replays every walkthrough, one after another, on `adventurePath`
    // (the set's adventure when empty). `progress` is told the turns done
    // of all (done, total) and cancels the whole run by answering false;
    // the walkthroughs not reached keep no result. False when cancelled.
    bool replayAll(const std::function<bool(int done, int total)> &progress, const ReplayOptions &options = {},
                   const QString &adventurePath = QString());
    // Where a replay of all stands: walkthrough `walk` of `walks` (those
    // listed, refused ones included), turn `turn` of its `turns`, and the
    // turns done of all.
    struct Place
    {
        int walk = 0, walks = 0;
        int turn = 0, turns = 0;
        int done = 0, total = 0;
    };
    // The same, `going` told the place at every turn; false cancels.
    // `ended`, when given, is told each entry as its replay ends (refused
    // ones too) and may keep less of its outcome: a caller that needs only
    // what it takes there holds one walkthrough's turns at a time.
    bool replayAllAt(const std::function<bool(const Place &)> &going, const ReplayOptions &options = {},
                     const QString &adventurePath = QString(),
                     const std::function<void(Entry &)> &ended = {});
    // Accept for entry `i`: its present answers become its recorded ones.
    bool accept(std::size_t i, QString *error);

    // The turns of entry `i`'s replay that are listed (those that differ or
    // have no recorded answer): the first `limit`, and how many more there are.
    struct ListedTurns
    {
        std::vector<const Turn *> turns;
        int more = 0;
    };
    ListedTurns listedTurns(std::size_t i, int limit = ListedTurnsShown) const;
    // What the window lists of one walkthrough: a thousand rows show at once.
    static constexpr int ListedTurnsShown = 1000;

    // Where the results are printed unless the author chooses otherwise:
    // "<folder>/<adventure> - Walkthroughs.pdf", as every print is named.
    QString printFile() const;

    // "2 walkthroughs play as recorded; 1 does not; 1 refused; 1 cancelled;
    // 1 not replayed" (after a replay).
    QString summary() const;
    // The results as printed: per walkthrough its summary, then each turn
    // that differs or has no recorded answer, recorded and present answer.
    QStringList reportLines() const;

private:
    QString m_adventure;
    std::vector<Entry> m_entries;
};

// What the window shows of an answer: its first ShownAnswerLines lines, at
// most ShownAnswerCharacters characters, then how much more there is (the
// print holds it all). Laying out a huge answer would hold the window up.
inline constexpr int ShownAnswerLines = 40;
inline constexpr qsizetype ShownAnswerCharacters = 4000;
QString ShownAnswer(const QString &answer);

} // namespace orvix::walkthrough
