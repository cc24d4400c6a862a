#include "ImportChecks.h"

#include "ImportReporter.h"
#include "NumericForms.h"

#include "adventure/CondActLookup.h"
#include "adventure/StoredText.h"
#include "adventure/SystemNumbers.h"
#include "adventure/TypeRanges.h"
#include "core/Article.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/LineReader.h"
#include "core/Routines.h"
#include "dbcreate/ImportAdditions.h"
#include "picture/Drawstring.h"
#include "picture/PictureData.h"
#include "verify/ImportGate.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// The highest number of a location, object, message or weight: what the
// player's stores hold.
constexpr int kHighestRow = 32767;

// The picture editor's check of each command and value, with what a
// drawstring names elsewhere (glyphs, character sets, pictures) taken as
// there: an extract cannot carry every set, and the verifier names those.
class ValuesOnly : public picture::PictureData
{
public:
    std::optional<picture::CommandRow> command(const QString &name) override { return m_data.command(name); }
    std::optional<QString> glyph(int, int) override { return u"0 0 0 0 0 0 0 0"_s; }
    std::optional<QString> firstGlyph(int) override { return u"0 0 0 0 0 0 0 0"_s; }
    bool characterExists(int) override { return true; }
    bool characterSetExists(int) override { return true; }
    std::optional<picture::PictureRow> picture(int locnum) override
    {
        picture::PictureRow row;
        row.locnum = locnum;
        return row;
    }
    picture::AdventureColours adventureColours() override { return {}; }
    void beginDrawing() override { m_data.beginDrawing(); }

private:
    picture::DatabasePictureData m_data;
};

// An optional "-" and one to ten digits.
bool IsWholeNumber(QStringView text)
{
    const QStringView digits = text.startsWith(u'-') ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > 10)
        return false;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString StoredRowsRefusal(const verify::SourceLines &lines, ImportReporter &reporter)
{
    const auto refusal = verify::RefuseStoredRows(core::AdventureConnection(), lines,
                                                  [&reporter](const QString &text) { reporter.addToStatusCR(text); });
    return refusal ? refusal->message : QString();
}

// A file written or edited by hand may leave system messages out: the
// engine plays them only when their numbers run without gaps, so each left
// out below the highest gets the text of a new adventure of the stored
// adventure's type (each named in the status), or the refusal naming them.
QString FillSystemMessageGaps(ImportReporter &reporter, const QString &fileKind)
{
    auto &state = core::coreState();
    const QString type = core::AdventureConnection().scalar(u"SELECT adventype FROM Adventure LIMIT 1"_s).toString();
    const QString savedType = state.AdventureType;
    if (!type.isEmpty()) {
        state.AdventureType = type;
        state.AdventureTypeLower = type.toLower();
    }
    const dbcreate::SystemMessageAdditions added =
        dbcreate::CompleteImportedSystemMessages(dbcreate::SystemMessageCompletion::GapsOnly);
    const QString refusal = dbcreate::SystemMessageRefusal(added, fileKind);
    const QStringList notes = dbcreate::SystemMessageAdditionNotes(added, fileKind);
    state.AdventureType = savedType;
    state.AdventureTypeLower = savedType.toLower();
    if (!refusal.isEmpty())
        return refusal;
    for (const QString &note : notes)
        reporter.addToStatusCR(note);
    return {};
}

QString DrawstringProblem(const QString &drawstring, bool subroutine)
{
    ValuesOnly data;
    const picture::DrawstringCheck check = picture::CheckDrawstring(drawstring, data, subroutine);
    return check.ok ? QString() : check.message;
}

