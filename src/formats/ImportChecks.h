#pragma once

// The checks every reader of an import holds a file to: a condact text's
// parameters each a number within what its table holds (or a word or a
// place name where the condact takes one), a drawstring's commands and
// values as the picture editor checks them.

#include "core/AdoTypes.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orvix::core {
class TextLineStream;
}

namespace orvix::verify {
class SourceLines;
}

namespace orvix::formats {

class ImportReporter;

// The gate every import passes before its new adventure is kept: the checks
// Verify makes of stored rows run over the open (new) adventure, and each
// finding is named at the line `lines` gives its row, in the status. Empty
// when nothing is found; otherwise the first finding at its line, which
// refuses the import.
QString StoredRowsRefusal(const verify::SourceLines &lines, ImportReporter &reporter);

struct CondActParameters
{
    int count = 0;
    int kind[2] = {0, 0};
    int limit[2] = {0, 0};
};

// Every condact of the open adventure (table CondActs) by upper-case name.
QHash<QString, CondActParameters> ReadCondActParameters();

// Why a condact text ("SET 300 DONE") gives a parameter a number its table
// cannot hold (a flag: one `adventureType` does not hold, the editors' rule),
// or a word where a number belongs; empty when it gives none. Names that are
// no condact are left to the caller's conversion.
QString CondActRangeProblem(const QString &condacts, const QHash<QString, CondActParameters> &known,
                            const QString &adventureType);

// The picture editor's check of a drawstring's commands and values, with
// what it names elsewhere (glyphs, character sets, pictures) taken as there:
// a file may not carry every set, and the verifier names those. The
// refusal, or empty when it passes.
// Fills the gaps below the highest system message with a new adventure's
// texts, naming each in the status: the refusal when they cannot be filled
// (`fileKind`, "the export file", names the file); empty when filled.
QString FillSystemMessageGaps(ImportReporter &reporter, const QString &fileKind);

QString DrawstringProblem(const QString &drawstring, bool subroutine);
// The first picture of the open adventure, of those read at the lines
// `lines` gives (picture number -> line), whose drawstring the check
// refuses: "Line N: the drawing of picture P is refused: ...", quoting the
// line of `file`. Empty when every one passes.
QString PicturesDrawingProblem(const QHash<qint64, int> &lines, const core::TextLineStream &file);

// The first gap in the numbers of a table's rows (in any order, each once),
// where the engine plays only numbers that run from 0 without a gap: the
// number after the gap and the one before it (-1: the gap is at 0).
struct NumberGap
{
    int before = -1;
    int after = 0;
};
std::optional<NumberGap> FirstNumberGap(QList<int> numbers);
// The refusal at the number after the gap, for rows called `kind`
// ("Message"): "Message 12 follows Message 10: Message 11 is missing, ...".
QString NumberGapProblem(const QString &kind, const NumberGap &gap);

// Why `value` cannot stand in field `field` (any case) of an export file's
// table `table`, whose column has type `type`: not a value of the type (a
// whole number where the column holds whole numbers, True or False for a
// switch, a number for a real one), outside the range the field holds, or
// a glyph that is not eight bytes. An empty value is refused where the
// field has a range or a list (a flag's type, a glyph, a set's name and
// number text, a switch but the settings', which old files may leave
// without one), and left to the column (stored as none) elsewhere. Empty
// when it can.
QString ExportValueProblem(int table, const QString &field, const QString &value, const core::ColumnType &type);

// Why `value` cannot stand in setting `field` of an export file's Adventure
// row: the most objects or weight carried past 0 to 255, a start location
// past 0 to 32767, a type none of Brenn, ORV and Orvix, or no value where
// the setting has a range or a list (a number, the type). Empty when it can
// (a text or a switch without a value too: stored as none).
QString ExportSettingProblem(const QString &field, const QString &value);

} // namespace orvix::formats
