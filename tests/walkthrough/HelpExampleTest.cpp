// The walkthrough the help shows, copied as it stands in the page, replays
// as recorded on the adventure it was recorded from.

#include "TestSupport.h"
#include "support/AdventureFixture.h"

#include "core/Database.h"
#include "walkthrough/Replay.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::walkthrough;
using orvix::test::tempPath;

namespace {

// The text of the page's <pre class="name"> block, entities decoded.
QString HelpBlock(const QString &page, const QString &name)
{
    QFile file(QString::fromUtf8(ORVIX_HELP_PAGES "/") + page);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    const QString open = u"<pre class=\""_s + name + u"\">"_s;
    const qsizetype from = text.indexOf(open);
    EXPECT_GE(from, 0) << name.toStdString();
    if (from < 0)
        return {};
    const qsizetype start = from + open.size();
    return text.mid(start, text.indexOf(u"</pre>"_s, start) - start)
        .replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&amp;"_s, u"&"_s)
        + u'\n';
}

// The adventure the help's walkthrough was recorded from: a workshop with a
// box that asks before it opens, a wait for a key and a time-out.
QString WriteCastle()
{
    orvix::test::AdventureFixture f(u"ORV"_s);
    f.setting(u"advname"_s, u"The Castle"_s);
    f.word(34, u"OPEN"_s, 0).word(35, u"WAIT"_s, 0).word(53, u"BOX"_s, 2);
    f.location(0, u"You are standing in a small whitewashed workshop."_s);
    for (int prompt = 2; prompt <= 5; ++prompt)
        f.sysMessage(prompt, u"What will you do?"_s);
    f.sysMessage(30, u"Y"_s).sysMessage(31, u"N"_s).sysMessage(35, u"Nothing happens."_s);
    f.sysMessage(16, u"Press a key."_s).sysMessage(33, u"&gt;"_s).sysMessage(34, u"&sp;"_s);
    f.message(0, u"Do you really want to open the box?"_s);
    f.message(1, u"The box creaks open."_s);
    f.message(2, u"Time passes."_s);
    f.entry(1, u"_"_s, u"_"_s, u"LET 48 5 LET 49 1"_s);
    f.entry(0, u"OPEN"_s, u"BOX"_s, u"YESNO 0 MES 1 DONE"_s);
    f.entry(0, u"WAIT"_s, u"_"_s, u"ANYKEY MES 2 DONE"_s);
    QString error;
    const QString path = f.write(tempPath(u"Castle.tqx"_s), &error);
    EXPECT_FALSE(path.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    return path;
}

TEST(HelpExample, TheWalkthroughOfTheHelpReplaysAsWritten)
{
    const QString adventure = WriteCastle();
    const QString example = HelpBlock(u"walkthroughs.html"_s, u"walk-example"_s);
    const QString walk = orvix::test::writeFile(tempPath(u"Castle - to the tower.walk"_s), example.toUtf8());
    const ReplayOutcome outcome = ReplayFile(walk, adventure);
    EXPECT_TRUE(outcome.clean()) << outcome.summary().toStdString();
    for (const Turn &t : outcome.turns)
        EXPECT_FALSE(t.differs) << "turn " << t.number << " (" << t.input.toStdString() << ")\nrecorded:\n"
                                << t.recorded.toStdString() << "\npresent:\n" << t.present.toStdString();
}

} // namespace
