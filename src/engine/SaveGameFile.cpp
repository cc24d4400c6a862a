#include "SaveGameFile.h"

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
    // Another number of flags: a game saved by another adventure of the same name.
    if (number(header[4]) != s.F - 1)
        return SaveFileFault::OtherAdventure;
    if (number(lines[1]) != kSlotsAfterLive)
        return SaveFileFault::Damaged;
    return SaveFileFault::None;
}

std::optional<SavedPosition> readPosition(const QStringList &lines, const EngineState &s, SaveFileFault &fault)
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
    fault = SaveFileFault::Damaged;
    // The current location of the game must be one of the adventure's; the
    // history's must at least lie within the location store.
    for (int slot = 0; slot < HistorySlots; ++slot) {
        const int location = p.flags[size_t(slot) * size_t(s.F) + 38];
        if (slot == 0 ? !s.locationExists(location) : (location < 0 || location > s.L))
            return std::nullopt;
    }
    fault = SaveFileFault::None;
    return p;
}

} // namespace

std::optional<SavedPosition> ReadSaveGame(const QByteArray &bytes, const EngineState &s, SaveFileFault *fault)
{
    SaveFileFault found = SaveFileFault::Damaged;
    std::optional<SavedPosition> position;
    QStringList lines;
    if (bytes.trimmed().isEmpty())
        found = SaveFileFault::Empty;
    else if (splitLines(bytes, lines) && (found = checkHeader(lines, s)) == SaveFileFault::None)
        position = readPosition(lines, s, found);
    if (fault)
        *fault = found;
    return position;
}

QString SaveFileFaultText(SaveFileFault fault)
{
    const QString invalid = u"Invalid Save File for this Adventure"_s;
    switch (fault) {
    case SaveFileFault::Empty: return invalid + u": the file is empty."_s;
    case SaveFileFault::CutShort: return invalid + u": the file is cut short."_s;
    case SaveFileFault::OtherAdventure: return invalid + u": the game was saved by another adventure."_s;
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
