// The ACE source's tags: what each form of tag becomes, and a text of many
// tags read in time that grows with their number, not with its square.

#include "ExtractFixture.h"

#include "formats/PcSource.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

class AceTagsTest : public ExtractTest
{
protected:
    void SetUp() override
    {
        ExtractTest::SetUp();
        create(u"Orvix"_s, u"tags.tqx"_s, true);
    }
};

TEST_F(AceTagsTest, EachFormOfTagConverts)
{
    const QString a = QString(QChar(229)), ae = QString(QChar(230));
    const std::pair<QString, QString> cases[] = {
        {u"plain text"_s, u"plain text"_s},
        {u"<b>bold</b> <reverse>x</reverse>"_s, u"<bright>bold</bright> <inverse>x</inverse>"_s},
        {u"<color=bright red>r<bgcolor=Blue>p<color=>e"_s, u"<ink=10>r<paper=1>p<ink=>e"_s},
        {u"<color=plaid>gone"_s, u"gone"_s},
        {u"<nosuch=1> and <>"_s, u"<nosuch=1> and <>"_s},
        {u"a > b <b>c"_s, u"a > b <bright>c"_s},
        {u"a <b no close"_s, u"a <b no close"_s},
        {u"<a<b>x"_s, u"<a<b>x"_s},
        // Tag and colour names whatever their case; a closing colour goes
        // back to the ink the text began in; a closing paper has no form
        // (the source reader refuses it).
        {u"<B>upper</B><FONT=2>"_s, u"<bright>upper</bright><set=2>"_s},
        {u"<COLOR=Bright Red>flame</COLOR> <color=yellow>x</color>"_s, u"<ink=10>flame<ink> <ink=6>x<ink>"_s},
        {u"<bgcolor=red>p</bgcolor>"_s, u"<paper=2>p"_s},
        // Letters are letters: å and æ (229 and 230) never become brackets.
        {u"Sm"_s + a + u"rg"_s + ae + u"s"_s, u"Sm"_s + a + u"rg"_s + ae + u"s"_s},
        {u"<tab><center><size=3>"_s, u"<tab><center><size=3>"_s},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(formats::ConvertACETags(in), out) << in.toStdString();
}

// The milliseconds of the fastest of three imports of an ACE source whose
// message 0 is `lines` lines of `line`.
double fastestImport(const QString &line, int lines)
{
    QStringList source{u"/VOC"_s, u"LAMP 50 noun"_s, u"/STX"_s, u"/MTX"_s, u"/0"_s};
    for (int i = 0; i < lines; ++i)
        source << line;
    source << u"/OTX"_s << u"/LTX"_s << u"/CON"_s << u"/OBJ"_s << u"/PRO 0"_s;
    const QString path =
        writeFile(tempPath(u"src/many.txt"_s), (source.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    double best = 1e12;
    for (int round = 0; round < 3; ++round) {
        RecordingReporter r;
        const QString target = tempPath(u"games/many%1.tqx"_s.arg(round));
        QElapsedTimer timer;
        timer.start();
        const formats::ImportResult result = formats::ImportPcSource(path, target, formats::SourceKind::Ace, r);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        EXPECT_TRUE(result.ok()) << r.status.toStdString();
        core::CloseDatabase();
        QFile::remove(target);
    }
    return best;
}

TEST_F(AceTagsTest, AMessageOfManyTagsImportsInTimeLinearInThem)
{
    core::CloseDatabase();
    // 20,000 tags, a hundred a line, against the same lines without their
    // tags: each tag costs a little, not a read of all the text before it.
    const double tagged = fastestImport(u"<b>word "_s.repeated(100), 200);
    const double plain = fastestImport(u"___word "_s.repeated(100), 200);
    EXPECT_LT(tagged, 3 * plain) << tagged << " ms with the tags, " << plain << " ms without";
}

} // namespace
