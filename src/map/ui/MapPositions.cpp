/*
 * Reads and writes the text file of dragged box positions, all or nothing in the reading: the
 * first bad line refuses the whole file and empties what was gathered so far. ReadMapPositions
 * checks the file as a whole, then its first line, then each position through positionLine.
 * MapPositionsText writes the same form back, with whole numbers, since the reader takes nothing
 * else.
 */
#include "MapPositions.h"

#include "core/BoundedFile.h"
#include "core/FileReplace.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::map {

namespace {

const QString kMark = u"Orvix map positions"_s;
// A place further out than any map of 32,768 locations reaches is no author's.
constexpr int kFarthest = 10'000'000;
constexpr qsizetype kLongestLine = 200;
constexpr int kHighestLocation = 32767;

// Parsed as 64 bits and only then held against the range, so a number too large for an int is
// refused and not wrapped. On failure `value` is left alone.
bool wholeNumber(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < low || v > high)
        return false;
    value = int(v);
    return true;
}

// Why line `text` is no position, or "" with `number` and `at` set.
QString positionLine(const QString &text, int &number, QPointF &at)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    int x = 0, y = 0;
    // The tests run from left to right, so `number` may already be set when a later part fails; it
    // counts only when "" comes back.
    if (parts.size() != 3 || !wholeNumber(parts[0], 0, kHighestLocation, number)
        || !wholeNumber(parts[1], -kFarthest, kFarthest, x) || !wholeNumber(parts[2], -kFarthest, kFarthest, y))
        return u"\""_s + text.left(60) + u"\" is not a location (0 to 32767) and the left and top of its box"_s
               u" (whole numbers)"_s;
    at = QPointF(x, y);
    return {};
}

} // namespace

QString MapPositionsPath(const QString &adventurePath)
{
    const QFileInfo info(adventurePath);
    return info.absolutePath() + u'/' + info.completeBaseName() + u" - map.txt"_s;
}

PositionsRead ReadMapPositions(const QString &path)
{
    PositionsRead read;
    const QString name = QFileInfo(path).fileName();
    // QFileInfo::exists follows links and says no for one whose target is missing, so links are
    // asked about separately; only a name with nothing at it reads as no positions.
    if (!core::LinkTargetAt(path) && !QFileInfo::exists(path))
        return read;
    const auto refuse = [&](int line, const QString &why) {
        read.kept.clear();
        read.error = name + (line > 0 ? u", line "_s + QString::number(line) : QString()) + u": "_s + why
                     + u". The map is laid out afresh; the file is left as it was."_s;
        return read;
    };
    QString error;
    const std::optional<QByteArray> bytes = core::ReadRegularFileAt(path, LargestPositionsFile, &error);
    if (!bytes)
        return refuse(0, error);
    // Stateless makes a character cut off at the end of the file an error, where a stateful
    // decoder would wait for the rest.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return refuse(0, u"it is not UTF-8 text"_s);
    const QStringList lines = text.split(u'\n');
    bool marked = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Dropping the carriage return lets files with Windows line ends read the same.
        const QString line = QString(lines[i]).remove(u'\r').trimmed();
        const int number = int(i + 1);
        if (line.size() > kLongestLine)
            return refuse(number, u"the line is longer than "_s + QString::number(kLongestLine) + u" characters"_s);
        // Notes are allowed only after the mark: a "#" line before it is taken for the first line
        // and refused. Blank lines may come before it.
        if (line.isEmpty() || (marked && line.startsWith(u'#')))
            continue;
        if (!marked) {
            // Editors may put a byte order mark at the start of UTF-8 text, so the mark is
            // accepted with one too.
            if (line != kMark && line != QChar(0xFEFF) + kMark)
                return refuse(number, u"it is no map positions file (its first line is not \""_s + kMark + u"\")"_s);
            marked = true;
            continue;
        }
        int location = 0;
        QPointF at;
        if (const QString why = positionLine(line, location, at); !why.isEmpty())
            return refuse(number, why);
        if (read.kept.contains(location))
            return refuse(number, u"location "_s + QString::number(location) + u" is placed twice"_s);
        read.kept.insert(location, at);
    }
    if (!marked)
        return refuse(1, u"it is no map positions file (it is empty)"_s);
    return read;
}

QByteArray MapPositionsText(const KeptPositions &kept)
{
    QList<int> numbers = kept.keys();
    // Sorted so that the same positions always give the same text.
    std::sort(numbers.begin(), numbers.end());
    QByteArray text = kMark.toUtf8() + "\n# location, then the left and top of its box\n";
    for (int n : numbers) {
        const QPointF at = kept.value(n);
        text += QByteArray::number(n) + ' ' + QByteArray::number(qRound64(at.x())) + ' '
                + QByteArray::number(qRound64(at.y())) + '\n';
    }
    return text;
}

bool WriteMapPositions(const QString &path, const KeptPositions &kept, QString *error)
{
    core::ReplacingFile file(path, core::WriteKind::File, core::LinkRule::Refuse);
    const QByteArray text = MapPositionsText(kept);
    // The tests stop at the first failure, so commit is reached only once the file is open and
    // every byte was taken.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (error)
            *error = QFileInfo(path).fileName() + u" cannot be written: "_s + file.errorString();
        return false;
    }
    return true;
}

} // namespace orvix::map
