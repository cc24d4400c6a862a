/*
 * Carries out short typed commands that inspect and change the flags and object locations of the
 * running adventure. The view and the selected number persist between commands: F or O picks the
 * view, a number picks the entry, and S, C or = then acts on it. run dispatches on the first
 * character and returns an outcome; a refused command leaves its reason in the message and the
 * selection as it was. resultText reads the current value from the engine state each time, so it
 * shows changes at once.
 */
#include "DiagnosticsCommands.h"

#include "engine/Engine.h"
#include "engine/EngineState.h"

#include "adventure/TypeRanges.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

const QString FlagView = u"Flag"_s;
const QString ObjectView = u"Object"_s;

// A whole number within 16 bits, or nothing.
std::optional<int> wholeNumber(const QString &text)
{
    // Text such as "12.5", "12abc" or nothing at all fails here, which is why callers get an
    // optional and not a 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        return std::nullopt;
    return value;
}

bool numeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

bool rowExists(const QString &sql, int key)
{
    try {
        return core::AdventureConnection().scalar(sql, {key}).toInt() > 0;
    } catch (const core::OrvixError &) {
        // A query that fails counts as a missing row, so the number is refused and the error goes
        // no further.
        return false;
    }
}

} // namespace

DiagnosticsCommands::DiagnosticsCommands(Engine &engine) : m_engine(engine)
{
    reset();
}

bool DiagnosticsCommands::brenn() const
{
    return core::coreState().AdventureType == u"Brenn"_s;
}

bool DiagnosticsCommands::flagOfType(int flag) const
{
    // The flag store is sized for the engine's own flags; an ORV game holds
    // only its type's flags, so one between them is none the game has. A
    // Brenn game is looked at whole: which of its flags may change is the
    // Brenn rule of S, C and =.
    return brenn() || adventure::FlagInRange(core::coreState().AdventureType, flag);
}

void DiagnosticsCommands::reset()
{
    m_view = FlagView;
    m_selected = startFlag();
    m_message.clear();
}

QString DiagnosticsCommands::resultText() const
{
    const EngineState &s = engineState();
    const QString number = QString::number(m_selected);
    if (m_view == FlagView) {
        // A number outside the store shows an empty value, so the store is not read past its end.
        const QString value = m_selected >= 0 && m_selected < s.F ? QString::number(s.flag(m_selected)) : QString();
        return FlagView + u' ' + number + u" = "_s + value;
    }
    const QString location =
        m_selected >= 0 && m_selected < s.O ? QString::number(s.object(m_selected, ObjLocation)) : QString();
    return ObjectView + u' ' + number + u" Location = "_s + location;
}

DiagnosticsCommands::Outcome DiagnosticsCommands::fail(const QString &message)
{
    m_message = message;
    return Outcome::Error;
}

DiagnosticsCommands::Outcome DiagnosticsCommands::run(const QString &command)
{
    // An earlier error must not outlast the command that caused it.
    m_message.clear();
    const QString text = command.trimmed();
    if (text.isEmpty())
        return Outcome::Close;
    // Only the first character decides, in either case: "f", "Flag" and "f 12" all do the same,
    // and the 12 is ignored.
    const QChar first = text.at(0).toUpper();
    if (first == u'F') {
        m_view = FlagView;
        m_selected = startFlag();
        return Outcome::Done;
    }
    if (first == u'O') {
        m_view = ObjectView;
        // The flag is read only when the store is large enough, else object 0 is selected. The
        // number is not checked here, so resultText and assignObject test its range themselves.
        m_selected = engineState().F > 51 ? engineState().flag(Flag::ReferencedObject) : 0;
        return Outcome::Done;
    }
    // A leading minus is no digit, so "-5" ends as an invalid option and does not reach
    // selectNumber.
    if (first.isDigit())
        return selectNumber(text);
    if (first == u'S' || first == u'C')
        return setOrClear(first == u'S');
    if (first == u'=')
        return assign(text);
    if (first == u'H')
        return Outcome::Help;
    return fail(u"Invalid option"_s);
}

