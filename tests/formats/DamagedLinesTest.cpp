// Damage each reader names at the line it stands on: refused there, quoted
// as written, or (a line repeating the one before, a TAB) read and named.

#include "DamagedFilesFixture.h"

#include "formats/ExtractSupport.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using namespace orvix::test::damaged;

namespace {

// Lines appended to the good file.
Edit Append(const QStringList &more)
{
    // The list is captured by value, so the edit can run long after the argument passed here is
    // gone, as it does when a table of cases is built first and worked through later.
    return [more](QStringList &lines) { lines << more; };
}

// The whole file written twice.
void WrittenTwice(QStringList &lines)
{
    // The right-hand side is a copy taken before the append, so the list is not read from while it
    // grows. A file of n lines becomes 2n, with the second copy starting at index n.
    lines << QStringList(lines);
}

// Damage refused at the line it stands on, quoted as written: a condact's
// own line, not its entry's; a line after the end mark; a weight the object
// editor refuses; a control character or a code that is none in a text; an
// exit before the first location.
TEST_F(DamagedFilesTest, EachDamageIsRefusedAtTheLineItStandsOn)
{
    const QString cannotGo = u"You cannot go that way."_s;
    // These cases belong to one format each. In the texts a space follows each hex escape and ends
    // it; a letter from a to f or a digit put straight after would be taken as part of the code.
    const struct
    {
        Kind kind;
        const char *what;
        Edit edit;
        const char16_t *at; // the damaged line (its last occurrence)
        // Several entries give just the opening of the message: the same end mark refusal is
        // written out in full for one case and cut short for another.
        const char16_t *said;
    } cases[] = {
        {Kind::Extract, "a sign before a message number", Replace(u"HELP  _          MESSAGE        0"_s,
                                                                   u"HELP  _          MESSAGE       +5"_s),
         u"HELP  _          MESSAGE       +5", u"Condact (MESSAGE) has +5 where its parameter 1 must be a number"},
        {Kind::Extract, "a sign on a condact line of its own",
         Replace(u"                 SET           11"_s, u"                 SET          +11"_s),
         u"                 SET          +11", u"Condact (SET) has +11 where its parameter 1 must be a number"},
        {Kind::Extract, "a stray line after the end mark", Append({u"stray words"_s}), u"stray words",
         u"a line follows the end mark \"; /END\""},
        {Kind::Extract, "the whole file twice", WrittenTwice, u"ORV Database : ", u"a line follows the end mark"},
        {Kind::Extract, "a weight of 64", Replace(u"Object   1:  weights  1"_s, u"Object   1:  weights 64"_s),
         u"Object   1:  weights 64", u"the weight 64 is outside 0 to 63"},
        {Kind::Extract, "a bell byte in a text", Replace(cannotGo, u"You cannot go\x07 that way."_s),
         u"You cannot go\x07 that way.", u"the text holds the control character 0x07, which no text may hold"},
        {Kind::Extract, "a byte 0x81 in a text", Replace(cannotGo, u"You cannot go\x81 that way."_s),
         u"You cannot go\x81 that way.", u"the text holds the control character 0x81"},
        {Kind::Extract, "a code without a number", Replace(cannotGo, u"You cannot go ^{abc} that way."_s),
         u"You cannot go ^{abc} that way.", u"the code \"{abc}\" holds no character number"},
        {Kind::ExportFile, "a weight of 64", Replace(u"4|objweight|1"_s, u"4|objweight|64"_s), u"4|objweight|64",
         u"\"64\" is not a whole number from 0 to 63"},
        {Kind::ExportFile, "an escape byte in a text",
         Replace(u"2|msgmsg|"_s + cannotGo, u"2|msgmsg|You cannot\x1B go that way."_s),
         u"2|msgmsg|You cannot\x1B go that way.", u"the text holds the control character 0x1B"},
        {Kind::ExportFile, "a stray line after the end mark", Append({u"2|msgmsg|Stray."_s}), u"2|msgmsg|Stray.",
         u"a line follows the end mark"},
    };
    // No kind is held here, because each of these cases is run once for PC Orv and once for ACE.
    const struct
    {
        const char *what;
        Edit edit;
        // Null where the damaged line differs between the two source formats; the row then gets
        // /VOC for ACE and /CTL for PC Orv.
        const char16_t *at;
        const char16_t *said;
    } sourceCases[] = {
        {"a weight of 64", Replace(u"/1 2 1 _ _ NOTEB _"_s, u"/1 2 64 _ _ NOTEB _"_s), u"/1 2 64 _ _ NOTEB _",
         u"object 1: the weight 64 is outside 0 to 63"},
        {"a byte 0x01 in a text", Replace(cannotGo, u"You cannot\x01 go that way."_s), u"You cannot\x01 go that way.",
         u"the text holds the control character 0x01"},
        {"an exit after a dropped /0", Drop(u"/CON"_s, 1), u"NORTH   1",
         u"the exit comes before the first location number of /CON"},
        {"a stray line after the end mark", Append({u"GET LAMP DONE"_s}), u"GET LAMP DONE",
         u"a line follows the end mark"},
        {"the whole file twice", WrittenTwice, nullptr, u"a line follows the end mark"},
    };
    struct Row
    {
        Kind kind;
        std::string what;
        Edit edit;
        QString at, said;
    };
    // Both tables are flattened into one list so that a single loop checks them: 11 cases with
    // their own kind, plus 5 source cases times 2 kinds, make 21 rows.
    std::vector<Row> rows;
    for (const auto &c : cases)
        rows.push_back({c.kind, c.what, c.edit, QString::fromUtf16(c.at), QString::fromUtf16(c.said)});
    for (const Kind kind : {Kind::PcOrv, Kind::Ace})
        for (const auto &c : sourceCases)
            rows.push_back({kind, std::string(c.what) + (kind == Kind::Ace ? " (ACE)" : " (PC Orv)"), c.edit,
                            c.at ? QString::fromUtf16(c.at) : kind == Kind::Ace ? u"/VOC"_s : u"/CTL"_s,
                            QString::fromUtf16(c.said)});
    // Each good file is made once and kept by kind. A row edits its own copy of the list, so
    // damage from one row never reaches the next.
    QHash<Kind, QStringList> goodFiles;
    for (const Kind kind : {Kind::Extract, Kind::ExportFile, Kind::PcOrv, Kind::Ace})
        goodFiles.insert(kind, good(kind));
    for (const Row &c : rows) {
        SCOPED_TRACE(c.what);
        QStringList lines = goodFiles.value(c.kind);
        c.edit(lines);
        // The search runs on the edited lines, from the end, and matches by prefix. With the file
        // written twice the wanted line stands in both copies, and going backwards finds the one
        // after the end mark.
        qsizetype at = lines.size() - 1;
        while (at >= 0 && !lines.at(at).startsWith(c.at))
            --at;
        // An index of -1 means the edit did not leave the expected line in the file. This ends the
        // whole test, not just the row.
        ASSERT_GE(at, 0) << c.at.toStdString();
        RecordingReporter r;
        const auto result = import(c.kind, lines, r);
        // A damaged file that is read counts as a failure but does not stop the loop, so the
        // remaining rows are still tried.
        if (result.ok()) {
            ADD_FAILURE() << "read";
            takeImported();
            continue;
        }
        expectRefusedAt(result, lines, at, c.said);
    }
}

// A TAB in a text is the tab tag, which the engine shows as the gap to the
// next tab stop, and the status names its line, in every format.
TEST_F(DamagedFilesTest, ATabInATextIsTheTabTagNamedAtItsLine)
{
    const QString cannotGo = u"You cannot go that way."_s, lens = u"Lens:\tglass\tand brass."_s;
    for (const Kind kind : {Kind::Extract, Kind::ExportFile, Kind::PcOrv, Kind::Ace}) {
        SCOPED_TRACE(int(kind));
        QStringList lines = good(kind);
        // The lookup compares whole lines, so it finds nothing in an export file, where the text
        // stands behind its field prefix; that kind is looked up again with the prefix.
        qsizetype at = lines.indexOf(cannotGo);
        if (kind == Kind::ExportFile)
            at = lines.indexOf(u"2|msgmsg|"_s + cannotGo);
        ASSERT_GE(at, 0);
        lines[at] = kind == Kind::ExportFile ? u"2|msgmsg|"_s + lens : lens;
        RecordingReporter r;
        const auto result = import(kind, lines, r);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
        EXPECT_TRUE(r.status.contains((kind == Kind::ExportFile ? u"Line "_s : u"damaged.txt line "_s)
                                      + QString::number(at + 1) + u": a TAB in the text is stored as the tag <tab>"_s))
            << r.status.toStdString();
        // Both TABs of the one line must have become tags, not just the first.
        EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 1"_s).toString(),
                  u"Lens:<tab>glass<tab>and brass."_s);
        takeImported();
    }
}


