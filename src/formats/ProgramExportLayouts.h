#pragma once

#include <QString>

#include <vector>

namespace orvix::formats {

// The export file's lines naming the breaks a text's layout made, kept as
// read until the texts they name are stored, then recorded. Each call
// returns the refusal (empty when taken); `take`'s names no line, since the
// caller quotes it, `record`'s begins with the line at fault.
class ProgramExportLayouts
{
public:
    // `fields`: the line after its prefix; `line`: its number in the file.
    QString take(const QString &fields, int line);
    // Records every line taken on the open adventure, each checked against its text.
    QString record() const;

private:
    struct Layout
    {
        int slot, number, line;
        QString breaks;
    };
    std::vector<Layout> m_layouts;
};

} // namespace orvix::formats
