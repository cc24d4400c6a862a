/*
 * Feeds a reader damaged copies of its good inputs and reports through GoogleTest what goes wrong.
 * For each case number of its shard RunFuzz seeds a generator, has MutateInput damage one input
 * and passes the result to runCase, which records the target, folders and pending work lists,
 * reads, undoes an accepted input and compares. The random choices of a case all draw from that
 * one generator, so adding, dropping or reordering a draw gives other cases under the same
 * numbers. A run ends at the first failure, and its tally covers the cases up to there.
 */
#include "FuzzDriver.h"

#include "core/WorkLists.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

// A variable that is unset or does not parse as a number gives the fallback.
int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// FNV-1a of the reader's name: each reader has its own cases.
quint32 nameHash(const QString &name)
{
    quint32 hash = 2166136261u;
    for (const char c : name.toUtf8()) {
        // The cast keeps bytes above 127 from being sign-extended into the hash where char is
        // signed; the multiplication wraps at 32 bits.
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return hash;
}

const QList<QByteArray> &oddNumbers()
{
    // Numbers at or just past the 8, 16 and 32 bit limits, one of twenty digits that no 64 bit
    // integer holds, and texts that only some parsers take as numbers. They are chosen by index,
    // so a new entry changes existing cases.
    static const QList<QByteArray> numbers = {
        "0", "1", "-1", "255", "256", "-32768", "32767", "32768", "65535", "65536", "2147483647", "2147483648",
        "-2147483649", "99999999999999999999", "1e9", "0x10", "3.5", "", " ", "+7", "--1"};
    return numbers;
}

const QByteArray &markupCharacters()
{
    static const QByteArray characters = "|<>%;_&=,/\\:*#!\"' \t{}[]^~";
    return characters;
}

// Gives an index below `size`. An empty range gives 0 without a draw, so a caller that indexes
// with the result has to rule out the empty container itself.
qsizetype pick(std::mt19937 &random, qsizetype size)
{
    return size <= 0 ? 0 : qsizetype(random() % quint32(size));
}

QByteArray noise(std::mt19937 &random, qsizetype length)
{
    QByteArray bytes(length, ' ');
    for (char &c : bytes) {
        // A quarter of the characters are markup, a quarter digits and the rest any printable
        // ASCII (32 to 126). No line break can come out, so noise stays one line.
        const quint32 kind = random() % 4;
        c = kind == 0 ? markupCharacters().at(pick(random, markupCharacters().size()))
            : kind == 1 ? char('0' + random() % 10)
                        : char(32 + random() % 95);
    }
    return bytes;
}

// A line made long by repeating itself: mostly a few kilobytes, now and then
// beyond the longest line a reader accepts.
QByteArray lengthened(const QByteArray &line, std::mt19937 &random)
{
    static const qsizetype lengths[] = {4096, 70000, 300000, 1024 * 1024 + 1, 3 * 1024 * 1024};
    // Five times in eight one of the first two lengths is taken, otherwise one of the last three.
    const qsizetype length = lengths[random() % 8 < 5 ? random() % 2 : 2 + random() % 3];
    // An empty unit would keep the loop below from ending, so a blank line is lengthened with
    // noise. Trimming also drops a '\r' that would otherwise be repeated inside the line.
    const QByteArray unit = line.trimmed().isEmpty() ? noise(random, 16) : line.trimmed();
    QByteArray bytes;
    bytes.reserve(length + unit.size());
    while (bytes.size() < length)
        bytes += unit;
    return bytes;
}

// Replaces a run of digits (or, when the line has none, the whole line) by an odd number.
void oddNumber(QByteArray &line, std::mt19937 &random)
{
    const QByteArray &number = oddNumbers().at(pick(random, oddNumbers().size()));
    qsizetype start = -1;
    // Searches once round the line from a random place, so that later numbers get their turn too.
    // In "a12b345" a start at index 5 finds the '4'; the steps below widen that to the whole run
    // 345. A sign before the run stays, so "-5" can become "--1".
    for (qsizetype i = pick(random, line.size()), n = 0; n < line.size(); ++n, i = (i + 1) % line.size()) {
        if (line.at(i) >= '0' && line.at(i) <= '9') {
            start = i;
            break;
        }
    }
    if (start < 0) {
        line = number;
        return;
    }
    while (start > 0 && line.at(start - 1) >= '0' && line.at(start - 1) <= '9')
        --start;
    qsizetype end = start;
    while (end < line.size() && line.at(end) >= '0' && line.at(end) <= '9')
        ++end;
    line.replace(start, end - start, number);
}

void mutateOnce(QList<QByteArray> &lines, std::mt19937 &random)
{
    // The cases below index into the list, so it must hold at least one line.
    if (lines.isEmpty())
        lines.append(QByteArray());
    const qsizetype at = pick(random, lines.size());
    // This reference is good only until the list gains or loses a line. Cases that insert or
    // remove are done with it by then, the joining case takes a new one after takeAt, and the
    // repeating case copies the line first.
    QByteArray &line = lines[at];
    // Odd numbers have two of the fourteen values; 13 alone falls to the default.
    switch (random() % 14) {
    case 0: // cut short
        // The length runs from 0 to the full size, so the cut may leave this line whole and drop
        // only the lines after it.
        line.truncate(pick(random, line.size() + 1));
        lines.resize(at + 1);
        break;
    case 1: lines.removeAt(at); break;
    case 2: lines.insert(at, lines.at(pick(random, lines.size()))); break;
    case 3: lines.swapItemsAt(at, pick(random, lines.size())); break;
    case 4: line = noise(random, pick(random, 80)); break;
    case 5:
        // One to four bytes become any value, zero and line breaks included. The emptiness test
        // matters because pick would give index 0 for an empty line.
        for (int k = 0, n = 1 + int(random() % 4); k < n && !line.isEmpty(); ++k)
            line[pick(random, line.size())] = char(random() % 256);
        break;
    case 6:
    case 7: oddNumber(line, random); break;
    case 8: line.insert(pick(random, line.size() + 1), markupCharacters().at(pick(random, markupCharacters().size())));
        break;
    case 9:
        if (at + 1 < lines.size()) {
            const QByteArray next = lines.takeAt(at + 1);
            QByteArray &joined = lines[at];
            // With the '\r' gone too, the whole line end disappears where lines end in "\r\n". The
            // last line has nothing to join and stays as it is.
            joined.chop(joined.endsWith('\r') ? 1 : 0);
            joined += next;
        }
        break;
    // A "\n" put in here still counts as part of one list entry; it splits the line only once the
    // entries are joined.
    case 10: line.insert(pick(random, line.size() + 1), random() % 2 ? "\r" : "\n"); break;
    case 11: {
        const QByteArray copy = line;
        // Adds 2 to 61 copies beside the original.
        for (int k = 0, n = 2 + int(random() % 60); k < n; ++k)
            lines.insert(at, copy);
        break;
    }
    case 12:
        if (random() % 3 == 0)
            line = lengthened(line, random);
        else
            line.truncate(pick(random, line.size() + 1));
        break;
    default:
        // Turns "\r\n" line ends into "\n" throughout; input without '\r' passes unchanged.
        for (QByteArray &l : lines)
            if (l.endsWith('\r'))
                l.chop(1);
        break;
    }
}

// Whether a refusal's message is one the user can read.
QString unclear(const QString &message)
{
    // The result is the fault in words, and an empty text means that the message is fine.
    if (message.trimmed().isEmpty())
        return u"the refusal has no message"_s;
    if (message.size() > 4000)
        return u"the message has "_s + QString::number(message.size()) + u" characters: "_s + message.left(200);
    // Texts typical of exceptions passed on as they are, instead of a message in the program's own
    // words.
    for (const QString &bad : {u"std::"_s, u"basic_string"_s, u"bad_alloc"_s, u"Unknown error"_s})
        if (message.contains(bad))
            return u"the message shows the inside of the program: "_s + message.left(200);
    return {};
}

// Where two long texts first differ, with a little of each around it.
std::string difference(const QString &before, const QString &after)
{
    qsizetype at = 0;
    while (at < before.size() && at < after.size() && before.at(at) == after.at(at))
        ++at;
    // Shows up to 30 characters before the difference and 50 from it on: for a difference at 100,
    // characters 70 to 149. When one text begins with the other, `at` is the shorter one's length.
    const qsizetype from = std::max<qsizetype>(0, at - 30);
    return "at " + std::to_string(at) + ", before \"" + before.mid(from, 80).toStdString() + "\", after \""
           + after.mid(from, 80).toStdString() + "\"";
}

QString pendingRegistrations()
{
    // The separator line makes an entry that moves from one list to the other show as a change.
    return core::ReadWorkList(core::WorkList::Pending).join(u'\n') + u"\n--\n"_s
           + core::ReadWorkList(core::WorkList::PendingTemps).join(u'\n');
}

} // namespace

