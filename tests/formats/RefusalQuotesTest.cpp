// Every refusal of a reader names its line and quotes it as written (its
// TABs kept): the damage each reader refuses from what it knows of the whole
// file (a number given twice, an object without its text, a row short of a
// field, a file cut off) as much as a line it cannot read.

#include "DamagedFilesFixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using namespace orvix::test::damaged;

namespace {

// The index of the first line equal to `text` after the line `after` (from
// the start when empty); -1 when there is none.
qsizetype IndexAfter(const QStringList &lines, const QString &after, const QString &text)
{
    const qsizetype from = after.isEmpty() ? 0 : lines.indexOf(after);
    return from < 0 ? -1 : lines.indexOf(text, from + 1);
}

// Lines put before the first line `before` that follows `after`.
Edit InsertBefore(const QString &after, const QString &before, const QStringList &added)
{
    return [=](QStringList &lines) {
        const qsizetype at = IndexAfter(lines, after, before);
        ASSERT_GE(at, 0) << before.toStdString();
        for (qsizetype i = added.size() - 1; i >= 0; --i)
            lines.insert(at, added.at(i));
    };
}

// The last text of a section of a source ("/OTX" up to `next`) left out:
// its number line and its text.
Edit DropLastText(const QString &section, const QString &next)
{
    return [=](QStringList &lines) {
        const qsizetype from = lines.indexOf(section), to = lines.indexOf(next);
        ASSERT_TRUE(from >= 0 && to > from) << section.toStdString();
        qsizetype last = to - 1;
        while (last > from && !lines.at(last).startsWith(u'/'))
            --last;
        ASSERT_GT(last, from);
        lines.erase(lines.begin() + last, lines.begin() + to);
    };
}

// Everything from the first line equal to `text` on left out, and the empty
// and comment lines before it: the file ends on a line of content.
Edit CutFrom(const QString &text)
{
    return [text](QStringList &lines) {
        qsizetype at = lines.indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        while (at > 0
               && (lines.at(at - 1).trimmed().isEmpty() || lines.at(at - 1).startsWith(u';')
                   || lines.at(at - 1).startsWith(u'#')))
            --at;
        lines = lines.mid(0, at);
    };
}

// The first line that starts with `start` given a NUL after its first character.
Edit WithNul(const QString &start)
{
    return [start](QStringList &lines) {
        for (QString &l : lines)
            if (l.startsWith(start)) {
                l.insert(1, QChar(0));
                return;
            }
        ADD_FAILURE() << "no line " << start.toStdString();
    };
}

struct Row
{
    Kind kind;
    std::string what;
    Edit edit;
    // The refused line: the last equal to it, else the last that starts so,
    // or the file's last line when empty.
    QString at;
    QString said;
    bool endsMidLine = false; // the file's last line has no line end
};

class RefusalQuotes : public DamagedFilesTest
{
protected:
    void expectQuoted(const Row &row, const QStringList &good)
    {
        SCOPED_TRACE(row.what);
        QStringList lines = good;
        row.edit(lines);
        qsizetype at = row.at.isEmpty() ? lines.size() - 1 : lines.lastIndexOf(row.at);
        if (at < 0)
            for (at = lines.size() - 1; at >= 0 && !lines.at(at).startsWith(row.at);)
                --at;
        ASSERT_GE(at, 0) << row.at.toStdString();
        RecordingReporter r;
        formats::ImportResult result;
        if (row.endsMidLine) {
            const QString file = writeFile(tempPath(u"src/damaged.txt"_s), lines.join(u"\r\n"_s).toLatin1());
            result = read(row.kind, file, r);
        } else {
            result = import(row.kind, lines, r);
        }
        if (result.ok()) {
            ADD_FAILURE() << "read, where line " << at + 1 << " is at fault";
            takeImported();
            return;
        }
        expectRefusedAt(result, lines, at, row.said);
    }
};

TEST_F(RefusalQuotes, EachReadersRefusalQuotesItsLine)
{
    std::vector<Row> rows;
    for (const Kind kind : {Kind::PcOrv, Kind::Ace}) {
        const std::string source = kind == Kind::Ace ? " (ACE)" : " (PC Orv)";
        const auto named = [&source](const char *what) { return what + source; };
        rows.push_back({kind, named("a message number given twice"),
                        InsertBefore(u"/MTX"_s, u"/1"_s, {u"/00"_s, u"Again."_s}), u"/00"_s,
                        u"Message 0 comes again (first at damaged.txt line "_s});
        rows.push_back({kind, named("an object without its text"), DropLastText(u"/OTX"_s, u"/LTX"_s), u"/2 "_s,
                        u"object 2 has no text in section /OTX"_s});
        rows.push_back({kind, named("a NUL in a text"), WithNul(u"You cannot go that way."_s),
                        u"Y"_s + QChar(0), u"the line holds a NUL character"_s});
        rows.push_back({kind, named("a file cut off before its processes"), CutFrom(u"/OBJ"_s), QString(),
                        u"it may have been cut off"_s});
        rows.push_back({kind, named("a last line with no line end"), CutFrom(u"/OBJ"_s), QString(),
                        u"the file ends in the middle of this line"_s, true});
    }
    rows.push_back({Kind::Extract, "a NUL in a text", WithNul(u"You cannot go that way."_s), u"Y"_s + QChar(0),
                    u"the line holds a NUL character"_s});
    rows.push_back({Kind::ExportFile, "a NUL in a text", WithNul(u"2|msgmsg|"_s), u"2"_s + QChar(0),
                    u"the line holds a NUL character"_s});
    rows.push_back({Kind::ExportFile, "a row short of a field", Drop(u"4|objweight|1"_s), u"4|objnum|0"_s,
                    u"the row of table Objects that starts here lacks the field(s) objweight"_s});
    rows.push_back({Kind::ExportFile, "a last line with no line end", CutFrom(u"4|objnum|1"_s), QString(),
                    u"the file ends in the middle of this line"_s, true});
    QHash<Kind, QStringList> goodFiles;
    for (const Kind kind : {Kind::Extract, Kind::ExportFile, Kind::PcOrv, Kind::Ace})
        goodFiles.insert(kind, good(kind));
    for (const Row &row : rows)
        expectQuoted(row, goodFiles.value(row.kind));
}

} // namespace
