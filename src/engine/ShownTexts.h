#pragma once

#include "core/Connection.h"
#include "text/TextOutput.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvix::engine {

// What the engine works out from a text each time it shows it, kept: an
// object's name as "_" and the object lists print it, and a message in the
// pieces it prints in. Each entry keeps the text it was made from and is
// made again when the text it is asked for differs (the game, the author or
// a new load changed it), or when the stored newline mark changes: what is
// shown is always what the text gives now.
class ShownTexts
{
public:
    // The name of object `obj` (with or without its article) whose text is
    // `raw`; `make` works it out when it is not kept.
    const QString &objectName(int obj, bool article, const QString &raw, const std::function<QString()> &make);
    // `raw` as shown: its newline marks as line ends.
    const text::PreparedText &message(const QString &raw);
    // `raw` as shown with each "_" the name `name` of object `obj`.
    const text::PreparedText &messageWithName(const QString &raw, int obj, const QString &name);
    void clear();

private:
    struct Filled
    {
        QString raw;
        QString name;
        text::PreparedText shown;
    };
    struct ObjectEntry
    {
        QString raw;
        std::array<std::optional<QString>, 2> names;
        std::vector<Filled> filled; // the messages last shown with its name
        size_t nextSlot = 0;
    };
    void followMark();
    ObjectEntry &entry(int obj, const QString &raw);

    QString m_mark; // the newline mark the entries were made with
    std::vector<ObjectEntry> m_objects;
    QHash<QString, text::PreparedText> m_messages;
    qsizetype m_messageWeight = 0;
};

// The texts of an Orvix adventure, read from its tables each time they are
// shown (the author may change them while the game runs), each kind through
// a statement prepared once for the adventure's file.
class StoredTexts
{
public:
    enum Kind { Message, SystemMessage, Object, LongLocation, ShortLocation, KindCount };
    // The text of row `n`, a Null as an empty text; none when there is no row.
    std::optional<QString> read(Kind kind, int n);
    void clear();

private:
    std::array<std::unique_ptr<core::Connection::Statement>, KindCount> m_statements;
};

} // namespace orvix::engine
