#include "SaveGameFile.h"
#include "SystemNumbers.h"

#include "core/BoundedFile.h"
#include "core/Cp1252.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

constexpr int kSlotsAfterLive = HistorySlots - 1;
constexpr qsizetype kLargestFile = 32 * 1024 * 1024;

QByteArray joinRow(const std::vector<int16_t> &values, size_t from, size_t count)
{
    QByteArray line;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            line += ',';
        line += QByteArray::number(values[from + i]);
    }
    return line + "\r\n";
}

// A number of the file: the whole field, within 16 bits.
std::optional<int> number(const QString &field)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        return std::nullopt;
    return value;
}

// `count` values of one row into `out`; false when the row is short or a value is no number.
bool readRow(const QString &line, size_t count, std::vector<int16_t> &out)
{
    const QStringList fields = line.split(u',');
    if (size_t(fields.size()) < count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const std::optional<int> v = number(fields[qsizetype(i)]);
        if (!v)
            return false;
        out.push_back(int16_t(*v));
    }
    return true;
}

} // namespace

QString SaveNameField(const QString &saveName)
{
    // A name of one line without a comma is written as it is, as every saved
    // game has been; a line break or comma would part the first line.
    const auto parts = [](QChar c) { return c == u',' || c.unicode() < 0x20 || c.unicode() == 0x7F; };
    if (std::none_of(saveName.cbegin(), saveName.cend(), parts))
        return saveName;
    QString out;
    for (const QChar c : saveName)
        out += parts(c) || c == u'%' ? u'%' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0')
                                     : QString(c);
    return out;
}

QByteArray WriteSaveGame(const EngineState &s)
{
    QByteArray out = "Orvix," + core::toCp1252(SaveNameField(s.Adventure.SaveName)) + "," + QByteArray::number(kSlotsAfterLive) + ","
                     + QByteArray::number(kSlotsAfterLive) + "," + QByteArray::number(s.F - 1) + "\r\n";
    out += QByteArray::number(kSlotsAfterLive) + "\r\n";
    const size_t rows = size_t(s.locationRows());
    for (int slot = 0; slot < HistorySlots; ++slot) {
        QByteArray line;
        for (size_t loc = 0; loc < rows; ++loc) {
            if (loc > 0)
                line += ',';
            line += QByteArray::number(s.exitItem(int(loc), 0, slot));
        }
        out += line + "\r\n";
    }
    for (int slot = 0; slot < HistorySlots; ++slot) {
        QByteArray line;
        for (int o = 0; o < s.O; ++o) {
            if (o > 0)
                line += ',';
            line += QByteArray::number(s.object(o, ObjLocation, slot));
        }
        out += line + "\r\n";
    }
    for (int slot = 0; slot < HistorySlots; ++slot)
        out += joinRow(s.intFlags, size_t(slot) * size_t(s.F), size_t(s.F));
    return out;
}