DiagnosticsCommands::Outcome DiagnosticsCommands::selectNumber(const QString &text)
{
    const std::optional<int> n = wholeNumber(text);
    // The message shows the parsed number where there is one ("007" as 7), else the text as typed.
    const QString shown = n ? QString::number(*n) : text;
    if (m_view == FlagView) {
        // The order matters: the optional is tested before it is read, and the range before the
        // type.
        if (!n || *n < 0 || *n >= engineState().F || !flagOfType(*n))
            return fail(u"Invalid value for a Flag #: "_s + shown);
    } else if (!n || *n < 0 || *n >= engineState().O
               || !rowExists(u"SELECT count(*) FROM objects WHERE objnum = ?"_s, *n)) {
        return fail(u"Invalid value for an Object #:"_s + shown);
    }
    m_selected = *n;
    return Outcome::Done;
}

DiagnosticsCommands::Outcome DiagnosticsCommands::setOrClear(bool set)
{
    if (m_view != FlagView)
        return fail(set ? u"S(et) cannot be used on Objects"_s : u"C(lear) cannot be used on Objects"_s);
    const int f = m_selected;
    // In a Brenn game only flags up to 32 and 37, 38, 1004 and 1005 may be set or cleared;
    // assignFlag allows the same ones except the last two.
    if (brenn() && !(f <= 32 || f == 37 || f == 38 || f == 1004 || f == 1005))
        return fail(u"Cannot change that flag in Brenn"_s);
    if (set)
        m_engine.SET(f);
    else
        m_engine.CLEAR(f);
    return Outcome::Done;
}

DiagnosticsCommands::Outcome DiagnosticsCommands::assign(const QString &text)
{
    // Takes what stands between the first and a second equals sign: "=5=7" assigns 5.
    const QString value = text.section(u'=', 1, 1).trimmed();
    if (value.isEmpty())
        return fail(u"no number after the ="_s);
    const std::optional<int> v = wholeNumber(value);
    // Both "=1.5" and "=40000" end here, as wholeNumber accepts only whole 16-bit values.
    if (!numeric(value) || !v)
        return fail(u"Value after the = is not numeric"_s);
    return m_view == FlagView ? assignFlag(*v) : assignObject(*v);
}

DiagnosticsCommands::Outcome DiagnosticsCommands::assignFlag(int value)
{
    const int f = m_selected;
    if (f == 38) {
        int highest = -1;
        try {
            highest = core::AdventureConnection()
                          .scalar(u"SELECT max(locnum) FROM locations WHERE locnum >= 0"_s)
                          .toInt();
        } catch (const core::OrvixError &) {
            // If the query fails, the engine's own location count serves as the upper limit.
            highest = engineState().L;
        }
        // Only the ends are tested: with a highest location of 40, 41 and -1 are refused, but an
        // unused number in between passes.
        if (value > highest || value < 0)
            return fail(u"Invalid location for Flag 38: "_s + QString::number(value));
    }
    // Holds for every adventure type, so it comes before the Brenn rule.
    if (f == 1004 || f == 1005)
        return fail(u"Flags 1004 & 1005 can only be SET or CLEAR"_s);
    if (brenn() && f != 37 && f != 38 && f > 32)
        return fail(u"Cannot change that flag in Brenn"_s);
    // Writes the store directly, whereas S and C go through the engine's SET and CLEAR.
    engineState().setFlag(f, value);
    return Outcome::Done;
}

DiagnosticsCommands::Outcome DiagnosticsCommands::assignObject(int value)
{
    // Refused first, so a location row with this number would make no difference.
    if (value == 255)
        return fail(u"An object cannot be put at location 255"_s);
    const int obj = m_selected;
    if (obj < 0 || obj >= engineState().O)
        return fail(u"Invalid value for an Object #:"_s + QString::number(obj));
    // A place is a location that exists or one of not created, worn and
    // carried; anything else would hide the object without a word.
    const bool special = value == LocNotCreated || value == LocWorn || value == LocCarried;
    // The special places need no row in the locations table, so the query is skipped for them.
    if (!special && !rowExists(u"SELECT count(*) FROM locations WHERE locnum = ?"_s, value))
        return fail(u"Invalid location for Object "_s + QString::number(obj) + u": "_s + QString::number(value));
    engineState().setObject(obj, ObjLocation, value);
    return Outcome::Done;
}

} // namespace orvix::engine
