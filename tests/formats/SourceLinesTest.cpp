// Where each stored cell came from: a finding is named at the line that gave
// its row, column or item, whatever order and spread the keys come in.

#include "verify/SourceLines.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using orvix::verify::SourceLines;

namespace {

int lineOf(const SourceLines &lines, qint64 key, const QString &column, int item = -1)
{
    const auto line = lines.lineOf(u"ProcessTables"_s, key, column, item, QString());
    return line ? line->number : 0;
}

} // namespace

TEST(SourceLines, EachCellIsNamedAtItsOwnLineWhateverItsKey)
{
    SourceLines lines;
    // Keys as a damaged or hand-made file gives them: far ahead first, then
    // in order past it, one below zero, and one of a row given twice.
    const std::vector<qint64> keys{1000000, 5000, 0, 1, 2, -3, 7000, 1};
    int line = 10;
    for (const qint64 key : keys) {
        lines.noteRow(u"ProcessTables"_s, key, line);
        lines.note(u"ProcessTables"_s, key, u"condacts"_s, 0, line + 1);
        lines.note(u"ProcessTables"_s, key, u"condacts"_s, 1, line + 2);
        lines.note(u"ProcessTables"_s, key, u"w1"_s, -1, line + 3);
        line += 10;
    }
    // Keys 3..5999 fill in after 5000 was noted far beyond the others.
    for (qint64 key = 3; key < 6000; ++key)
        if (key != 5000)
            lines.note(u"ProcessTables"_s, key, u"w1"_s, -1, 100000 + int(key));
    // A later line of a cell noted before the list reached its key.
    lines.note(u"ProcessTables"_s, 5000, u"w1"_s, 1, 9999);

    EXPECT_EQ(lineOf(lines, 1000000, u"condacts"_s, 1), 12);
    EXPECT_EQ(lineOf(lines, 5000, u"condacts"_s, 0), 21);
    EXPECT_EQ(lineOf(lines, 5000, u"condacts"_s, 1), 22);
    EXPECT_EQ(lineOf(lines, 0, u"condacts"_s), 31);
    EXPECT_EQ(lineOf(lines, -3, u"condacts"_s, 1), 62);
    EXPECT_EQ(lineOf(lines, 7000, u"condacts"_s, 0), 71);
    // A row given twice: its first lines come first, the second's after them.
    EXPECT_EQ(lineOf(lines, 1, u"condacts"_s), 41);
    EXPECT_EQ(lineOf(lines, 1, u"condacts"_s, 1), 42);
    EXPECT_EQ(lineOf(lines, 4999, u"w1"_s), 104999);
    EXPECT_EQ(lineOf(lines, 5000, u"w1"_s), 23);
    EXPECT_EQ(lineOf(lines, 5000, u"w1"_s, 1), 9999);
    EXPECT_EQ(lineOf(lines, 2, u"w1"_s), 53);
    EXPECT_EQ(lineOf(lines, 5000, u"w2"_s), 20); // no w2 line: the row's own
    EXPECT_EQ(lineOf(lines, 6000, u"w1"_s), 0); // nothing noted
    EXPECT_EQ(lineOf(lines, 123456, u"condacts"_s), 0);
}

TEST(SourceLines, ColumnsOfOneLineShareItsNote)
{
    SourceLines lines;
    lines.shareLines(u"Objects"_s, {u"objloc"_s, u"objweight"_s}, u"definition"_s);
    lines.noteRow(u"Objects"_s, 3, 5); // its text
    lines.note(u"Objects"_s, 3, u"definition"_s, -1, 40);
    lines.note(u"Objects"_s, 4, u"objweight"_s, -1, 41); // a column's own line
    lines.note(u"Objects"_s, 4, u"definition"_s, -1, 42);
    const auto at = [&](qint64 key, const QString &column) {
        const auto line = lines.lineOf(u"objects"_s, key, column, -1, QString());
        return line ? line->number : 0;
    };
    EXPECT_EQ(at(3, u"objloc"_s), 40);
    EXPECT_EQ(at(3, u"objweight"_s), 40);
    EXPECT_EQ(at(4, u"objweight"_s), 41);
    EXPECT_EQ(at(4, u"objloc"_s), 42);
    EXPECT_EQ(at(3, u"objdesc"_s), 5); // outside the group: the row's line
    EXPECT_EQ(at(5, u"objloc"_s), 0);
}
