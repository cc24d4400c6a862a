// Default rows of the content tables Locations, Messages, Sounds and Objects.

#include "BuildSteps.h"

#include "adventure/SystemNumbers.h"
#include "adventure/TypeRanges.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::dbcreate {

namespace {

// A line "/n" (n a number) starts the next row of a section that holds
// several; any other line is text.
bool isRowHeader(const QString &line)
{
    if (!line.startsWith(u'/') || line.size() < 2)
        return false;
    bool number = false;
    line.mid(1).trimmed().toInt(&number);
    return number;
}

} // namespace

// The section holds one location or more: a "/n" line, the field line and
// the text lines, up to the next "/n" line or the end of the section.
void LoadLocations(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"LOCATIONS"_s);
    QString line = reader.readRowLine(u"the location's \"/\" line"_s);
    RowWriter writer(context.connection, u"Locations"_s);
    for (bool more = true; more;) {
        const int number = reader.headerNumber(line);
        // A new adventure holds no location an object's place would be taken for.
        if (adventure::IsPlaceCode(number))
            reader.fail(u"Location "_s + QString::number(number) + u" cannot be made: "_s
                        + adventure::PlaceNumbersReason() + u"."_s);
        RowValues values{{u"locnum"_s, number}};
        values.append(FieldsOfLine(reader.readRowLine(u"the location's field line"_s),
                                   {u"numexits", u"exits", u"numericexits", u"picloc", u"pickey", u"locshortdesc"}));
        // Text lines are joined by blanks; an empty line is a line break, kept as
        // the stored newline mark like every other stored break.
        QString text;
        for (line = reader.readLine(); !DefinitionsReader::isEnd(line) && !isRowHeader(line); line = reader.readLine())
            text += line.isEmpty() ? context.newlineMark : line + u' ';
        more = !DefinitionsReader::isEnd(line);
        if (text.isEmpty())
            reader.fail(u"Location "_s + QString::number(number) + u" has no text line."_s);
        // Only the blank after the last text line goes; a closing line break stays.
        if (text.endsWith(u' '))
            text.chop(1);
        values.append({u"locdesc"_s, text});
        values.append({u"picgraphic"_s, 1});
        values.append({u"oldpicloc"_s, u" "_s});
        AddRow(reader, writer, values);
    }
}

// The section holds one message or more, each a "/n" line and its text line.
void LoadMessages(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"MESSAGES"_s);
    RowWriter writer(context.connection, u"Messages"_s);
    QString line = reader.readRowLine(u"the message's \"/\" line"_s);
    do {
        const int number = reader.headerNumber(line);
        const QString text = reader.readRowLine(u"the message's text"_s);
        AddRow(reader, writer, {{u"msgnum"_s, number}, {u"msgmsg"_s, text}});
        line = reader.readLine();
    } while (isRowHeader(line));
}

double SoundFrequency(int note)
{
    static constexpr int kBase[12] = {262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494};
    const int octave = (note - 60 + 120) / 12 - 10; // floor division for notes below 60
    return kBase[((note % 12) + 12) % 12] * std::ldexp(1.0, octave);
}

void AddSounds(BuildContext &context)
{
    RowWriter writer(context.connection, u"Sounds"_s);
    for (int note = 0; note < 120; ++note)
        AddRow(context.reader, writer, {{u"sndnum"_s, note}, {u"sndfreq"_s, SoundFrequency(note)}});
}

// The section holds one object or more, each a "/n" line and its field line.
void LoadObjects(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"OBJECT"_s);
    RowWriter writer(context.connection, u"Objects"_s);
    QString line = reader.readRowLine(u"the object's \"/\" line"_s);
    do {
        RowValues values{{u"objnum"_s, reader.headerNumber(line)}};
        values.append(FieldsOfLine(reader.readRowLine(u"the object's field line"_s),
                                   {u"objdesc", u"objnoun", u"objnumnoun", u"objadject", u"objnumadject",
                                    u"objlocdesc", u"objloc", u"objweight", u"objattrn", u"objattr"}));
        AddRow(reader, writer, values);
        line = reader.readLine();
    } while (isRowHeader(line));
}

} // namespace orvix::dbcreate
