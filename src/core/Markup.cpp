#include "Markup.h"

#include "CoreState.h"
#include "Database.h"
#include "LineReader.h"
#include "PromptService.h"
#include "StoredLetters.h"
#include "TableCatalogue.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

const QString BareAmpersand =
    u"Cannot use & by itself. Use the &amp; or 'and' (no quotes) format instead. "_s;
const QString InvalidEntity = u"Invalid value for &<name>; Only &amp;, &gt;, &sp;, and &lt; allowed. "_s;
const QString UnmatchedOpen = u"< without matching >. If not a botched tag, use &lt;"_s;
const QString UnmatchedClose = u"> without matching <. If not a botched tag, use &gt;"_s;
const QString NoTags = u"Tags not allowed in this Description"_s;
const QString TooLong = u"A word (anything delimited by spaces) cannot be longer than 30 characters"_s;

constexpr int MaxWordLength = 30;

// A tag the Codes table does not know: often a closing tag written from
// habit (</INK>), so the message says where the tags are listed.
QString unknownTag(const QString &tag)
{
    return u"Invalid Tag: <"_s + tag
           + u">. The tags, and how a colour ends, are in Help under \"Marked-up texts\"."_s;
}

// Every "&" must open one of the four entities.
QString checkEntities(const QString &word)
{
    qsizetype amp = word.indexOf(u'&');
    while (amp >= 0) {
        const qsizetype semi = word.indexOf(u';', amp + 1);
        if (semi < 0)
            return BareAmpersand;
        const QString name = word.mid(amp + 1, semi - amp - 1);
        if (name != u"lt"_s && name != u"amp"_s && name != u"gt"_s && name != u"sp"_s)
            return InvalidEntity;
        amp = word.indexOf(u'&', semi + 1);
    }
    return QString();
}

// Walks the tags in order; a ">" before its "<" counts as unmatched.
QString checkTags(const QString &word, bool tagsAllowed)
{
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = word.indexOf(u'<', pos);
        const qsizetype gt = word.indexOf(u'>', pos);
        if (lt < 0 && gt < 0)
            return QString();
        if (gt >= 0 && (lt < 0 || gt < lt))
            return UnmatchedClose;
        if (gt < 0)
            return UnmatchedOpen;
        if (!tagsAllowed)
            return NoTags;
        QString message;
        if (!ValidateTag(word.mid(lt + 1, gt - lt - 1).toUpper(), message))
            return message;
        pos = gt + 1;
    }
}

// The entities and tags of a word, its length aside.
QString checkMarkup(const QString &word, bool tagsAllowed)
{
    if (word.contains(u'&')) {
        const QString message = checkEntities(word);
        if (!message.isEmpty())
            return message;
    }
    const bool hasOpen = word.contains(u'<');
    const bool hasClose = word.contains(u'>');
    if (hasOpen && !hasClose)
        return UnmatchedOpen;
    if (hasClose && !hasOpen)
        return UnmatchedClose;
    return hasOpen ? checkTags(word, tagsAllowed) : QString();
}

// The length rule of a word: its characters without its tags and entities.
QString lengthProblem(const QString &word)
{
    if (word.size() <= MaxWordLength)
        return QString();
    if (!word.contains(u'<') && !word.contains(u'>') && !word.contains(u'&'))
        return TooLong;
    QString tags;
    QString bare = StripTags(word, tags);
    static const QRegularExpression entity(u"&(lt|amp|gt|sp);"_s);
    bare.remove(entity);
    return bare.size() > MaxWordLength ? TooLong : QString();
}

QString checkWord(const QString &word, bool tagsAllowed)
{
    // Most words hold neither tags nor entities: only their length counts.
    if (!word.contains(u'<') && !word.contains(u'>') && !word.contains(u'&'))
        return lengthProblem(word);
    if (const QString message = checkMarkup(word, tagsAllowed); !message.isEmpty())
        return message;
    return lengthProblem(word);
}

bool hasRow(int slot, const QString &where, const QVariantList &params)
{
    OpenTable(slot, u"*"_s, where, QString(), params);
    return SlotRecordset(slot).RecordCount() > 0;
}

// The value check of a tag kind; "" when the value fits.
QString checkValue(const QString &kind, qint64 value, const QString &tag)
{
    const QString number = QString::number(value);
    if (kind == u"SE"_s) {
        bool found = false;
        if (coreState().UseCharSets) {
            found = hasRow(33, u"charset = ?"_s, {value});
        } else if (hasRow(31, u"codenum = ?"_s, {value})) {
            found = !SlotRecordset(Slot::Codes).text(u"fontname"_s).trimmed().isEmpty();
        }
        return found ? QString() : u"Invalid Character Set "_s + number;
    }
    if (kind == u"CO"_s)
        return value >= 0 && value <= 15 ? QString() : u"Invalid color "_s + number + u" for tag "_s + tag;
    if (kind == u"FO"_s)
        return hasRow(31, u"codenum = ?"_s, {value}) ? QString()
                                                     : u"Invalid fontsize of "_s + number + u" for tag "_s + tag;
    if (kind == u"CH"_s) {
        return GlyphTagValueFits(value) ? QString() : u"Invalid value of "_s + number + u" for # tag"_s;
    }
    return QString();
}

