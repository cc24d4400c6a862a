// Damaged drawstrings through the one mutation driver: the check refuses a
// bad one with its message, a passed one draws to its end, and neither
// touches the stored pictures.

#include "FuzzDriver.h"
#include "PictureFixture.h"

#include "core/Database.h"
#include "picture/Drawstring.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

class DrawstringFuzz : public PictureTest
{
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        addPicture(12, u"ABSMOVE 2 2 LINE 0 4 0 LINE 0 0 4 END"_s);
        addPicture(20, u"PLOT 0 1 1 GOSUB SC=0 12 END"_s);
        addGlyph(1, 66, u"0 60 66 124 66 66 124 0"_s);
        drawer->setPacer(nullptr); // the fills run at full speed
    }
};

QString storedPictures()
{
    QStringList rows;
    for (const auto &r : core::AdventureConnection()
                             .query(u"SELECT LocNum, LocType, DrawString FROM Pictures ORDER BY LocNum"_s)
                             .rows)
        rows << r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString();
    return rows.join(u'\n');
}

TEST_F(DrawstringFuzz, DamagedDrawstringsAreRefusedOrDrawn)
{
    prompts().allowAnyMessage();
    FuzzReader reader;
    reader.name = u"drawstring"_s;
    // One command a line, so that the line damage works command by command.
    reader.goodInputs = {
        "INK 2\nPAPER 6\nABSMOVE 10 20\nLINE 0 50 0\nLINE 0 0 40\nLINE 0 -50 0\nLINE 0 0 -40\nFILL 2 2\n"
        "GOSUB sc=4 12\nEND",
        "ABSMOVE 3 3\nLINE 0 17 0\nLINE 0 0 11\nLINE 0 -17 0\nLINE 0 0 -11\nPAPER 5\nINK 2\nSHADE 0 6 5 51\nEND",
        "BRIGHT 1\nPLOT 11 10 10\nRELMOVE 40 40\nGOSUB SC=1 20\nTEXT 0 1 66 3 5\nINVERSE\nOVER\nEND",
    };
    reader.read = [this](const QByteArray &bytes) {
        const QString text = QString::fromLatin1(bytes);
        const picture::DrawstringCheck check = picture::CheckDrawstring(text, *data, false);
        if (!check.ok)
            return FuzzOutcome{false, check.message};
        const picture::DrawResult drawn = drawer->CommDraw(check.normalised, 0, 0, 9999, u"Fuzz"_s);
        return FuzzOutcome{drawn.ok, drawn.message};
    };
    reader.target = storedPictures;
    reader.ordinaryCases = 300;
    reader.caseLimitMs = 15000; // a drawstring of megabytes is checked token by token
    RunFuzz(reader);
}

} // namespace