// A picture's drawing commands are an uncounted run too: a command line
// written twice (a stroke, a move, the END) is read as written and named.
TEST_F(DamagedFilesTest, AnExtractDrawingCommandWrittenTwiceIsNamed)
{
    create(u"ORV"_s, u"Drawn.tqx"_s);
    exec(u"UPDATE Pictures SET LocType = 'Picture', DrawString = 'ABSMOVE 20 150 LINE 0 5 5 END' WHERE LocNum = 0"_s);
    QDir().mkpath(tempPath(u"src"_s));
    const QString file = tempPath(u"src/drawn.txt"_s);
    RecordingReporter written;
    ASSERT_TRUE(formats::ExportOrvExtract(file, written)) << written.messages.join(u'\n').toStdString();
    // The export needs the database open, so closing comes after it, and the file is removed only
    // once it is closed.
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/Drawn.tqx"_s));
    reopen();
    const QStringList lines = readLines(file);
    // A pattern given to this lookup must match the entire line, hence the trailing wildcard.
    const qsizetype record = lines.indexOf(QRegularExpression(u"Location +0 graphics flags: Picture.*"_s));
    ASSERT_GT(record, 0) << lines.join(u'\n').toStdString();
    for (const QString &command : {u"ABSMOVE"_s, u"LINE"_s, u"END"_s}) {
        SCOPED_TRACE(command.toStdString());
        // Starting below the picture's header keeps a command of an earlier record from being
        // picked.
        qsizetype at = record + 1;
        while (at < lines.size() && formats::extract::CommandName(lines.at(at)) != command)
            ++at;
        ASSERT_LT(at, lines.size());
        EXPECT_TRUE(importsWithLineDoubled(lines, at));
        // Each command stands once in the string set above, so a count of 2 shows the doubled line
        // was kept, not merged. Whole words are counted, and extra spaces do not matter.
        const QString drawn = scalar(u"SELECT DrawString FROM Pictures WHERE LocNum = 0"_s).toString();
        EXPECT_EQ(drawn.split(u' ', Qt::SkipEmptyParts).count(command), 2) << drawn.toStdString();
        takeImported();
    }
}

} // namespace
