#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace orvix::core {
class TextLineStream;
}

namespace orvix::formats {

// The rows the program's export file always holds, since its writer writes
// every row of the adventure and every adventure has them: the settings,
// each flag, glyph, picture and process description a new adventure holds
// (none of them is ever deleted), and each system message the engine prints
// under the file's type, with none left out below the highest. A file that
// lacks one is refused naming the row and where its lines belong, never
// completed with a new adventure's row. So is a start location or a
// picture's room that names no location of the file.
class ProgramExportRows
{
public:
    // A line of table `table` was read as line `line` of the file.
    void lineOf(int table, int line);
    // The start location the settings give, at `line`: it names a location
    // the file holds (0 aside, as Verify holds it).
    void startLocation(const QString &value, int line) { m_startLocation = {value, line}; }
    // Picture `picture` is the room picture of location `room` (-1 for
    // none), given at `line`: it names a location the file holds.
    void roomPicture(qint64 picture, qint64 room, int line) { m_roomPictures.push_back({picture, room, line}); }
    // The end mark stands at `line`.
    void endMark(int line) { m_endMark = line; }
    // The first row the file lacks, in the file's order, as "Line N: ..."
    // at the line its lines belong before (quoted); empty when none. Run on
    // the open (new) adventure once the file is stored: `keys` gives the
    // line of each key the file gave, by table; `adventureType` the file's.
    QString missing(const QHash<int, QHash<qint64, int>> &keys, const QString &adventureType,
                    const core::TextLineStream &file) const;

private:
    // The line where a row of `table` numbered `key` belongs: before the next
    // row of its table, after its table's last, or where its table belongs.
    int placeOf(int table, qint64 key, const QHash<qint64, int> &given, const core::TextLineStream &file) const;

    QHash<int, std::pair<int, int>> m_tableLines; // table -> its first and last line
    int m_endMark = 0;
    std::pair<QString, int> m_startLocation;
    struct RoomPicture
    {
        qint64 picture, room;
        int line;
    };
    std::vector<RoomPicture> m_roomPictures; // in the file's order
};

} // namespace orvix::formats