QString PicturesDrawingProblem(const QHash<qint64, int> &lines, const core::TextLineStream &file)
{
    QList<qint64> pictures = lines.keys();
    std::sort(pictures.begin(), pictures.end());
    auto &db = core::AdventureConnection();
    for (const qint64 n : std::as_const(pictures)) {
        const auto rows = db.query(u"SELECT DrawString, LocType FROM Pictures WHERE LocNum = ?"_s, {n}).rows;
        if (rows.empty())
            continue;
        const QString problem =
            DrawstringProblem(rows.front().at(0).toString(), rows.front().at(1).toString() == u"Subroutine"_s);
        if (!problem.isEmpty())
            return u"Line "_s + QString::number(lines.value(n)) + u": "_s
                   + verify::QuotingLine(u"the drawing of picture "_s + QString::number(n) + u" is refused: "_s
                                             + problem,
                                         file.lineAt(lines.value(n)));
    }
    return QString();
}

std::optional<NumberGap> FirstNumberGap(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    int before = -1;
    for (const int n : std::as_const(numbers)) {
        if (n > before + 1)
            return NumberGap{before, n};
        before = n;
    }
    return std::nullopt;
}

QString NumberGapProblem(const QString &kind, const NumberGap &gap)
{
    const int first = gap.before + 1, last = gap.after - 1;
    const QString missing = first == last ? kind + u" "_s + QString::number(first) + u" is"_s
                                          : kind + u"s "_s + QString::number(first) + u" to "_s
                                                + QString::number(last) + u" are"_s;
    const QString follows = gap.before < 0 ? u"comes first"_s
                                           : u"follows "_s + kind + u" "_s + QString::number(gap.before);
    return kind + u" "_s + QString::number(gap.after) + u" "_s + follows + u": "_s + missing
           + u" missing, and the engine plays only numbers that run from 0 without a gap"_s;
}

QHash<QString, CondActParameters> ReadCondActParameters()
{
    QHash<QString, CondActParameters> out;
    for (const auto &r :
         core::AdventureConnection()
             .query(u"SELECT CaName, CaNumParam, CaParam1, CaParam2, CaMaxVal1, CaMaxVal2 FROM CondActs"_s)
             .rows)
        out.insert(r[0].toString().toUpper(),
                   CondActParameters{r[1].toInt(), {r[2].toInt(), r[3].toInt()}, {r[4].toInt(), r[5].toInt()}});
    return out;
}

QString CondActRangeProblem(const QString &condacts, const QHash<QString, CondActParameters> &known,
                            const QString &adventureType)
{
    using namespace adventure::detail;
    const QStringList tokens = condacts.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size();) {
        const QString name = tokens.at(i).toUpper();
        const CondActParameters range = known.value(name);
        for (int k = 0; k < range.count && k < 2 && i + 1 + k < tokens.size(); ++k) {
            const QString &token = tokens.at(i + 1 + k);
            // Digits only, as the engine writes a number: "+5" is none.
            bool ok = IsWholeNumber(token);
            const int v = ok ? token.toInt(&ok) : 0;
            if (!ok) {
                // Only a word parameter, or a location named by its word,
                // may be other than a number: the engine would run the rest
                // as a number it never was.
                static const QStringList places{u"NOTCR"_s, u"WORN"_s, u"CARRIED"_s, u"HERE"_s};
                static const QList<int> numbered{LocationKind, MessageKind, ObjectKind, ProcessKind,
                                                 SystemMessageKind, FlagKind, ValueKind};
                if (!numbered.contains(range.kind[k])
                    || (range.kind[k] == LocationKind && places.contains(token.toUpper())))
                    continue;
                return u"Condact ("_s + name + u") has "_s + token + u" where its parameter "_s
                       + QString::number(k + 1) + u" must be a number"_s;
            }
            if (range.kind[k] == FlagKind) {
                // The flags the adventure type holds, as its editors take them.
                if (!adventure::FlagInRange(adventureType, v))
                    return u"Condact ("_s + name + u") has "_s + token + u", outside the flags "_s
                           + adventure::FlagRangeText(adventureType) + u" that "_s + core::WithArticle(adventureType)
                           + u" adventure has"_s;
                continue;
            }
            int high = -1;
            switch (range.kind[k]) {
            case ValueKind: high = range.limit[k] > 0 ? range.limit[k] : -1; break;
            case LocationKind: high = v >= 252 && v <= 255 ? 255 : kHighestRow; break;
            case ObjectKind: case MessageKind: case SystemMessageKind: high = kHighestRow; break;
            case ProcessKind: high = adventure::HighestProcessTable; break;
            default: break;
            }
            if (v < 0 || (high >= 0 && v > high))
                return u"Condact ("_s + name + u") has "_s + token + u", outside 0 to "_s
                       + QString::number(std::max(high, 0)) + u" that it takes"_s;
        }
        i += range.count + 1;
    }
    return QString();
}