namespace {

// The lines of a saved game without their line ends; false when the file
// cannot be one (binary data, a line of megabytes).
bool splitLines(const QByteArray &bytes, QStringList &lines)
{
    if (bytes.size() > kLargestFile || bytes.contains('\0'))
        return false;
    lines = core::fromCp1252(bytes).split(u'\n');
    for (QString &line : lines) {
        if (line.size() > core::LongestTextLine)
            return false;
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return true;
}

// What is wrong with the header and the line count; None when they pass.
SaveFileFault checkHeader(const QStringList &lines, const EngineState &s)
{
    const QStringList header = lines[0].split(u',');
    if (header[0] != u"Orvix"_s)
        // A first line cut inside the mark is the start of a saved game.
        return lines.size() == 1 && u"Orvix,"_s.startsWith(lines[0]) ? SaveFileFault::CutShort
                                                                     : SaveFileFault::Damaged;
    // A null SaveName in the adventure accepts any name; a name the file
    // ends in may be cut short.
    // The name is compared as the file holds it: written in the code page.
    if (header.size() >= 3 && !s.Adventure.SaveNameIsNull
        && header[1] != core::fromCp1252(core::toCp1252(SaveNameField(s.Adventure.SaveName))))
        return SaveFileFault::OtherAdventure;
    if (lines.size() < 2 + 3 * HistorySlots)
        return SaveFileFault::CutShort;
    if (header.size() < 5)
        return SaveFileFault::Damaged;
    if (number(header[2]) != kSlotsAfterLive || number(header[3]) != kSlotsAfterLive)
        return SaveFileFault::Damaged;
    if (number(lines[1]) != kSlotsAfterLive || !number(header[4]) || *number(header[4]) < 0)
        return SaveFileFault::Damaged;
    return SaveFileFault::None;
}

// The number of values every row of the section from `first` holds, when
// all its rows hold one number of 16-bit numbers; nullopt for a damaged one.
std::optional<qsizetype> sectionWidth(const QStringList &lines, int first)
{
    std::optional<qsizetype> width;
    for (int line = first; line < first + HistorySlots; ++line) {
        const QStringList fields = lines[line].split(u',');
        if ((width && *width != fields.size())
            || !std::all_of(fields.cbegin(), fields.cend(), [](const QString &f) { return number(f).has_value(); }))
            return std::nullopt;
        width = fields.size();
    }
    return width;
}

// What makes a whole file the game of another version of the adventure:
// fewer objects or locations in its rows, another number of flags (more
// values in a row are ignored). Empty when the counts agree.
QString otherVersionCounts(const QStringList &lines, const EngineState &s)
{
    QStringList differs;
    const int flags = *number(lines[0].split(u',')[4]) + 1;
    if (flags != s.F)
        differs << u"%1 flags, this adventure %2"_s.arg(flags).arg(s.F);
    const std::optional<qsizetype> objects = sectionWidth(lines, 2 + HistorySlots);
    if (objects && *objects < s.O)
        differs << u"%1 objects, this adventure %2"_s.arg(*objects).arg(s.O);
    const std::optional<qsizetype> places = sectionWidth(lines, 2);
    if (places && *places < s.locationRows())
        differs << u"locations up to %1, this adventure up to %2"_s.arg(*places - 2).arg(s.L);
    return differs.isEmpty() ? QString() : u"the saved game holds "_s + differs.join(u"; "_s);
}

// Why a value of the position is none a game of the adventure holds; empty
// when every one is. An object's place is a location, the inside of a
// container (an object's number) or a place code: at most the highest of
// those numbers, whatever the game moved it to. The player's location in
// the live slot is one of the adventure's; the history's (zeros before the
// first turns) at least lies within the location store.
QString outOfRange(const SavedPosition &p, const EngineState &s)
{
    const auto slotText = [](int slot) {
        return slot == 0 ? QString() : slot == 1 ? u" (1 turn back)"_s : u" (%1 turns back)"_s.arg(slot);
    };
    const int highestPlace = std::max({int(LocHere), s.L, s.O - 1});
    const auto place = [&s](int value, int slot) {
        return slot == 0 ? s.locationExists(value) : value >= 0 && value <= s.L;
    };
    const size_t rows = size_t(s.locationRows());
    for (int slot = 0; slot < HistorySlots; ++slot) {
        for (size_t loc = 0; loc < rows; ++loc)
            if (const int v = p.visited[size_t(slot) * rows + loc]; v != 0 && v != 1)
                return u"the visited mark of location %1 is %2, neither 0 nor 1"_s.arg(loc).arg(v) + slotText(slot);
        for (int o = 0; o < s.O; ++o)
            if (const int v = p.objects[size_t(slot) * size_t(s.O) + size_t(o)]; v < 0 || v > highestPlace)
                return u"object %1 is at %2, outside the places of this adventure (0 to %3)"_s.arg(o).arg(v).arg(
                           highestPlace)
                       + slotText(slot);
        for (int f = 0; f < s.F; ++f) {
            const int v = p.flags[size_t(slot) * size_t(s.F) + size_t(f)];
            if (f == Flag::Location && (adventure::IsPlaceCode(v) || !place(v, slot)))
                return u"the player's location %1 is no location of this adventure"_s.arg(v) + slotText(slot);
            if (v < 0 || v > HighestSavedFlagValue)
                return u"flag %1 holds %2, outside 0 to %3"_s.arg(f).arg(v).arg(HighestSavedFlagValue) + slotText(slot);
        }
    }
    return QString();
}

std::optional<SavedPosition> readPosition(const QStringList &lines, const EngineState &s, SaveFileFault &fault,
                                         QString &why)
{
    SavedPosition p;
    int line = 2;
    const auto row = [&](size_t count, std::vector<int16_t> &out) {
        const bool read = readRow(lines[line], count, out);
        // A short row that ends the file without a line end: the file was cut there.
        if (!read)
            fault = line == lines.size() - 1 ? SaveFileFault::CutShort : SaveFileFault::Damaged;
        ++line;
        return read;
    };
    for (int slot = 0; slot < HistorySlots; ++slot)
        if (!row(size_t(s.locationRows()), p.visited))
            return std::nullopt;
    for (int slot = 0; slot < HistorySlots; ++slot)
        if (!row(size_t(s.O), p.objects))
            return std::nullopt;
    for (int slot = 0; slot < HistorySlots; ++slot)
        if (!row(size_t(s.F), p.flags))
            return std::nullopt;
    why = outOfRange(p, s);
    fault = why.isEmpty() ? SaveFileFault::None : SaveFileFault::OutOfRange;
    return why.isEmpty() ? std::optional<SavedPosition>(std::move(p)) : std::nullopt;
}

} // namespace

std::optional<SavedPosition> ReadSaveGame(const QByteArray &bytes, const EngineState &s, SaveFileFault *fault,
                                          QString *why)
{
    SaveFileFault found = SaveFileFault::Damaged;
    QString reason;
    std::optional<SavedPosition> position;
    QStringList lines;
    if (bytes.trimmed().isEmpty()) {
        found = SaveFileFault::Empty;
    } else if (splitLines(bytes, lines) && (found = checkHeader(lines, s)) == SaveFileFault::None) {
        // Counts that differ, in a file whole otherwise, are the adventure's change, not damage.
        reason = otherVersionCounts(lines, s);
        if (!reason.isEmpty())
            found = SaveFileFault::OtherVersion;
        else
            position = readPosition(lines, s, found, reason);
    }
    if (fault)
        *fault = found;
    if (why)
        *why = reason;
    return position;
}

QString SaveFileFaultText(SaveFileFault fault, const QString &why)
{
    const QString invalid = u"Invalid Save File for this Adventure"_s;
    switch (fault) {
    case SaveFileFault::Empty: return invalid + u": the file is empty."_s;
    case SaveFileFault::CutShort: return invalid + u": the file is cut short."_s;
    case SaveFileFault::OtherAdventure: return invalid + u": the game was saved by another adventure."_s;
    case SaveFileFault::OtherVersion:
        return u"This game was saved by another version of the adventure (or by another adventure of its save "
               u"name) and cannot be loaded: "_s
               + why + u"."_s;
    case SaveFileFault::OutOfRange: return invalid + u": "_s + why + u"."_s;
    default: return invalid;
    }
}

void ApplySavedPosition(const SavedPosition &p, EngineState &s)
{
    const size_t rows = size_t(s.locationRows());
    for (int slot = 0; slot < HistorySlots; ++slot) {
        for (size_t loc = 0; loc < rows; ++loc)
            s.setExitItem(int(loc), 0, p.visited[size_t(slot) * rows + loc], slot);
        for (int o = 0; o < s.O; ++o)
            s.setObject(o, ObjLocation, p.objects[size_t(slot) * size_t(s.O) + size_t(o)], slot);
    }
    s.intFlags = p.flags;
}

} // namespace orvix::engine
