/*
 * Checks the record numbers and GoesTo targets a user types for loading graphics, and starts the
 * load. NormaliseRecordList turns the typed text into a plain ascending list, which is the form
 * NewLocsModel splits into pairs and RunLoadGraphic accepts. NewLocsModel::update gives back the
 * targets in the order of the records, so the two lists match by position when they reach the
 * loader. The checks report through ListCheck and stop at the first fault, while RunLoadGraphic
 * shows a prompt or writes to the status. Targets are looked up in the Pictures table, so the
 * adventure must be open.
 */
#include "GraphicRecordList.h"

#include "BrennGraphics.h"
#include "ImportReporter.h"
#include "ListingText.h"

#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Routines.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

bool IsDecimal(const QString &text)
{
    // Without this an empty item, as in "3,,5", would pass the loop and count as a number.
    if (text.isEmpty())
        return false;
    // Accepts the ASCII digits alone, so signs, spaces and the digits of other scripts are
    // refused.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A number within [0, largest]; a decimal of any length counts as numeric.
std::optional<int> InRange(const QString &text, int largest)
{
    // Leading zeros go but the last digit stays: "007" becomes "7" and "000" becomes "0". The
    // length test that follows then keeps toInt far from overflow, and a longer number is reported
    // as out of range, not as non-numeric.
    const QString digits = QString(text).remove(QRegularExpression(u"^0+(?=\\d)"_s));
    if (digits.size() > 4)
        return std::nullopt;
    const int value = digits.toInt();
    return value <= largest ? std::optional<int>(value) : std::nullopt;
}

ListCheck Refused(const QString &message)
{
    return ListCheck{false, message, QString()};
}

// Marks a range "a-b"; `largest` and the messages differ between a range in
// a comma list and a range alone.
std::optional<QString> MarkRange(const QString &item, const QString &whole, int largest, bool inList,
                                 std::array<bool, 256> &marks)
{
    // Returns the refusal, or nothing once the range is marked. A doubled or leading dash leaves
    // an empty part, so "3--5" is refused as not numeric.
    const QStringList parts = item.split(u'-');
    std::array<int, 2> ends{};
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const QString &part = parts.at(p);
        if (!IsDecimal(part))
            return part + u" is not numeric"_s;
        const auto value = InRange(part, largest);
        if (!value)
            return part + u" is outside range of Graphics Table"_s;
        // Tested after the part itself, so "3-5-x" is called not numeric and only "3-5-7" has too
        // many dashes. It also keeps the write below inside the two ends.
        if (p >= 2)
            return u"Too many dashes in a row"_s;
        ends[size_t(p)] = *value;
    }
    if (parts.size() < 2)
        return parts.value(0) + u" is not numeric"_s;
    // Equal ends are allowed: "7-7" marks record 7 alone.
    if (ends[0] > ends[1])
        return u"Beginning range > ending range in "_s + (inList ? item : whole);
    for (int r = ends[0]; r <= ends[1]; ++r)
        marks[size_t(r)] = true;
    return std::nullopt;
}

} // namespace

ListCheck NormaliseRecordList(const QString &typed)
{
    const QString text = core::CollapseText(typed);
    if (text.isEmpty())
        return Refused(u"No records specified for Listing"_s);
    if (text == u"ALL"_s)
        return Refused(u"Sorry, you can't do all of them."_s);
    if (text.contains(u';') || text.contains(u':') || text.contains(u'.'))
        return Refused(u"Periods, Colons, or SemiColons not allowed"_s);
    // One mark per record number sorts the list and drops duplicates: "9,3,3" comes out as "3,9".
    // The size of 256 covers the highest limit used below, 255 for a range within a comma list;
    // single numbers and a lone range stop at 254.
    std::array<bool, 256> marks{};
    if (text.contains(u',')) {
        for (const QString &item : text.split(u',')) {
            if (item.contains(u'-')) {
                if (const auto message = MarkRange(item, text, 255, true, marks))
                    return Refused(*message);
                continue;
            }
            if (!IsDecimal(item))
                return Refused(item + u" is not numeric"_s);
            const auto value = InRange(item, 254);
            if (!value)
                return Refused(item + u" is outside range of "_s u" Graphics table"_s);
            marks[size_t(*value)] = true;
        }
    } else if (text.contains(u'-')) {
        if (const auto message = MarkRange(text, text, 254, false, marks))
            return Refused(*message);
    } else {
        if (!IsDecimal(text))
            return Refused(text + u" is not numeric"_s);
        const auto value = InRange(text, 254);
        if (!value)
            return Refused(text + u" is outside range of Graphics "_s u"Table"_s);
        marks[size_t(*value)] = true;
    }
    QStringList numbers;
    for (int r = 0; r < 256; ++r)
        if (marks[size_t(r)])
            numbers << QString::number(r);
    return ListCheck{true, QString(), numbers.join(u',')};
}