namespace {

struct FieldRange
{
    int table;
    const char16_t *field;
    int low, high;
};

// What the engine and the editors let each numbered field hold.
const FieldRange kFieldRanges[] = {
    {8, u"vocnum", 0, 255},       {8, u"voctypen", 0, 7},        {1, u"locnum", 0, kHighestRow},
    {2, u"msgnum", 0, kHighestRow}, {7, u"smsgnum", 0, kHighestRow}, {4, u"objnum", 0, kHighestRow},
    {4, u"objnumnoun", 0, 255},   {4, u"objnumadject", 0, 255},  {4, u"objloc", 0, kHighestRow},
    {4, u"objweight", adventure::LightestWeight, adventure::HeaviestWeight},
    {4, u"objattrn", 0, 3},       {6, u"estype", 0, adventure::HighestProcessTable},
    {6, u"w1num", 0, 255},        {6, u"w2num", 0, 255},         {15, u"pmsgnum", 0, adventure::HighestProcessTable},
    {9, u"flgnum", 0, kHighestRow}, {9, u"flgmod", 0, adventure::HighestFlagMod},
    {33, u"charset", 0, adventure::HighestCharacterSet}, {33, u"charnum", 0, 255},      {34, u"locnum", 0, kHighestRow},
    {34, u"locink", adventure::LowestPictureColour, adventure::HighestPictureColour},
    {34, u"locpaper", adventure::LowestPictureColour, adventure::HighestPictureColour},
    {34, u"roompicnum", -1, kHighestRow}, // the location whose room picture it is, -1 for none
};

QString GlyphProblem(const QString &value)
{
    const QStringList bytes = value.split(u' ', Qt::SkipEmptyParts);
    if (bytes.size() != 8)
        return u"a glyph holds eight bytes, not "_s + QString::number(bytes.size());
    for (const QString &b : bytes)
        if (!IsWholeNumber(b) || b.toInt() < 0 || b.toInt() > 255)
            return u"\""_s + core::QuotedStart(b) + u"\" is no byte (0 to 255) of a glyph"_s;
    return QString();
}

} // namespace

