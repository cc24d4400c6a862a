// Default rows of the content tables Locations, Messages, Sounds and Objects.

#include "BuildSteps.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::dbcreate {

void LoadLocations(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"LOCATIONS"_s);
    const int number = reader.headerNumber(reader.readRowLine(u"the location's \"/\" line"_s));
    RowValues values{{u"locnum"_s, number}};
    values.append(FieldsOfLine(reader.readRowLine(u"the location's field line"_s),
                               {u"numexits", u"exits", u"numericexits", u"picloc", u"pickey", u"locshortdesc"}));
    // Text lines are joined by blanks; an empty line is a line break, kept as
    // the stored newline mark like every other stored break.
    QString text;
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine())
        text += line.isEmpty() ? context.newlineMark : line + u' ';
    if (text.isEmpty())
        reader.fail(u"The location has no text line."_s);
    // Only the blank after the last text line goes; a closing line break stays.
    if (text.endsWith(u' '))
        text.chop(1);
    values.append({u"locdesc"_s, text});
    values.append({u"picgraphic"_s, 1});
    values.append({u"oldpicloc"_s, u" "_s});
    RowWriter writer(context.connection, u"Locations"_s);
    AddRow(reader, writer, values);
}

void LoadMessages(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"MESSAGES"_s);
    const int number = reader.headerNumber(reader.readRowLine(u"the message's \"/\" line"_s));
    const QString text = reader.readRowLine(u"the message's text"_s);
    RowWriter writer(context.connection, u"Messages"_s);
    AddRow(reader, writer, {{u"msgnum"_s, number}, {u"msgmsg"_s, text}});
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

void LoadObjects(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"OBJECT"_s);
    const int number = reader.headerNumber(reader.readRowLine(u"the object's \"/\" line"_s));
    RowValues values{{u"objnum"_s, number}};
    values.append(FieldsOfLine(reader.readRowLine(u"the object's field line"_s),
                               {u"objdesc", u"objnoun", u"objnumnoun", u"objadject", u"objnumadject",
                                u"objlocdesc", u"objloc", u"objweight", u"objattrn", u"objattr"}));
    RowWriter writer(context.connection, u"Objects"_s);
    AddRow(reader, writer, values);
}

} // namespace orvix::dbcreate
