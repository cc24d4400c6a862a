#pragma once

#include "core/Connection.h"
#include "text/TextOutput.h"

#include <QHash>
#include <QString>

#include <array>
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
    template <typename Make>
    const QString &objectName(int obj, bool article, const QString &raw, Make &&make)
    {
        std::optional<QString> &name = entry(obj, raw).names[article ? 1 : 0];
        if (!name)
            name = make();
        return *name;
    }
    // `raw` as shown: its newline marks as line ends.
    const text::PreparedText &message(const QString &raw);
    // `raw` as shown with each "_" the name (without its article) of object
    // `obj`, whose text is `objectRaw`; `make` works the name out when it is
    // not kept.
    template <typename Make>
    const text::PreparedText &messageWithName(const QString &raw, int obj, const QString &objectRaw, Make &&make)
    {
        ObjectEntry &e = entry(obj, objectRaw);
        std::optional<QString> &name = e.names[0];
        if (!name)
            name = make();
        return filledMessage(e, raw, *name);
    }
    void clear();

private:
    // A message filled with the entry's name (names[0], which stays while
    // the entry does).
    struct Filled
    {
        QString raw;
        text::PreparedText shown;
    };
    struct ObjectEntry
    {
        QString raw;
        std::array<std::optional<QString>, 2> names;
        // The messages last shown with its name (a DOALL shows one or two),
        // in place: a DOALL goes through the objects in order.
        std::array<Filled, 4> filled;
        size_t filledCount = 0;
        size_t nextSlot = 0;
    };
    void followMark();
    ObjectEntry &entry(int obj, const QString &raw);
    const text::PreparedText &filledMessage(ObjectEntry &e, const QString &raw, const QString &name);

    QString m_mark; // the newline mark the entries were made with
    std::vector<ObjectEntry> m_objects;
    QHash<QString, text::PreparedText> m_messages;
    qsizetype m_messageWeight = 0;
    qsizetype m_filledWeight = 0;
};

// The texts of an Orvix adventure as its tables hold them when they are
// shown (the author may change them while the game runs, in this program or
// another). A text read is kept while the file is unchanged: while this
// connection has changed no row (looked at on every read) and no other
// connection has written to the file (its data version, looked at once a
// turn: each look is a read of the file). Each kind is read through a
// statement prepared once for the adventure's file.
class StoredTexts
{
public:
    enum Kind { Message, SystemMessage, Object, LongLocation, ShortLocation, KindCount };
    // The text of row `n`, a Null as an empty text; none when there is no row.
    std::optional<QString> read(Kind kind, int n);
    // The text of row `n` when it is kept and the file is unchanged, else null.
    const std::optional<QString> *kept(core::Connection &db, Kind kind, int n) const;
    // A turn starts: the next read looks whether another program wrote the file.
    void newTurn() { m_versionDue = true; }
    void clear();

private:
    void prepare(core::Connection &db);
    std::optional<QString> readFrom(core::Connection &db, Kind kind, int n);

    std::array<std::unique_ptr<core::Connection::Statement>, KindCount> m_statements;
    std::unique_ptr<core::Connection::Statement> m_dataVersion;
    std::optional<QString> m_version; // the data version and changes the texts were read at
    qint64 m_changes = -1;
    bool m_versionDue = true;
    // The texts read of one kind: by number in a vector up to kDirect (a
    // DOALL reads each object's text in turn), in a hash beyond.
    struct Kept
    {
        struct Slot
        {
            std::optional<QString> text;
            bool read = false;
        };
        std::vector<Slot> direct;
        QHash<int, std::optional<QString>> others;
        const std::optional<QString> *find(int n) const;
        void insert(int n, const std::optional<QString> &text);
        void clear();
    };
    static constexpr int kDirect = 1 << 14;
    std::array<Kept, KindCount> m_texts;
};

} // namespace orvix::engine
