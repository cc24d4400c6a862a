#pragma once

#include <QString>

#include <vector>

namespace orvix::printing {

class ReportTarget;

// A template: commands that build a row of glyph codes and print it as rows
// of glyph cells. A command is two words (w, v): w sorting before "0" as text
// sets the repeat count to v and empties the row; w equal to "0" prints the
// row count times; w after "0" appends w copies of the code v (a number) or
// of v's first character.
class TemplateCommands
{
public:
    explicit TemplateCommands(ReportTarget &printer) : m_printer(printer) {}
    // Raises core::OrvixError, naming the command, when it breaks the format
    // (a count or length that is no whole number, a code outside 0-255).
    void execute(const QString &w, const QString &v);
    const std::vector<int> &row() const { return m_row; }
    int count() const { return m_count; }

private:
    ReportTarget &m_printer;
    int m_count = 0;
    std::vector<int> m_row;
};

// Prints the codes as one row of glyph cells and starts a new row.
void PrintGlyphText(ReportTarget &printer, const std::vector<int> &codes);

// The start of every template print: ink 0, paper 15, font size code 10,
// the printer's font at 10 points, three empty lines.
void StartTemplatePrint(ReportTarget &printer);

// Prints the template `name` on the printer as one document: from table
// Templates when the data dictionary has it, else from the file name + ".tpl"
// in the adventure's folder. A name without a row shows "<name> is not
// available" and prints nothing (false); a missing file raises
// core::OrvixError before anything is printed. Both are found before the
// document begins, so a refused print writes no file. A command that
// breaks the format raises core::OrvixError and discards the document.
bool PrintTemplate(ReportTarget &printer, const QString &name);
bool PrintTemplateFile(ReportTarget &printer, const QString &name);
bool PrintTemplateRecord(ReportTarget &printer, const QString &name);

} // namespace orvix::printing