// The answers of the living TagCheckMemo: tag -> reason ("" when it passes).
QHash<QString, QString> *tagAnswers = nullptr;

bool validateTagNow(const QString &tag, QString &message);

} // namespace

TagCheckMemo::TagCheckMemo() : m_outermost(tagAnswers == nullptr)
{
    if (m_outermost)
        tagAnswers = new QHash<QString, QString>();
}

TagCheckMemo::~TagCheckMemo()
{
    if (m_outermost) {
        delete tagAnswers;
        tagAnswers = nullptr;
    }
}

namespace {

// The first word of `text` whose check gives a reason, parted as the
// editors part them. The words are looked at in place (the corrections
// check every text at every open); only one that may break a rule (longer
// than a word may be when `lengthCounts`, or holding "<", ">" or "&") is
// handed to `check`.
template <typename Check>
std::optional<WordFault> firstFault(const QString &text, bool lengthCounts, Check &&check)
{
    QString flat = NormalizeNewlines(text);
    flat.replace(coreState().strCurChr, u" "_s);
    int number = 1;
    for (qsizetype start = 0;; ++number) {
        const qsizetype blank = flat.indexOf(u' ', start);
        const qsizetype end = blank < 0 ? flat.size() : blank;
        const QStringView word = QStringView(flat).mid(start, end - start);
        const bool plain = (!lengthCounts || word.size() <= MaxWordLength) && !word.contains(u'<')
                           && !word.contains(u'>') && !word.contains(u'&');
        if (!plain) {
            const QString whole = word.toString();
            if (QString reason = check(whole); !reason.isEmpty())
                return WordFault{whole, number, std::move(reason)};
        }
        if (blank < 0)
            return std::nullopt;
        start = blank + 1;
    }
}

} // namespace

std::optional<WordFault> FirstWordFault(const QString &text, bool tagsAllowed)
{
    return firstFault(text, true, [tagsAllowed](const QString &word) { return checkWord(word, tagsAllowed); });
}

std::optional<WordFault> FirstMarkupFault(const QString &text, bool tagsAllowed)
{
    return firstFault(text, false, [tagsAllowed](const QString &word) { return checkMarkup(word, tagsAllowed); });
}

std::optional<WordFault> FirstLongWord(const QString &text)
{
    return firstFault(text, true, [](const QString &word) { return lengthProblem(word); });
}

bool ValidateText(const QString &text, bool tagsAllowed, bool showMessage, const QString &box)
{
    const std::optional<WordFault> fault = FirstWordFault(text, tagsAllowed);
    if (fault && showMessage)
        prompts().message((box.isEmpty() ? QString() : box + u": "_s) + u"Word: "_s + QString::number(fault->number)
                              + u' ' + fault->reason,
                          QString());
    return fault.has_value();
}

QString TextRuleSuspects(const QString &column)
{
    return MarkupSuspects(column) + u" OR "_s + LongWordSuspects(column);
}

QString MarkupSuspects(const QString &column)
{
    return column + u" GLOB '*[<>&]*'"_s;
}

QString LongWordSuspects(const QString &column)
{
    // A word is measured in UTF-16 units, SQL counts characters: a word
    // over 30 units holds at least 16 characters without a blank.
    return column + u" GLOB '*"_s + QString(u"[^ ]"_s).repeated(MaxWordLength / 2 + 1) + u"*'"_s;
}

bool ValidateWord(const QString &word, int wordNumber, bool tagsAllowed, bool showMessage, QString *message)
{
    const QString reason = checkWord(word, tagsAllowed);
    if (message)
        *message = reason;
    if (reason.isEmpty())
        return true;
    if (showMessage)
        prompts().message(u"Word: "_s + QString::number(wordNumber) + u' ' + reason, QString());
    return false;
}

QString MarkupProblem(const QString &word, bool tagsAllowed)
{
    return checkMarkup(word, tagsAllowed);
}

bool ValidateTag(const QString &tag, QString &message)
{
    if (!tagAnswers)
        return validateTagNow(tag, message);
    const auto known = tagAnswers->constFind(tag);
    if (known != tagAnswers->constEnd()) {
        message = *known;
        return message.isEmpty();
    }
    const bool passed = validateTagNow(tag, message);
    tagAnswers->insert(tag, passed ? QString() : message);
    return passed;
}

