/*
 * Prints templates, which are lists of two-word commands that build rows of glyph codes. The
 * commands come from a database record when the data dictionary lists the templates table,
 * otherwise from a .tpl file. Either source is found first; then a document is begun, the colours
 * and font are set, and each word pair goes to one command interpreter that holds the current row
 * and repeat count. A bad command throws, and the document is then discarded rather than ended.
 */
#include "TemplatePrinter.h"

#include "CharacterListings.h"
#include "ReportTarget.h"

#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/PromptService.h"
#include "core/Routines.h"
#include "text/TextOutput.h"

#include <QDir>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int TemplateFontSize = 10;
constexpr int TemplateSizeCode = 10;
// Highest glyph code a command may put in a row.
constexpr int LastImage = 165;

// Blanks around the number are allowed; text such as "inf" or "nan" parses as a double but counts
// as no number.
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

[[noreturn]] void refuse(const QString &w, const QString &v, const QString &why)
{
    throw core::OrvixError(u"Template command \""_s + w + u' ' + v + u"\": "_s + why);
}

// The range is tested after rounding, so with a limit of 255 the text "255.4" gives 255, while
// "255.5" becomes 256 and is refused.
int wholeNumber(const QString &w, const QString &v, const QString &text, double low, double high)
{
    const std::optional<double> value = numberOf(text);
    if (!value)
        refuse(w, v, text + u" is not numeric"_s);
    const double rounded = std::nearbyint(*value); // halves to even
    if (rounded < low || rounded > high)
        refuse(w, v, text + u" is out of range"_s);
    return int(rounded);
}

// Runs the document in `print`; a failure or a refusal discards it.
template <typename Print>
bool inDocument(ReportTarget &printer, Print print)
{
    // The exception is passed on after the document is dropped, so the caller still reports it.
    // endDoc stays outside the try and runs only after a complete print.
    try {
        if (!print()) {
            printer.killDoc();
            return false;
        }
    } catch (...) {
        printer.killDoc();
        throw;
    }
    printer.endDoc();
    return true;
}

} // namespace

void TemplateCommands::execute(const QString &w, const QString &v)
{
    // A text comparison, not a numeric one: "-" sorts before "0", and "12" after it. For example
    // "- 2", "3 65", "1 B", "0 x" builds the row 65, 65, 65, 66 and prints it twice.
    const int order = QString::compare(w, u"0"_s, Qt::CaseSensitive);
    if (order < 0) {
        // The count is checked before anything changes, so a refused command leaves the old count
        // and row as they were.
        m_count = wholeNumber(w, v, v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
        m_row.clear();
    } else if (order == 0) {
        // A count of zero or less prints nothing. The row is kept, so another "0" command prints
        // it again.
        for (int k = 1; k <= m_count; ++k)
            PrintGlyphText(m_printer, m_row);
    } else {
        // A row longer than a sheet holds many times over is no template.
        const int n = wholeNumber(w, v, w, 0, 10000);
        int code = 0;
        // A digit is read as a code, not as a character: "5" means code 5, not the glyph of the
        // character 5.
        if (numberOf(v))
            code = wholeNumber(w, v, v, 0, 255);
        else
            code = core::ansiCode(v.at(0));
        // With zero copies no glyph is drawn, so a code above the limit is let through then.
        if (n > 0 && code > LastImage)
            refuse(w, v, u"character "_s + QString::number(code) + u" has no glyph"_s);
        m_row.insert(m_row.end(), size_t(n), code);
    }
}

void PrintGlyphText(ReportTarget &printer, const std::vector<int> &codes)
{
    // An empty row prints no cells but still moves on to a new row.
    for (const int code : codes)
        PrintGlyphCell(printer, code);
    PrintGlyphNewRow(printer);
}

void StartTemplatePrint(ReportTarget &printer)
{
    text::INK(0);
    text::PAPER(15);
    text::FNTSIZE(TemplateSizeCode);
    printer.setFontSize(TemplateFontSize);
    for (int i = 0; i < 3; ++i)
        printer.printLine(QString());
}

bool PrintTemplate(ReportTarget &printer, const QString &name)
{
    // Only the presence of the table decides. Once it is listed, a name missing from it is not
    // looked for as a file.
    const QVariant hasTable =
        core::AdventureConnection().scalar(u"SELECT count(*) FROM tables WHERE tablenum = 35"_s);
    return hasTable.toInt() > 0 ? PrintTemplateRecord(printer, name) : PrintTemplateFile(printer, name);
}

bool PrintTemplateFile(ReportTarget &printer, const QString &name)
{
    // The adventure's folder is known once its database is open.
    core::AdventureConnection();
    QString folder = core::databaseState().AdventureFolder;
    if (folder.isEmpty())
        folder = QDir::currentPath();
    // A template that cannot be read begins no document.
    QString error;
    const auto stream = core::TextLineStream::open(QDir(folder).filePath(name + u".tpl"_s), &error);
    if (!stream)
        throw core::OrvixError(error);
    return inDocument(printer, [&] {
        StartTemplatePrint(printer);
        TemplateCommands commands(printer);
        while (!stream->atEnd()) {
            const QString line = core::StringFunctions(stream->readLine(), u"compress,trim"_s);
            // Lines starting with an exclamation mark are comments. On other lines just the first
            // two words are used.
            if (line.startsWith(u'!'))
                continue;
            commands.execute(core::GetField(0, u" "_s, line), core::GetField(1, u" "_s, line));
        }
        return true;
    });
}

bool PrintTemplateRecord(ReportTarget &printer, const QString &name)
{
    // A template that is not there begins no document: nothing is printed or written.
    const core::QueryResult stored = core::AdventureConnection().query(
        u"SELECT Commands FROM templates WHERE tempname = ? ORDER BY tempname"_s, {name});
    if (stored.rows.empty()) {
        core::prompts().message(name + u" is not available"_s, u"Error"_s);
        return false;
    }
    return inDocument(printer, [&] {
        StartTemplatePrint(printer);
        const QString text = stored.rows.front().front().toString();
        const int blanks = core::CountOccurrences(text, u" "_s);
        TemplateCommands commands(printer);
        // One blank stands between two words, so "- 2 3 65 0 x" has 5 blanks and i takes 0, 2 and
        // 4, giving three commands.
        for (int i = 0; i <= blanks; i += 2)
            commands.execute(core::GetField(i, u" "_s, text), core::GetField(i + 1, u" "_s, text));
        return true;
    });
}

} // namespace orvix::printing
