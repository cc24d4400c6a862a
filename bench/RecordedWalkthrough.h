#pragma once

// A walkthrough written as an author writes one by hand and recorded the way
// the Walkthroughs window does: replayed, and its answers accepted.

#include "walkthrough/Replay.h"
#include "walkthrough/Walkthrough.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace bench {

// Writes `commands` as walkthrough `name` of `game` and records it; its
// path, or empty (the reason on stderr) when it cannot be written or accepted.
inline QString RecordWalkthrough(const QString &game, const QString &name, const QStringList &commands)
{
    using namespace orvix;
    const QString path = walkthrough::WalkthroughPath(game, name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write((commands.join(u'\n') + u'\n').toUtf8()) < 0)
        return {};
    file.close();
    QString error;
    if (!walkthrough::AcceptReplay(path, walkthrough::ReplayFile(path, game), &error)) {
        std::fprintf(stderr, "cannot record %s: %s\n", qPrintable(path), qPrintable(error));
        return {};
    }
    return path;
}

} // namespace bench
