#pragma once

#include "editors/EntryLists.h"
#include "editors/EntryRow.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace orvix::editors {

// The location editor's work without its window: one row of table
// Locations held in an entry row (the window's own), its two descriptions,
// its exits (typed as text, checked pair by pair, stored as text and as
// numbers) and its picture. Each check shows its message in a box titled "Error" and
// answers true when it refuses, as a validate event's Cancel flag.
class LocationEditing
{
public:
    explicit LocationEditing(EntryRow &row) : m_row(row) {}
    LocationEditing(const LocationEditing &) = delete;
    LocationEditing &operator=(const LocationEditing &) = delete;

    // Opens location `number` (a pending new row when none has it) and
    // takes what the checks need: the locations that exist now, the target
    // numbers and the movement words.
    void load(int number);

    int number = 0;
    bool isNew = false;
    QString description;      // line breaks as CR LF
    QString shortDescription; // stored as typed; a stored line-break mark shown as CR LF
    QString exits;            // the exits text, its words stored as shown
    // What the exits box cannot show as stored: an exit whose word number
    // names no verb or movement word is shown as its number, and this says
    // so ("" when every exit has its word).
    QString exitsNote;
    // The texts as load() filled them: a window whose box still shows one
    // leaves its field so, and then it is neither checked nor written.
    const QString &loadedDescription() const { return m_loadedDescription; }
    const QString &loadedShortDescription() const { return m_loadedShortDescription; }
    QStringList exitWords;    // "" first, then the movement words in text order
    ListItems targets;      // "0" up to the highest location number, in text order
    // The stored path of the picture (relative to the adventure folder, "/"
    // between folders); "" while the location has none.
    QString picturePath;
    bool changed = false;

    // The file of the picture to show: "" when there is none, or, with *why
    // in the words every reader uses, when it cannot be read (missing, not a
    // regular file, outside the adventure's folder, larger than a picture may be).
    QString pictureFile(QString *why = nullptr) const;
    // The picture's bytes when the adventure keeps pictures in the database.
    QByteArray storedPicture() const { return m_storedPicture; }
    bool picturesInDatabase() const { return m_inDatabase; }
    // The bytes to show: the whole copy stored from the loaded picture's
    // path while that picture stands and the adventure keeps its pictures in
    // the database, else the file's. Empty, with *why, when there is none to
    // show or it is no whole picture ("cannot be read as a picture").
    QByteArray shownPicture(QString *why = nullptr) const;

    // Appends one exit to the text and says whether it did: an empty word
    // does nothing, and a target the target box refuses is refused with its
    // message.
    bool addToExits(const QString &word, const QString &target);
    // The check of the target box; an empty target passes.
    bool checkTarget(const QString &target) const;
    // Compresses the exits text and checks every word and target.
    bool checkExits();
    bool checkDescription();
    bool checkShortDescription();
    // A new location numbered as a place (252 to 255) is refused.
    bool checkNumber() const;
    // The picture command: the open dialog, the copy question when the file
    // lies outside the adventure folder. Errors are shown; the picture path
    // changes only when a picture was taken.
    void choosePicture();
    // Drops the picture: Update then clears the row's picture fields.
    void clearPicture();

    // Update's checks in their order: true when all pass.
    bool check();
    // Puts the fields into the row (the caller stores it): those of a new
    // location, and of a stored one those the author changed; the others
    // keep every byte as stored. With pictures
    // kept in the database a newly chosen picture's bytes go in too; a
    // picture that cannot be read is reported and the rest still written.
    void write();
    // Update without a window: the checks and, with the changed mark set,
    // the row written and stored; else a pending new row is dropped. True
    // when done; false when a check (or the store) refused.
    bool update();
    void exit();

    // The letters a-z of typed text as capitals, as the exits box takes them.
    static QString TypedExits(const QString &text);

private:
    // The exits text as Update stores it: the text form and the numbers.
    void writeExits();
    // The exits as the game follows them, when a word number among them
    // names no movement word: each such word shown as its number, noted in
    // exitsNote. The text as stored otherwise.
    QString shownExits(const QString &stored, const QList<QPair<int, QString>> &movement);
    // The refusal of a number shown for a word that names none; false else.
    bool refuseUnnamedWord(const QString &token, const QString &target) const;

    EntryRow &m_row;

    QSet<int> m_existing;
    QSet<QString> m_unnamedWords; // the numbers shown for words that name none
    QString m_unnamedRule;        // the words an exit's may be, as the note names them
    // The fields as load() filled them: Update writes only those that differ.
    QString m_loadedDescription;
    QString m_loadedShortDescription;
    QString m_loadedExits;
    QString m_loadedPicturePath;
    QString m_storedPicKey;
    QByteArray m_storedPicture;
    QString m_storedOldPicLoc;
    bool m_inDatabase = false;
};

// The refusal of Combined Exits whose numbers take more than the `longest`
// characters the game keeps them in: `stored` characters for `exits` exits,
// of which the first `fit` fit.
QString TooManyExitsRefusal(int exits, int fit, qsizetype stored, int longest);

} // namespace orvix::editors
