// A listing imports whole or not at all: one cut short anywhere is refused,
// naming where it stopped, and the adventure it would replace is kept.

#include "ImportTestSupport.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

using BrennWholeListing = ImportTest;

// A file that can't be opened reads as an empty array, so a lost adventure shows up as a mismatch
// with the kept bytes.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(BrennWholeListing, ListingCutAtTwentyPointsIsRefused)
{
    // The uncut listing has to import first; otherwise the refusals below could come from the
    // fixture and not from the cut.
    const QByteArray whole = fixture();
    const QByteArray kept = "an adventure the user already has";
    const auto result = run(listing(whole));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Pictures WHERE locnum = 2"_s).toInt(), 1);
    // The import left its new adventure open at gamePath(), the very file the loop overwrites, so
    // it is closed first.
    core::CloseDatabase();
    for (int k = 1; k <= 20; ++k) {
        // k runs from 1 to 20 of 21 parts, so neither an empty nor a whole listing is tried. With
        // 2100 bytes the cuts fall at 100, 200 and on to 2000.
        const qsizetype at = whole.size() * k / 21;
        SCOPED_TRACE(at);
        writeFile(gamePath(), kept);
        // The user agrees to the replacement, and the old bytes must still be there once the
        // import fails.
        prompts().expectMessage(u"will be deleted."_s, core::PromptAnswer::Yes);
        const auto cut = run(listing(whole.left(at)));
        EXPECT_EQ(cut.status, import::ImportResult::Status::Failed) << log.text.right(400).toStdString();
        EXPECT_TRUE(cut.message.startsWith(u"Line "_s)) << cut.message.toStdString();
        EXPECT_TRUE(cut.message.contains(u"cut short"_s)) << cut.message.toStdString();
        core::CloseDatabase();
        EXPECT_EQ(FileBytes(gamePath()), kept);
        // Hidden files are listed too, so a half-built database left beside the adventure would
        // fail this.
        EXPECT_EQ(gameFiles(), QStringList{u"Cave.tqx"_s});
    }
}

// What the refusal names: the section it stopped in and what is missing.
TEST_F(BrennWholeListing, RefusalNamesTheSectionAndWhatIsMissing)
{
    const QByteArray whole = fixture();
    const struct
    {
        QByteArray listing;
        QString says;
    } cases[] = {
        {whole.left(whole.indexOf("There are 3 Messages.")),
         u"ends in its locations section, without the rest of it and its messages, connections,"_s},
        {whole.left(whole.indexOf("static char font_bits")), u"ends in its character set section, without its font block"_s},
        {whole.left(whole.indexOf("0000  Location 2 graphics")),
         u"ends in its pictures section, without the last 1 of the 2 graphics records"_s},
        {whole.left(whole.lastIndexOf("      END")), u"without the END of graphics record 2"_s},
        {whole.left(whole.indexOf(" graphics records.")), u"last line stops partway, in its pictures section"_s},
    };
    for (const auto &c : cases) {
        const auto cut = run(listing(c.listing));
        EXPECT_EQ(cut.status, import::ImportResult::Status::Failed);
        EXPECT_TRUE(cut.message.contains(c.says)) << cut.message.toStdString();
        // No adventure stood here before, so a refused import must leave the folder empty.
        EXPECT_TRUE(gameFiles().isEmpty());
    }
}

} // namespace
} // namespace orvix::test
