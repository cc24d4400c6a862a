#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace orvix::picture {

// One row of table Commands as the picture editor reads it.
struct CommandRow
{
    int conum = 0;
    QString coname;
    int codrwparam = 0;             // stored parameters in a drawstring (0-5)
    std::array<QString, 5> dval;    // their type codes
    int cocmdparam = 0;             // parameters of the typed form
    std::array<QString, 3> cval;    // their type codes
    // The adventure types that offer the command (a row without the columns
    // offers it to every type).
    bool orvix = true;
    bool orv = true;
    bool brenn = true;
    // Whether an adventure of `adventureType` (any case) offers the command;
    // a type the program does not know is offered what Orvix offers.
    bool offeredIn(const QString &adventureType) const;
};

// One row of table Pictures, the fields drawing needs.
struct PictureRow
{
    int locnum = 0;
    QString loctype;
    int locpaper = -1;
    int locink = -1;
    QString drawstring;
};

// The adventure's text colours (Adventure row), used where a picture's
// default paper or ink is -1.
struct AdventureColours
{
    unsigned int backColor = 0xE6E6E6u;
    unsigned int textColor = 0;
};

// Where drawing finds its commands, glyphs and subroutines. Every value a
// drawstring supplies reaches the data as a value, never as query text.
// Look-ups that find nothing answer nullopt or false; a database that cannot
// be read raises OrvixError.
class PictureData
{
public:
    virtual ~PictureData() = default;

    // The command row named `name`.
    virtual std::optional<CommandRow> command(const QString &name) = 0;
    // The glyph (charvals) of character `charnum` in set `set`.
    virtual std::optional<QString> glyph(int set, int charnum) = 0;
    // The glyph of the first row (in key order) with character `charnum`.
    virtual std::optional<QString> firstGlyph(int charnum) = 0;
    virtual bool characterExists(int charnum) = 0;
    virtual bool characterSetExists(int set) = 0;
    virtual std::optional<PictureRow> picture(int locnum) = 0;
    virtual AdventureColours adventureColours() = 0;

    // Called at the start of every drawing and check: rows kept from an
    // earlier one may have changed since.
    virtual void beginDrawing() {}
};

// The data of the open adventure database, through the table slots (32
// Commands, 33 Characters, 23 for Pictures) with bound values. Rows found
// are kept until the next beginDrawing(), so a drawing reads each command
// and glyph once.
class DatabasePictureData : public PictureData
{
public:
    std::optional<CommandRow> command(const QString &name) override;
    std::optional<QString> glyph(int set, int charnum) override;
    std::optional<QString> firstGlyph(int charnum) override;
    bool characterExists(int charnum) override;
    bool characterSetExists(int set) override;
    std::optional<PictureRow> picture(int locnum) override;
    AdventureColours adventureColours() override;
    void beginDrawing() override;

    // How many times table Commands was searched (for checks of the caching).
    int commandSearches() const { return m_commandSearches; }

private:
    QHash<QString, std::optional<CommandRow>> m_commands;
    QHash<std::pair<int, int>, std::optional<QString>> m_glyphs;
    QHash<int, std::optional<QString>> m_firstGlyphs;
    int m_commandSearches = 0;
};

} // namespace orvix::picture