QString ExportValueProblem(int table, const QString &field, const QString &value, const core::ColumnType &type)
{
    const QString v = value.trimmed();
    // Every picture has a type, the one the picture editor writes.
    if (table == 34 && field.compare(u"loctype"_s, Qt::CaseInsensitive) == 0 && !adventure::IsPictureType(value))
        return u"\""_s + core::QuotedStart(value) + u"\" is no picture type: a picture is a "_s
               + adventure::PictureTypesText();
    const QString quoted = u"\""_s + core::QuotedStart(v) + u"\""_s;
    // A field with a range or a list has a value: an empty one is none of them.
    if (table == 33 && field.compare(u"charvals"_s, Qt::CaseInsensitive) == 0)
        return GlyphProblem(v);
    if (table == 33 && field.compare(u"charsetname"_s, Qt::CaseInsensitive) == 0 && v.isEmpty())
        return u"no name, where every character set has one"_s;
    // What the flag editor shows of a flag: a value it has no entry for is
    // none of the flag's, and no export of the adventure could be trusted with it.
    if (table == 9)
        if (const QString problem = adventure::FlagDocumentationProblem(field, value); !problem.isEmpty())
            return problem;
    static const QRegularExpression setNumber(u"^SET [0-9]{4}$"_s);
    if (table == 33 && field.compare(u"charsetnum"_s, Qt::CaseInsensitive) == 0 && !setNumber.match(v).hasMatch())
        return quoted + u" is no character set's number text, \"SET \" and the set's number in four digits"_s;
    if (v.isEmpty()) {
        // The settings' switches of old files may hold none (read as set); every other switch holds one.
        if (type.type == core::AdoType::Boolean && table != 5)
            return quoted + u" is neither True nor False"_s;
        for (const FieldRange &r : kFieldRanges)
            if (r.table == table && field.compare(QStringView(r.field), Qt::CaseInsensitive) == 0)
                return quoted + u" is not a whole number from "_s + QString::number(r.low) + u" to "_s
                       + QString::number(r.high);
        return QString();
    }
    switch (type.type) {
    case core::AdoType::SmallInt:
    case core::AdoType::Integer:
    case core::AdoType::UnsignedTinyInt:
        if (!IsWholeNumber(v))
            return quoted + u" is not a whole number"_s;
        break;
    case core::AdoType::Boolean:
        if (v.compare(u"True"_s, Qt::CaseInsensitive) != 0 && v.compare(u"False"_s, Qt::CaseInsensitive) != 0
            && !IsWholeNumber(v))
            return quoted + u" is neither True nor False"_s;
        break;
    case core::AdoType::Double: {
        bool ok = false;
        v.toDouble(&ok);
        if (!ok)
            return quoted + u" is not a number"_s;
        break;
    }
    default:
        break;
    }
    for (const FieldRange &r : kFieldRanges) {
        if (r.table != table || field.compare(QStringView(r.field), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok || !IsWholeNumber(v) || n < r.low || n > r.high)
            return quoted + u" is not a whole number from "_s + QString::number(r.low) + u" to "_s
                   + QString::number(r.high);
    }
    return QString();
}

QString ExportSettingProblem(const QString &field, const QString &value)
{
    // What the player keeps of each: the most objects and weight carried
    // go into flags (0 to 255), the start location indexes a location.
    struct Range
    {
        const char16_t *field;
        int low, high;
    };
    static const Range ranges[] = {{u"maxobj", 0, 255}, {u"maxweight", 0, 255}, {u"startloc", 0, 32767}};
    // Every setting with a range or a list holds a value: the writer writes
    // the adventure's, and the game cannot be played or shown without it.
    static const char16_t *const bounded[] = {u"advnum",     u"adventype",   u"maxobj",     u"maxweight",
                                              u"startloc",   u"defprintwidth", u"textcolor", u"BackColor",
                                              u"Font",       u"FontSize",    u"defsndchan", u"defsnddev",
                                              u"defsndvoice", u"defsndvol",  u"defsndbal",  u"defsndbass"};
    if (value.trimmed().isEmpty()) {
        for (const char16_t *name : bounded)
            if (field.compare(QStringView(name), Qt::CaseInsensitive) == 0)
                return u"the setting "_s + field + u" holds no value, where every adventure has one"_s;
        return QString();
    }
    for (const Range &r : ranges) {
        if (field.compare(QStringView(r.field), Qt::CaseInsensitive) != 0)
            continue;
        const auto n = WholeNumber(value);
        if (!n || *n < r.low || *n > r.high)
            return u"the setting "_s + field + u" \""_s + Quoted(value) + u"\" is not a whole number from "_s
                   + QString::number(r.low) + u" to "_s + QString::number(r.high);
    }
    if (field.compare(u"adventype"_s, Qt::CaseInsensitive) == 0
        && !QStringList{u"Brenn"_s, u"ORV"_s, u"Orvix"_s}.contains(value.trimmed(), Qt::CaseInsensitive))
        return u"the adventure type \""_s + Quoted(value) + u"\" is none of Brenn, ORV and Orvix"_s;
    return QString();
}

} // namespace orvix::formats