int FuzzCaseCount(int ordinary)
{
    // A negative count becomes 0, which leaves only the reading of the good inputs.
    return std::max(0, environmentNumber("ORVIX_FUZZ_CASES", ordinary));
}

QByteArray MutateInput(const QByteArray &input, std::mt19937 &random)
{
    // One case in forty skips the work on lines: it is either empty or at most the first 63 bytes
    // of the input.
    if (random() % 40 == 0)
        return random() % 2 ? QByteArray() : input.left(pick(random, 64));
    // A '\r' stays at the end of its line here, so joining with '\n' gives undamaged lines back
    // byte for byte.
    QList<QByteArray> lines = input.split('\n');
    for (int k = 0, n = 1 + int(random() % 3); k < n; ++k)
        mutateOnce(lines, random);
    return lines.join('\n');
}

QString FolderState(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.append(QDir(folder).relativeFilePath(info.filePath()) + u' '
                       + (info.isDir() ? u"/"_s : QString::number(info.size())));
    }
    // Directory iteration has no fixed order; without sorting, two equal folders could give
    // different texts. Names and sizes are what is compared, and a missing folder reads like an
    // empty one.
    entries.sort();
    return entries.join(u'\n');
}

namespace {

// Damage is measured from good inputs: each is read as it stands first.
void readGoodInputs(const FuzzReader &reader)
{
    EXPECT_FALSE(reader.goodInputs.isEmpty()) << reader.name.toStdString() << " has no inputs";
    for (qsizetype i = 0; i < reader.goodInputs.size(); ++i) {
        const FuzzOutcome outcome = reader.read(reader.goodInputs.at(i));
        EXPECT_TRUE(outcome.accepted) << reader.name.toStdString() << " input " << i
                                      << " is refused as it stands: " << outcome.message.toStdString();
        // The next input must start from the same state as this one did.
        if (outcome.accepted && reader.undo)
            reader.undo();
    }
}

// Reads one damaged input and checks what it left.
void runCase(const FuzzReader &reader, const QByteArray &input, const std::string &where, qint64 limit,
             FuzzTally &tally)
{
    // The state is recorded before the clock starts, so listing large folders does not count
    // towards the reader's time.
    const QString target = reader.target ? reader.target() : QString();
    QStringList folders;
    for (const QString &folder : reader.watched)
        folders.append(FolderState(folder));
    const QString pending = pendingRegistrations();

    QElapsedTimer clock;
    clock.start();
    const FuzzOutcome outcome = reader.read(input);
    const qint64 took = clock.elapsed();
    ++tally.cases;
    tally.totalMs += took;
    tally.slowestMs = std::max(tally.slowestMs, took);
    // Judged once the read has returned; the limit does not interrupt a reader.
    EXPECT_LE(took, limit) << where << " took " << took << " ms";
    if (outcome.accepted) {
        ++tally.accepted;
        // Must come before the folders are compared, since an accepted input may rightly have
        // written there.
        if (reader.undo)
            reader.undo();
    } else {
        ++tally.refused;
        QString fault = unclear(outcome.message);
        // The reader's own check runs only on a message that passed the general one, so the first
        // fault found is the one reported.
        if (fault.isEmpty() && reader.checkMessage)
            fault = reader.checkMessage(outcome.message);
        EXPECT_TRUE(fault.isEmpty()) << where << ": " << fault.toStdString();
        if (reader.target) {
            const QString after = reader.target();
            EXPECT_TRUE(after == target) << where << ": the refusal changed the target: "
                                         << difference(target, after);
        }
    }
    for (qsizetype i = 0; i < reader.watched.size(); ++i) {
        EXPECT_EQ(FolderState(reader.watched.at(i)), folders.at(i)) << where << ": files were left or lost";
    }
    EXPECT_EQ(pendingRegistrations(), pending) << where << ": work files stay registered";
}

// The input of a failing case, kept where ORVIX_FUZZ_KEEP says.
void keepInput(const FuzzReader &reader, int n, const QByteArray &input)
{
    const QString keep = qEnvironmentVariable("ORVIX_FUZZ_KEEP");
    if (keep.isEmpty())
        return;
    QDir().mkpath(keep);
    // Replaces spaces in a copy of the name: case 17 of a reader "map file" is kept as
    // "map-file-17".
    QFile kept(keep + u'/' + QString(reader.name).replace(u' ', u'-') + u'-' + QString::number(n));
    if (kept.open(QIODevice::WriteOnly))
        kept.write(input);
}

} // namespace

