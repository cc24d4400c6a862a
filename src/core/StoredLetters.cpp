#include "StoredLetters.h"

#include "CoreState.h"
#include "Error.h"
#include "LineReader.h"
#include "TableCatalogue.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

bool Is(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The tables of the adventure whose values an author types or a reader
// takes from a file; the program's own tables (the catalogue, the
// dictionary, its commands and templates) never hold the letter.
bool IsAdventureTable(QStringView table)
{
    for (const int slot : {Slot::Locations, Slot::Messages, Slot::Sounds, Slot::Objects, Slot::Adventure,
                           Slot::ProcessTables, Slot::SystemMessages, Slot::Vocabulary, Slot::Flags, Slot::ProcDesc,
                           Slot::Characters, Slot::Pictures})
        if (Is(table, QString::fromUtf16(SlotCatalogue(slot).table)))
            return true;
    return false;
}

QChar Mark()
{
    return QChar(StoredNewlineMark);
}

} // namespace

QString LetterOeTag()
{
    return u"<#=140>"_s;
}

bool TakesTags(QStringView table, QStringView column)
{
    static const struct
    {
        QStringView table, column;
    } texts[] = {
        {u"Locations", u"locdesc"},        {u"Locations", u"locshortdesc"}, {u"Messages", u"msgmsg"},
        {u"Objects", u"objdesc"},          {u"SystemMessages", u"smsgmsg"}, {u"Adventure", u"advdesc"},
        {u"Adventure", u"advcontactinfo"}, {u"Adventure", u"author"},
    };
    for (const auto &t : texts)
        if (Is(table, t.table) && Is(column, t.column))
            return true;
    return false;
}

bool TakesLineBreaks(QStringView table, QStringView column)
{
    // A location's short description is stored as typed, its line ends
    // CR LF: the character there can only be the letter.
    if (Is(table, u"Locations") && Is(column, u"locshortdesc"))
        return false;
    for (const int slot : StoredTextSlots()) {
        const SlotInfo &info = SlotCatalogue(slot);
        if (!Is(table, QString::fromUtf16(info.table)))
            continue;
        for (const char16_t *text : info.textColumns)
            if (text && Is(column, QString::fromUtf16(text)))
                return true;
    }
    return false;
}

bool KeepsTypedLineEnds(QStringView table, QStringView column)
{
    return TakesTags(table, column) && !TakesLineBreaks(table, column);
}

QString LetterOeRefusal(const QString &what)
{
    return u"The letter \u0152 cannot be kept in "_s + what
           + u": its character is the program's line-break mark. Messages and the descriptions of locations and "_s
             u"objects hold it."_s;
}

QString LetterOeProblem(QStringView table, QStringView column, QStringView typed)
{
    if (!typed.contains(Mark()) || TakesTags(table, column))
        return QString();
    return LetterOeRefusal(u"this field"_s);
}

namespace {

// Each letter Œ of `text`, entering `column` of `table`, its tag where the
// column takes tags; a refusal where it takes none.
QString LettersAsEntered(QStringView table, QStringView column, const QString &text)
{
    if (!text.contains(Mark()))
        return text;
    if (!TakesTags(table, column))
        throw OrvixError(LetterOeRefusal(TakesLineBreaks(table, column) ? u"this description"_s
                                                                        : u"the field "_s + column.toString()));
    return QString(text).replace(Mark(), LetterOeTag());
}

} // namespace

QString TypedTextAsStored(QStringView table, QStringView column, const QString &typed)
{
    const QString out = LettersAsEntered(table, column, typed);
    if (TakesLineBreaks(table, column))
        return NormalizeNewlines(out);
    // One form of line end, the one the export file's reader gives back:
    // a box hands on LF, a file or an older store CR LF or CR.
    if (KeepsTypedLineEnds(table, column) && (out.contains(u'\n') || out.contains(u'\r')))
        return QString(out).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u"\n"_s, u"\r\n"_s);
    return out;
}

QVariant WithStoredLetterRule(QStringView table, QStringView column, const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (!text.contains(Mark()) || TakesLineBreaks(table, column) || !IsAdventureTable(table))
        return value;
    return LettersAsEntered(table, column, text);
}

} // namespace orvix::core
