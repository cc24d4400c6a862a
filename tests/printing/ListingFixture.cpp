/*
 * Builds adventures for the listing tests and collects the output of command-line tools. Generated
 * objects and rooms follow fixed arithmetic, so each run gives the same texts, and a
 * ListingAdventure becomes a new database file that replaces the open one.
 */
#include "ListingFixture.h"

#include "core/Database.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

QString ToolOutput(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    // A non-zero exit code marks the test as failed but does not stop it; the output is still
    // returned.
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void UseListingAdventure(const ListingAdventure &a)
{
    std::vector<QVariantList> processRows;
    // Runs on across the tables, so process tables 0, 0, 5 get canum 0, 1, 2.
    int canum = 0;
    for (const int estype : a.processTables)
        processRows.push_back({estype, 1, 255, canum++});
    std::vector<QVariantList> pictureRows;
    for (int i = 0; i < a.pictures; ++i)
        pictureRows.push_back({i});
    // Each call makes a new file, so a test may switch adventures.
    static int made = 0;
    core::CloseDatabase();
    // Rows carry no column names, so the columns here must keep the order of the values in
    // ListingAdventure.
    UseDatabase(CreateTestDatabase(
        tempPath(u"Listing"_s + QString::number(++made) + u".tqx"_s),
        {{u"adventure"_s, {Text(u"advname"_s, 50)}, {{a.name}}},
         {u"Objects"_s,
          {SmallInt(u"objnum"_s), Memo(u"objdesc"_s), Text(u"objnoun"_s, 50), Text(u"objadject"_s, 50),
           SmallInt(u"objweight"_s), Text(u"objattr"_s, 5), Text(u"objlocdesc"_s, 50), SmallInt(u"objloc"_s)},
          a.objects},
         {u"locations"_s, {SmallInt(u"locnum"_s), Memo(u"locdesc"_s)}, a.locations},
         {u"ProcessTables"_s, {SmallInt(u"estype"_s), SmallInt(u"w1num"_s), SmallInt(u"w2num"_s), SmallInt(u"canum"_s)}, processRows},
         {u"pictures"_s, {SmallInt(u"locnum"_s)}, pictureRows}}));
}

ListingAdventure GeneratedAdventure(int count)
{
    static const QString words[] = {u"brass"_s, u"lamp"_s, u"glowing"_s, u"faintly"_s, u"with"_s,
                                    u"an"_s, u"old"_s, u"rusty"_s, u"handle"_s, u"and"_s, u"a"_s, u"dent"_s};
    ListingAdventure a;
    for (int i = 0; i < count; ++i) {
        QStringList desc;
        // The length cycles through 0 to 39 words: object 0 has no description, object 5 has 35
        // words, object 6 has 2.
        for (int w = 0; w < (i * 7) % 40; ++w)
            desc << words[(i + w) % 12];
        // Every seventh object is carried (254): object 6 is, while object 7 lies in room 3.
        const int loc = i % 7 == 6 ? 254 : 1 + i % 5;
        a.objects.push_back({i, desc.join(u' '), u"NOUN"_s + QString::number(i), u"ADJ"_s, i % 1000,
                             u"01"_s, loc == 254 ? u"Carried."_s : u"At "_s + QString::number(loc) + u'.', loc});
    }
    for (int room = 1; room <= 5; ++room) {
        QStringList desc;
        for (int w = 0; w < room * 12; ++w)
            desc << words[w % 12];
        a.locations.push_back({room, desc.join(u' ')});
    }
    return a;
}

} // namespace orvix::test
