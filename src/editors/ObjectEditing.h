#pragma once

#include "editors/EntryLists.h"
#include "editors/EntryRow.h"

#include <QString>
#include <QVariant>

namespace orvix::editors {

// The object editor's work without its window: one row of table Objects,
// held in an entry row (the window's own), the lists it offers, its checks
// (each shows its message in a box titled "Error" and answers true when it
// refuses, as a validate event's Cancel flag) and the writing of the row.
//
// The window binds its controls to the public fields and calls the checks
// from the controls' validate events; tests set the fields and call them.
class ObjectEditing
{
public:
    // The initial-location options, by their index in the window.
    enum Option { NoOption = -1, InRoom = 0, NotCreated = 1, Worn = 2, Carried = 3 };

    // Update's checks, by the one that refused.
    enum class Refusal { None, Container, Room, Description, Weight };

    explicit ObjectEditing(EntryRow &row) : m_row(row) {}
    ObjectEditing(const ObjectEditing &) = delete;
    ObjectEditing &operator=(const ObjectEditing &) = delete;

    // Opens object `number` (a pending new row when none has that number)
    // and fills the fields. An object is new only when no row bears its
    // number, so an existing object is never shown, and then written, as a
    // new one.
    void load(int number);

    int number = 0;
    bool isNew = false;
    // Brenn adventures have no attributes, weight or adjective to edit.
    bool brenn = false;

    QString description; // line breaks as CR LF
    // The description as load() filled it: a window whose box still shows
    // it leaves `description` so, and then it is neither checked nor written.
    const QString &loadedDescription() const { return m_loaded.description; }
    ListItems nouns;
    ListItems adjectives;
    ListItems rooms;
    int noun = -1;      // index into nouns
    int adjective = -1; // index into adjectives
    int option = NoOption;
    int room = -1; // index into rooms
    bool roomEnabled = false;
    bool container = false;
    bool wearable = false;
    QString weight;
    // The code Update writes to ObjLoc: a location, 252, 253 or 254.
    int locationCode = 0;
    // Filling the fields counts as an edit: the mark is set once the form is open.
    bool changed = false;

    // Choosing an option: "In Room" enables the room list, the others disable it.
    void chooseOption(int index);
    // Sets the location code from the chosen option; never refuses.
    void takeLocationFromOption();
    // The checks, in the order Update runs them after the option.
    bool checkContainer();
    bool checkRoom();
    bool checkDescription();
    bool checkWeight();

    // Update's checks in their order, the initial location between the
    // container and the room: reports "No Initial Location is set" (without
    // refusing) when no option is chosen, else takes the option's code.
    Refusal check();
    // Puts the fields into the row (the caller stores it): every field of a
    // new object, and of a stored one those the author changed since load();
    // the others keep every byte as stored.
    void write();
    // Update without a window: the checks and, with the changed mark set,
    // the row written and stored; else a pending new row is dropped. True
    // when done; false when a check (or the store) refused.
    bool update();
    // Drops a pending new row and lets the row go; nothing is written.
    void exit();

    // The ObjLocDesc of a location code; `stored` for codes it does not describe.
    static QString LocationText(int code, const QString &stored);
    // ObjAttr of the attribute boxes: "", "C", "WR" or "CWR".
    static QString AttributeLetters(bool container, bool wearable);

private:
    void fillWords();

    EntryRow &m_row;

    // The fields as load() filled them.
    struct Loaded
    {
        QString description;
        int noun = -1;
        int adjective = -1;
        int locationCode = 0;
        bool container = false;
        bool wearable = false;
        QString weight;
        QVariant nounNumber; // as stored
        QVariant adjectiveNumber;
    };
    Loaded m_loaded;

    QString m_storedNoun;
    QString m_storedAdjective;
    QString m_storedLocationText;
};

} // namespace orvix::editors