FuzzTally RunFuzz(const FuzzReader &reader, int shard, int shards)
{
    FuzzTally tally;
    const int count = FuzzCaseCount(reader.ordinaryCases);
    const int only = environmentNumber("ORVIX_FUZZ_CASE", -1);
    // The factor is at least 1, so the environment can lengthen the time limit but not shorten it.
    const qint64 limit = reader.caseLimitMs * std::max(1, environmentNumber("ORVIX_FUZZ_SLOWDOWN", 1));
    const quint32 base = nameHash(reader.name);
    // Left to one shard to avoid repeating the work, and skipped when a single case is repeated.
    if (shard == 0 && only < 0)
        readGoodInputs(reader);
    // ORVIX_FUZZ_PART=i/p runs every p-th case of this shard from the i-th: a long run split over processes.
    int part = 0;
    int parts = 1;
    if (const QStringList split = qEnvironmentVariable("ORVIX_FUZZ_PART").split(u'/'); split.size() == 2) {
        const int p = split.at(1).toInt();
        const int i = split.at(0).toInt();
        // Text that is no number reads as 0 and fails this test, as does an i outside 1 to p; the
        // shard then runs undivided.
        if (p > 0 && i >= 1 && i <= p) {
            part = i - 1;
            parts = p;
        }
    }
    // With 4 shards, shard 1 takes cases 1, 5, 9 and 13. Dividing by `shards` numbers them 0 to 3,
    // so ORVIX_FUZZ_PART=2/2 leaves it 5 and 13.
    for (int n = shard; n < count && !reader.goodInputs.isEmpty(); n += shards) {
        // A single case must still lie below `count` and belong to this shard; other shards run
        // nothing. The division into parts is ignored for it.
        if (only >= 0 && n != only)
            continue;
        if (only < 0 && (n / shards) % parts != part)
            continue;
        // The multiplier is odd, so multiplying modulo 2^32 maps different case numbers to
        // different seeds for one reader.
        std::mt19937 random(base ^ (quint32(n) * 2654435761u));
        const QByteArray input = MutateInput(reader.goodInputs.at(pick(random, reader.goodInputs.size())), random);
        runCase(reader, input,
                reader.name.toStdString() + " case " + std::to_string(n) + " (repeat with ORVIX_FUZZ_CASE="
                    + std::to_string(n) + ")",
                limit, tally);
        // HasFailure covers the whole running test, so a good input refused earlier also ends the
        // run after its first case.
        if (::testing::Test::HasFailure()) {
            keepInput(reader, n, input); // the first failing case is the one to look at
            break;
        }
    }
    // Shard and part are printed counting from 1, while the `shard` argument counts from 0.
    std::printf("fuzz %s shard %d/%d part %d/%d: %d cases, %d read, %d refused, slowest %lld ms, total %lld ms\n",
                qPrintable(reader.name), shard + 1, shards, part + 1, parts, tally.cases, tally.accepted, tally.refused,
                static_cast<long long>(tally.slowestMs), static_cast<long long>(tally.totalMs));
    std::fflush(stdout);
    ::testing::Test::RecordProperty("cases", tally.cases);
    return tally;
}

} // namespace orvix::test
