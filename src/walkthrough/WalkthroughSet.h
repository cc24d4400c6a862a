#pragma once

#include "KeptReplay.h"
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
        std::optional<KeptReplay> outcome; // none until replayed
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
    // Each walkthrough is read one step at a time as it plays, and of each
    // replay only what KeptReplay holds is kept: memory does not grow with
    // a walkthrough's length. `options.eachTurn` is the set's own.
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
    // False and *error when there is no finished replay to accept, the
    // accepted file would be more than a walkthrough may hold, the file is
    // no longer the one replayed, or it cannot be written.
    bool accept(std::size_t i, QString *error);

    // Where the results are printed unless the author chooses otherwise:
    // "<folder>/<adventure> - Walkthroughs.pdf", as every print is named.
    QString printFile() const;

    // "2 walkthroughs play as recorded; 1 does not; 1 refused; 1 cancelled;
    // 1 not replayed" (after a replay).
    QString summary() const;
    // The results as printed: per walkthrough its summary, then each row
    // it keeps (KeptReplay::rows), recorded and present answer, and how
    // many more turns differ or have no recorded answer.
    QStringList reportLines() const;

private:
    QString m_adventure;
    std::vector<Entry> m_entries;
};

// "501 more turns differ or have no recorded answer: they are not listed."
QString MoreTurnsText(int more);

} // namespace orvix::walkthrough
