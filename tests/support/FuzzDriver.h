#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <random>

namespace orvix::test {

// One reproducible mutation driver for every reader of files. Each
// case takes one of the reader's good inputs, damages it in a few random ways
// and has the reader read it. Whatever it is given, a reader must
//  - not crash and finish the case within its time limit,
//  - refuse with a clear message (not empty, in the program's words),
//  - on a refusal leave its target (files, rows, game state) as it was,
//  - leave no work file behind, refused or read.
//
// Case n of a reader is the same on every run and machine: its random
// numbers start from the reader's name and n. The environment sets the
// size of a run:
//   ORVIX_FUZZ_CASES=n     n cases per reader instead of the ordinary count
//   ORVIX_FUZZ_CASE=n      case n alone (to repeat one that failed)
//   ORVIX_FUZZ_SLOWDOWN=k  time limits k times longer (sanitizer builds)
//   ORVIX_FUZZ_KEEP=folder the input of a failing case is written there
//   ORVIX_FUZZ_PART=i/p    every p-th case from the i-th: a long run split over processes

// What reading one input came to.
struct FuzzOutcome
{
    bool accepted = false;
    QString message; // on a refusal: what the user is told
};

struct FuzzReader
{
    QString name;
    QList<QByteArray> goodInputs;
    // Reads one input.
    std::function<FuzzOutcome(const QByteArray &input)> read;
    // The state of the target as text; a refusal must leave it the same.
    std::function<QString()> target;
    // Puts back what a read input changed (removes the new database...).
    std::function<void()> undo;
    // Folders in which a case may leave nothing (after undo, for a read input).
    QStringList watched;
    // More checks of a refusal's message; empty text when it is fine.
    std::function<QString(const QString &message)> checkMessage;
    int ordinaryCases = 40;
    // Generous: it is there to catch hangs and work that grows out of proportion,
    // on a machine that may be busy with other tests.
    qint64 caseLimitMs = 5000;
};

struct FuzzTally
{
    int cases = 0;
    int accepted = 0;
    int refused = 0;
    qint64 slowestMs = 0;
    qint64 totalMs = 0;
};

// The number of cases to run: ORVIX_FUZZ_CASES when set, else `ordinary`.
int FuzzCaseCount(int ordinary);

// Damages `input` in one to three ways (cuts, dropped, doubled, swapped or
// joined lines, noise, flipped bytes, odd numbers, markup characters, long
// lines, other line ends).
QByteArray MutateInput(const QByteArray &input, std::mt19937 &random);

// Reads each of the reader's inputs as it stands, which must be accepted
// (in shard 0 only), then runs the cases whose number modulo `shards` is `shard`, each
// checked as above (failures are reported through the test framework, naming
// the case), and prints a line with the counts and times.
FuzzTally RunFuzz(const FuzzReader &reader, int shard = 0, int shards = 1);

// Every file and folder below `folder` (hidden ones too) with its size, as text.
QString FolderState(const QString &folder);

} // namespace orvix::test