namespace {

bool validateTagNow(const QString &tag, QString &message)
{
    message.clear();
    const QString lower = tag.toLower();
    const qsizetype eq = lower.indexOf(u'=');
    const QString name = eq < 0 ? lower : lower.left(eq);
    // Codes rows that are no tags have an empty name; "<>" names none of them.
    if (name.trimmed().isEmpty()) {
        message = unknownTag(tag);
        return false;
    }
    OpenTable(Slot::Codes, u"orvixtag, orvixtagparam, orvixtagval"_s, u"orvixtag = ?"_s, QString(), {name});
    Recordset &codes = SlotRecordset(Slot::Codes);
    if (codes.RecordCount() == 0) {
        message = unknownTag(tag);
        return false;
    }
    const int param = codes.intValue(u"orvixtagparam"_s);
    const QString kind = codes.text(u"orvixtagval"_s);
    if (param == 0)
        return true;
    if (eq < 0) {
        if (param == 2)
            return true;
        message = tag + u" MUST have an = sign"_s;
        return false;
    }
    const qsizetype second = lower.indexOf(u'=', eq + 1);
    const QString valueText = lower.mid(eq + 1, second < 0 ? -1 : second - eq - 1).trimmed();
    bool ok = false;
    const double number = valueText.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        message = u"Value is not numeric for "_s + tag;
        return false;
    }
    // Rounded as the old program rounded (halves to even); any size is
    // accepted here and a value too large simply fails its kind's check.
    const double rounded = std::nearbyint(number);
    const qint64 value = std::fabs(rounded) < 1e15 ? qint64(rounded) : (rounded < 0 ? -1 : qint64(1e15));
    message = checkValue(kind, value, tag);
    return message.isEmpty();
}

} // namespace

QString StripTags(const QString &word, QString &tags)
{
    QString rest = word;
    tags.clear();
    qsizetype lt = rest.indexOf(u'<');
    while (lt >= 0) {
        const qsizetype gt = rest.indexOf(u'>', lt + 1);
        const qsizetype end = gt < 0 ? rest.size() : gt + 1;
        tags += rest.mid(lt, end - lt);
        rest.remove(lt, end - lt);
        lt = rest.indexOf(u'<');
    }
    return rest;
}

QString StripTags(const QString &word)
{
    QString tags;
    return StripTags(word, tags);
}

namespace {

struct EscapeTable
{
    int slot;
    QStringList fields;
};

struct EscapeCounts
{
    qint64 ampersands = 0;
    qint64 lessThan = 0;
    qint64 greaterThan = 0;
};

QString likeCondition(const QStringList &fields)
{
    QStringList parts;
    for (const QString &f : fields)
        parts.append(f + u" like '%&%' or "_s + f + u" like '%<%' or "_s + f + u" like '%>%'"_s);
    return parts.join(u" or "_s);
}

void escapeTable(const EscapeTable &table, EscapeCounts &counts)
{
    OpenTable(table.slot, u"*"_s, likeCondition(table.fields));
    Recordset &rs = SlotRecordset(table.slot);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        for (const QString &field : table.fields) {
            QString text = rs.value(field).isNull() ? QString() : rs.text(field);
            const qint64 ampersands = text.count(u'&'), lessThan = text.count(u'<'), greaterThan = text.count(u'>');
            counts.ampersands += ampersands;
            counts.lessThan += lessThan;
            counts.greaterThan += greaterThan;
            // Only the three characters change: a field without them, and
            // every other character, is left as stored.
            if (ampersands + lessThan + greaterThan == 0)
                continue;
            // "&" first, so the new entities are not escaped again.
            text.replace(u"&"_s, u"&amp;"_s);
            text.replace(u"<"_s, u"&lt;"_s);
            text.replace(u">"_s, u"&gt;"_s);
            // A text the escapes make longer than its column is kept whole;
            // the open names it for the author to shorten.
            rs.setCarriedValue(field, text);
        }
        rs.update();
    }
}

} // namespace

void EscapeMarkupChars()
{
    static const EscapeTable tables[] = {
        {1, {u"locdesc"_s, u"locshortdesc"_s}},
        {2, {u"msgmsg"_s}},
        {4, {u"objdesc"_s}},
        {5, {u"advcontactinfo"_s, u"advdesc"_s, u"author"_s}},
        {7, {u"smsgmsg"_s}},
    };
    EscapeCounts counts;
    Connection::Transaction transaction(AdventureConnection());
    for (const EscapeTable &table : tables) {
        escapeTable(table, counts);
        if (table.slot == Slot::Adventure)
            OpenTable(Slot::Adventure, u"def"_s);
    }
    transaction.commit();
    if (coreState().DeveloperMode) {
        prompts().message(u"& replaced: "_s + QString::number(counts.ampersands) + u"\r\n< replaced: "_s
                              + QString::number(counts.lessThan) + u"\r\n> replaced: "_s
                              + QString::number(counts.greaterThan),
                          QString());
    }
}

QString DecodeEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    static const std::pair<QStringView, QChar> entities[] = {
        {u"&amp;", u'&'}, {u"&gt;", u'>'}, {u"&lt;", u'<'}, {u"&sp;", u' '}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool decoded = false;
        if (text.at(i) == u'&') {
            for (const auto &[entity, ch] : entities) {
                if (QStringView(text).mid(i, entity.size()) == entity) {
                    out += ch;
                    i += entity.size() - 1;
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            out += text.at(i);
    }
    return out;
}

QString PlainShownText(const QString &text, bool lineBreaks)
{
    QString out = text;
    if (lineBreaks)
        out.replace(QChar(StoredNewlineMark), u'\n');
    // The tag first: "&lt;#=140>" is what the author wrote, not the letter.
    out.replace(LetterOeTag(), QString(QChar(StoredNewlineMark)));
    return DecodeEntities(out);
}

} // namespace orvix::core
