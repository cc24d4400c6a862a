// The help page on process entries lists every condition and action with its
// parameters and the adventure types that have it. The list is written by
// hand, so it is held against the program's own condact table, the one
// every new adventure receives, both ways.

#include "NewAdventure.h"
#include "adventure/CondActLookup.h"
#include "core/Database.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::adventure::detail;

namespace {

// A parameter as the page words it: its kind, and its limit where the page
// shows one.
struct Parameter
{
    int kind = 0;
    std::optional<int> limit;
    bool operator==(const Parameter &) const = default;
};

struct Row
{
    QString kind; // "condition" or "action"
    Parameter parameters[2];
    QSet<QString> types;
};

// The page's words for a parameter; none for words it does not use.
std::optional<Parameter> parameterOf(const QString &cell, const QString &name)
{
    static const std::pair<const char16_t *, Parameter> fixed[] = {
        {u"", {0, 0}},
        {u"location", {LocationKind, -1}},
        {u"location, NOTCR, WORN, CARRIED or HERE", {LocationKind, 255}},
        {u"message", {MessageKind, -1}},
        {u"object", {ObjectKind, -1}},
        {u"process", {ProcessKind, std::nullopt}},
        {u"system message", {SystemMessageKind, std::nullopt}},
        {u"flag", {FlagKind, -1}},
    };
    for (const auto &[words, parameter] : fixed)
        if (cell == QString::fromUtf16(words))
            return parameter;
    static const QRegularExpression value(u"^value 0-(\\d+)$"_s);
    if (const QRegularExpressionMatch m = value.match(cell); m.hasMatch())
        return Parameter{ValueKind, m.captured(1).toInt()};
    // A word parameter names the word type its condact requires.
    static const QMap<int, QString> wordTypes{
        {1, u"adverb"_s}, {2, u"noun"_s}, {3, u"adjective"_s}, {4, u"preposition"_s}};
    if (cell == wordTypes.value(RequiredWordType(name), u"?"_s) + u" word"_s)
        return Parameter{WordKind, std::nullopt};
    return std::nullopt;
}

QString pageText()
{
    QFile page(QStringLiteral(ORVIX_HELP_PAGES "/process-entries.html"));
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

// The rows of the page's condact table by name; a cell the page words in a
// way this reading does not know fails the test.
QMap<QString, Row> pageRows()
{
    const QString html = pageText();
    static const QRegularExpression table(u"<table class=\"condacts\">(.*?)</table>"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression row(
        u"<tr><td>([A-Z0-9]+)</td><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td></tr>"_s);
    QMap<QString, Row> rows;
    const QString body = table.match(html).captured(1);
    for (auto it = row.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        EXPECT_FALSE(rows.contains(name)) << name.toStdString() << " is listed twice";
        Row r;
        r.kind = m.captured(2);
        for (int i = 0; i < 2; ++i) {
            const std::optional<Parameter> p = parameterOf(m.captured(3 + i), name);
            EXPECT_TRUE(p) << name.toStdString() << ": \"" << m.captured(3 + i).toStdString() << '"';
            r.parameters[i] = p.value_or(Parameter{-1, -1});
        }
        const QStringList types = m.captured(5).split(u", "_s, Qt::SkipEmptyParts);
        r.types = QSet<QString>(types.begin(), types.end());
        rows.insert(name, r);
    }
    return rows;
}

// The condact table of a new adventure, as the page would word it.
QMap<QString, Row> programRows()
{
    const QString failed = test::MakeNewAdventure(u"Orvix"_s, u"HelpTable.tqx"_s, false);
    EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    QMap<QString, Row> rows;
    const core::QueryResult table = core::AdventureConnection().query(
        u"SELECT caname, catype, canumparam, caparam1, camaxval1, caparam2, camaxval2, orvix, orv, brenn, pcorv "
        "FROM CondActs"_s);
    for (const auto &v : table.rows) {
        Row r;
        r.kind = v[1].toString().toLower();
        const int count = v[2].toInt();
        for (int i = 0; i < 2; ++i)
            if (i < count)
                r.parameters[i] = {v[3 + 2 * i].toInt(), v[4 + 2 * i].toInt()};
            else
                r.parameters[i] = {0, 0};
        const char16_t *names[] = {u"Orvix", u"ORV", u"Brenn", u"PC ORV source"};
        for (int t = 0; t < 4; ++t)
            if (v[7 + t].toBool())
                r.types.insert(QString::fromUtf16(names[t]));
        rows.insert(v[0].toString(), r);
    }
    core::CloseDatabase();
    return rows;
}

TEST(HelpCondActTable, ListsEveryConditionAndActionOfTheProgramAndNoOther)
{
    const QMap<QString, Row> page = pageRows();
    const QMap<QString, Row> program = programRows();
    ASSERT_GT(program.size(), 100);
    for (auto it = program.begin(); it != program.end(); ++it) {
        const std::string name = it.key().toStdString();
        ASSERT_TRUE(page.contains(it.key())) << name << " is missing from the help";
        const Row &listed = page.value(it.key());
        EXPECT_EQ(listed.kind, it->kind) << name;
        for (int i = 0; i < 2; ++i) {
            const Parameter &shown = listed.parameters[i];
            const Parameter &real = it->parameters[i];
            EXPECT_EQ(shown.kind, real.kind) << name << " parameter " << i + 1;
            if (shown.limit) {
                EXPECT_EQ(*shown.limit, *real.limit) << name << " parameter " << i + 1;
            }
        }
        EXPECT_EQ(listed.types, it->types) << name;
    }
    for (auto it = page.begin(); it != page.end(); ++it)
        EXPECT_TRUE(program.contains(it.key())) << it.key().toStdString() << " is in the help only";
}

} // namespace