ListCheck CheckGoesTo(const QString &record, const QString &target)
{
    const QString start = u"The Location you specified for GoesTo for location "_s + record;
    const QString text = target.trimmed();
    if (text.isEmpty())
        return Refused(start + u" is not filled in"_s);
    const auto number = ParseWhole(text, 0, 32767);
    // Both tests must pass, so a number above 32767 is also reported as not numeric.
    if (!IsDecimal(text) || !number)
        return Refused(start + u" is not numeric"_s);
    if (core::AdventureConnection().scalar(u"SELECT count(*) FROM Pictures WHERE locnum = ?"_s, {*number}).toInt() == 0)
        return Refused(start + u" is not a valid graphics location"_s);
    return ListCheck{true, QString(), QString::number(*number)};
}

NewLocsModel::NewLocsModel(const QString &numbers)
{
    // There is one record more than there are commas: "3,4,7" has two commas and gives three
    // records.
    const int n = core::CountOccurrences(numbers, u","_s);
    for (int i = 0; i <= n; ++i)
        m_records << core::GetField(i, u","_s, numbers);
    // Each record starts with itself as its target, so an unedited window sends "3,4,7" back as
    // "3,4,7" if those pictures exist.
    m_targets = m_records;
}

ListCheck NewLocsModel::update() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i) {
        const QString text = m_targets.at(i).trimmed();
        if (text.isEmpty())
            return Refused(u"No GoesTo location specified for Location "_s + m_records.at(i));
        const auto number = IsDecimal(text) ? ParseWhole(text, 0, 32767) : std::nullopt;
        // The query runs only when there is a number to look up. Two records may share a target,
        // as nothing here compares them.
        const bool exists = number
                            && core::AdventureConnection()
                                       .scalar(u"SELECT count(*) FROM Pictures WHERE locnum = ?"_s, {*number})
                                       .toInt()
                                   > 0;
        if (!exists)
            return Refused(text + u" is an invalid location for this database"_s);
        result << QString::number(*number);
    }
    return ListCheck{true, QString(), result.join(u',')};
}

bool RunLoadGraphic(const QString &listingPath, const QString &numbers, const QString &newLocs,
                    ImportReporter &reporter)
{
    const QString list = numbers.trimmed();
    // Ranges and inner spaces are refused here, so the caller must pass the normalised list:
    // "3,7,8,9" and not "3,7-9".
    static const QRegularExpression numbersOnly(u"^\\d+(,\\d+)*$"_s);
    if (!numbersOnly.match(list).hasMatch()) {
        core::prompts().message(u"Your source record is spaces or not numeric"_s, u"Error"_s, core::PromptButtons::Ok,
                                core::PromptIcon::Critical);
        return false;
    }
    reporter.AddToStatus(u"CLS"_s);
    reporter.AddToStatus(u"Load Status of Graphics Records "_s + list + u" from file "_s + listingPath
                         + u"\r\n\r\n"_s);
    // The targets go to the loader without a check here. When it refuses, the heading above stays
    // in the status and no result line follows.
    if (!LoadUnBrennGraphic(listingPath, list, newLocs, reporter))
        return false;
    reporter.AddToStatusCR(u"UnBrenn"_s u" Source record(s) "_s + list
                           + u" loaded into corresponding Graphics Record(s) "_s);
    return true;
}

} // namespace orvix::import
