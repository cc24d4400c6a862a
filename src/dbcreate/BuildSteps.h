#pragma once

// The row steps of the builder, one per table; each runs right after its
// table has been created, with the reader standing after the layout section.

#include "TableLayout.h"
#include "RowWriter.h"

#include "core/Connection.h"

#include <initializer_list>

namespace orvix::dbcreate {

struct BuildContext
{
    DefinitionsReader &reader;
    core::Connection &connection;
    bool importMode = false;
    QString typePrefix;   // the adventure type in capitals: names the type sections
    QString prefix;       // SectionPrefix in capitals: names the other sections
    QString newlineMark;  // the stored newline mark as it was when the build began
    QString targetPath;   // the file being created, as the caller named it
    DefinitionsInfo info;

    // Reads on to the row section "::" + type + word.
    void findTypeSection(const QString &word) { reader.findSection(DefinitionsReader::header(typePrefix, word)); }
    // Reads on to the row section "::" + prefix + word.
    void findPrefixSection(const QString &word) { reader.findSection(DefinitionsReader::header(prefix, word)); }
};

// Adds one row; a value that does not fit its column is reported at the line just read.
inline void AddRow(DefinitionsReader &reader, RowWriter &writer, const RowValues &values)
{
    try {
        writer.add(values);
    } catch (const DefinitionsError &) {
        throw;
    } catch (const core::OrvixError &e) {
        reader.fail(e.message());
    }
}

// A line split at DefDelimiter once; at(i) is what DefinitionsReader::field(i, line)
// gives (the delimiter itself past the last field), without walking the line
// again for every field.
class LineFields
{
public:
    explicit LineFields(const QString &line);
    QString at(int index) const;

private:
    QString m_line;
    QString m_separator;
    QStringList m_fields;
};

// The fields of a line, named by the table's columns in field order (0, 1, ...).
inline RowValues FieldsOfLine(const QString &line, std::initializer_list<const char16_t *> columns)
{
    const LineFields fields(line);
    RowValues values;
    values.reserve(qsizetype(columns.size()));
    int index = 0;
    for (const char16_t *column : columns)
        values.append({QString::fromUtf16(column), fields.at(index++)});
    return values;
}

// Tables 1-4.
void LoadLocations(BuildContext &context);
void LoadMessages(BuildContext &context);
void AddSounds(BuildContext &context);
void LoadObjects(BuildContext &context);
// Tables 5-9.
void LoadAdventure(BuildContext &context);
void LoadProcessTables(BuildContext &context);
void LoadSystemMessages(BuildContext &context);
void LoadVocabulary(BuildContext &context);
void LoadFlags(BuildContext &context);
// The catalogue.
void LoadCatalogue(BuildContext &context);
// The system tables.
void LoadCondActs(BuildContext &context);
void SkipPackage(BuildContext &context);
void LoadProcDesc(BuildContext &context);
void LoadHeader(BuildContext &context);
void AddSystemRow(BuildContext &context);
void LoadCodes(BuildContext &context);
void LoadCommands(BuildContext &context);
void LoadCharacters(BuildContext &context);
void AddPictures(BuildContext &context);
void AddTemplates(BuildContext &context);

// Helpers the steps share.
// 120 semitones over ten octaves: note 60 is 262 Hz, note 69 440 Hz.
double SoundFrequency(int note);
// The glyph rows "00 3C ..." (hexadecimal) of a Characters line as "0 60 ...".
QString GlyphRowsToDecimal(DefinitionsReader &reader, const QString &line);

} // namespace orvix::dbcreate
