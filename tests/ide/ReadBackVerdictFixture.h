#pragma once

// Exports of games with an author's walkthrough beside them, and the
// verdicts their status gives on the turns the read-back answers otherwise.

#include "ImportedGameFixture.h"

#include "core/Database.h"
#include "ide/AdventureFiles.h"
#include "ide/ImportExportRun.h"
#include "walkthrough/Replay.h"

#include <QMap>
#include <QRegularExpression>

namespace orvix::test {

using namespace Qt::Literals::StringLiterals;

class ReadBackVerdicts : public ImportedGameTest
{
protected:
    // A walkthrough written by hand beside `game`, replayed once and accepted.
    static void record(const QString &game, const QByteArray &commands, const QString &name = u"play"_s)
    {
        const QString walk = writeFile(walkthrough::WalkthroughPath(game, name), commands);
        const walkthrough::ReplayOutcome first = walkthrough::ReplayFile(walk, game);
        ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
        QString error;
        ASSERT_TRUE(walkthrough::AcceptReplay(walk, first, &error)) << error.toStdString();
    }

    struct Exported
    {
        ide::RunOutcome outcome;
        QString status;
        QMap<int, QString> verdicts; // by turn, as the status gives them
    };

    // `game` exported in `format`, its walkthrough judged on the read-back.
    // The exported `file` (in out/) imported again as games/`name`, left
    // open; empty when the import failed.
    static QString importedBack(const QString &file, const QString &name)
    {
        RecordingReporter r;
        const QString back = tempPath(u"games/"_s + name);
        const bool done = ide::ImportIt(u"PCORV"_s, tempPath(u"out/"_s + file), back, r).done;
        EXPECT_TRUE(done) << r.status.toStdString();
        return done ? back : QString();
    }

    static Exported exported(const QString &game, const QString &format, const QString &file)
    {
        const ide::FileResult opened = ide::OpenAdventure(game);
        EXPECT_TRUE(opened.ok) << opened.error.toStdString();
        Exported out;
        RecordingReporter r;
        out.outcome = ide::ExportIt(format, tempPath(u"out/"_s + file), r, [](const QString &) { return true; });
        EXPECT_TRUE(out.outcome.done) << out.outcome.message.toStdString() << r.status.toStdString();
        core::CloseDatabase();
        out.status = r.status;
        static const QRegularExpression turn(u"^    turn ([0-9]+) \\(.*?\\): (.*)$"_s);
        // A run of turns with one verdict: each of them takes it.
        static const QRegularExpression run(u"^    turns ([0-9]+) to ([0-9]+) \\([0-9]+ turns\\): (.*)$"_s);
        for (const QString &line : r.status.split(u"\r\n"_s)) {
            if (const auto m = turn.match(line); m.hasMatch())
                out.verdicts.insert(m.captured(1).toInt(), m.captured(2));
            if (const auto m = run.match(line); m.hasMatch())
                for (int t = m.captured(1).toInt(); t <= m.captured(2).toInt(); ++t)
                    out.verdicts.insert(t, m.captured(3));
        }
        return out;
    }
};

// The line(s) an "explained by" verdict quotes (a line may hold quotes:
// "(";")").
inline QString ExplainingLine(const QString &verdict)
{
    static const QRegularExpression line(u"^explained by \"(.*)\"$"_s);
    const auto m = line.match(verdict);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The whole lines of `report` an "explained by" verdict quotes, each quote
// being the line's beginning.
inline QStringList QuotedLines(const QString &verdict, const QString &report)
{
    static const QRegularExpression quote(u"\"([^\"]*)\"(?:, | and |$)"_s);
    if (!verdict.startsWith(u"explained by "_s))
        return {};
    QStringList out;
    for (auto it = quote.globalMatch(verdict); it.hasNext();) {
        QString begins = it.next().captured(1);
        // A long line is quoted by its head and the items that cover the turn.
        if (const qsizetype cut = begins.indexOf(u"..."_s); cut >= 0)
            begins.truncate(cut);
        begins = begins.trimmed();
        for (const QString &line : report.split(u"\r\n"_s))
            if (line.simplified().startsWith(begins)) {
                out << line;
                break;
            }
    }
    return out;
}

} // namespace orvix::test
