// The order in which a process tries its entries, as the help page on process
// entries teaches it: the page's worked example, read from the page, played.

#include "support/PlayHarness.h"

#include "EngineTestSupport.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

struct ExampleEntry
{
    QString verb;
    QString noun;
    QString condacts;
};

// The entries of the page's example table ("Verb  Noun  Conditions and actions").
std::vector<ExampleEntry> helpExample()
{
    QFile page(QStringLiteral(ORVIX_HELP_PAGES "/process-entries.html"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(page.readAll());
    const QRegularExpression pre(u"<pre>(.*?)</pre>"_s, QRegularExpression::DotMatchesEverythingOption);
    std::vector<ExampleEntry> entries;
    bool inTable = false;
    for (const QString &line : pre.match(text).captured(1).split(u'\n')) {
        const QStringList parts = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (inTable && parts.size() >= 3)
            entries.push_back({parts[0], parts[1], parts.mid(2).join(u' ')});
        inTable = inTable || line.startsWith(u"Verb"_s);
    }
    return entries;
}

AdventureFixture exampleAdventure(const QString &type, const std::vector<ExampleEntry> &entries)
{
    AdventureFixture f(type);
    f.word(20, u"GET"_s, 0).word(21, u"LOOK"_s, 0).word(50, u"LAMP"_s, 2);
    // Locations and objects are numbered without gaps.
    for (int l = 0; l < 5; ++l)
        f.location(l, u"A cold yard."_s);
    f.location(5, u"The hall."_s);
    f.object(0, u"A brass lamp."_s, 5, 1, 0, 50);
    f.object(1, u"A stone."_s, 0);
    f.object(2, u"A stick."_s, 0);
    f.object(3, u"A guard."_s, 5, 1, 0, 255);
    f.message(12, u"The guard will not let you."_s);
    f.sysMessage(8, u"You cannot do that."_s);
    // Added last to first: the order entries are tried in is not the order
    // they were added in.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        f.entry(0, it->verb, it->noun, it->condacts);
    f.entry(1, u"_"_s, u"_"_s, u"LISTOBJ"_s);
    return f;
}

TEST(ProcessOrder, TheHelpPagesRoomRuleComesFirst)
{
    const std::vector<ExampleEntry> example = helpExample();
    ASSERT_EQ(example.size(), 3u);
    EXPECT_EQ(example.front().verb, u"*"_s);
    EXPECT_EQ(example.front().noun, u"*"_s);

    // As the page has it, and with the rule written with "_", which the page
    // says comes too late.
    for (const QString &wild : {u"*"_s, u"_"_s}) {
        std::vector<ExampleEntry> entries = example;
        entries.front().verb = entries.front().noun = wild;
        PlayHarness game;
        QString error;
        ASSERT_TRUE(game.start(exampleAdventure(u"ORV"_s, entries), tempPath(u"order.tqx"_s), &error))
            << error.toStdString();
        game.output();
        engine::EngineState &s = engine::engineState();
        s.setFlag(38, 5); // in the hall, with the guard
        const QString answer = game.type(u"GET LAMP"_s);
        const bool blocked = wild == u"*"_s;
        EXPECT_EQ(answer.contains(u"The guard will not let you."_s), blocked) << answer.toStdString();
        EXPECT_EQ(s.object(0, 0), blocked ? 5 : 254) << wild.toStdString();
        if (!blocked)
            continue;
        // Without the guard the rule's conditions fail and GET LAMP reaches its own entry.
        s.setObject(3, 0, 252);
        const QString taken = game.type(u"GET LAMP"_s);
        EXPECT_FALSE(taken.contains(u"The guard will not let you."_s)) << taken.toStdString();
        EXPECT_EQ(s.object(0, 0), 254);
    }
}

} // namespace
} // namespace orvix::test
