// Every verdict an export's proof gives, checked by other means: games the
// seeded generator makes of each type and games written by hand, each played
// by a walkthrough and seeded commands through every format of the Orv rules.
// An "explained by" verdict's lines are applied to a copy of the adventure
// by this test's own statements on the rows they name (a Brenn game's change
// of type by converting the copy as the writer converts it, each row the
// other lines name then made to hold what the read-back holds; without it a
// word too, whatever its types): together they give the read-back's answer
// to the turn, played from where the games stood before it, and without any
// one of them they do not. A
// "follows from turn N" verdict is checked against the games' states. Each
// turn left unexplained is printed with both answers.

#include "AdventureGenerator.h"
#include "BrennListing.h"
#include "GeneratedPlay.h"
#include "ImportedGameFixture.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/Error.h"
#include "ide/AdventureFiles.h"
#include "ide/ImportExportRun.h"
#include "walkthrough/ReadBackVerdicts.h"
#include "walkthrough/Replay.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <string_view>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// An Orvix game written by hand as an ACE source.
QByteArray HallSource()
{
    return "# a hall\r\n/CTL\r\n_\r\n/VOC\r\nNORTH 2 noun\r\nSOUTH 3 noun\r\nGET 20 verb\r\nDROP 21 verb\r\n"
           "INVENTORY 22 verb\r\nUNLOCK 23 verb\r\nLOOK 24 verb\r\nLAMP 50 noun\r\nBRACES 51 noun\r\n"
           "BRACELETS 52 noun\r\nDOOR 53 noun\r\n/STX\r\n/MTX\r\n/0\r\nThe key turns; the door swings open.\r\n/1\r\n"
           "Nothing to drop.\r\n/OTX\r\n/0\r\na brass lamp\r\n/1\r\na pair of braces\r\n/2\r\na pair of bracelets\r\n"
           "/LTX\r\n/0\r\nA hall with a door.\r\n/1\r\nA yard.\r\n/CON\r\n/0\r\nNORTH 1\r\n/1\r\nSOUTH 0\r\n/OBJ\r\n"
           "/0 0 1 _ _ LAMP _\r\n/1 1 1 _ _ BRACES _\r\n/2 0 1 _ _ BRACELETS _\r\n/PRO 0\r\n"
           "GET LAMP GET 0\r\n      OK\r\nGET BRACES GET 1\r\n      OK\r\nGET BRACELETS GET 2\r\n      OK\r\n"
           "DROP LAMP DROP 0\r\n      OK\r\nDROP _ MESSAGE 1\r\n      DONE\r\nINVENTORY _ INVEN\r\n"
           "UNLOCK DOOR MESSAGE 0\r\n      DONE\r\nLOOK _ DESC\r\n";
}

struct Game
{
    const char *type; // "ORV", "Brenn", "Orvix"; "cellar" and "hall" for the games written by hand
    std::uint32_t seed;
    // Every turn it answers otherwise is explained or follows: a set of
    // the report's lines gives each.
    bool allExplained = false;
};

void PrintTo(const Game &g, std::ostream *out)
{
    *out << g.type << " seed " << g.seed;
}

// ORVIX_VERDICT_SEEDS=n plays n seeds of each generated type instead of two.
std::vector<Game> Games()
{
    const int asked = qEnvironmentVariableIntValue("ORVIX_VERDICT_SEEDS");
    std::vector<std::uint32_t> seeds{3, 23};
    if (asked > 0) {
        seeds.clear();
        for (int n = 1; n <= asked; ++n)
            seeds.push_back(std::uint32_t(n * 7 + 2));
    }
    std::vector<Game> out{{"cellar", 5}, {"hall", 5}};
    for (const char *type : {"Brenn", "ORV", "Orvix"})
        for (const std::uint32_t seed : seeds)
            out.push_back({type, seed});
    // Its SAVE and LOAD turns need two of the nine lines that change them
    // (a text left out and the line breaks written as words).
    constexpr Game kNineLines{"Brenn", 51, true};
    const auto same = [&](const Game &g) { return g.type == std::string_view(kNineLines.type) && g.seed == kNineLines.seed; };
    if (const auto at = std::find_if(out.begin(), out.end(), same); at != out.end())
        at->allExplained = true;
    else
        out.push_back(kNineLines);
    return out;
}

// The commands played, besides the seeded ones, on the games written by hand.
const QStringList HandCommands{u"inventory WEST"_s, u"EAST"_s, u"DROP ROPE. DROP SACKS"_s, u"GET ROPE"_s,
                               u"GET SACKS"_s,     u"W"_s,    u"GET CANDLE"_s,            u"LIGHT CANDLE"_s,
                               u"INVENTORY"_s,     u"N,S"_s,  u"unlock door"_s,           u"GET BRACELETS"_s,
                               u"DROP LAMP"_s,     u"INVENTORY"_s};

// The flags the entries of the adventure at `path` name as a flag
// parameter, the location's, the engine's of an answer or a key awaited
// (1017, 1018) and a pronoun's, but the sentence's words (33 to 36, 43 to
// 45) the parser writes anew for each.
QList<int> GameFlags(const QString &path)
{
    core::Connection db;
    EXPECT_EQ(db.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
    QHash<QString, std::pair<int, std::array<int, 2>>> kinds;
    for (const auto &r : db.query(u"SELECT upper(caname), canumparam, caparam1, caparam2 FROM CondActs"_s).rows)
        kinds.insert(r[0].toString(), {r[1].toInt(), {r[2].toInt(), r[3].toInt()}});
    QList<int> out{38, 1017, 1018};
    for (const auto &r : db.query(u"SELECT condacts FROM ProcessTables"_s).rows) {
        const QStringList t = r[0].toString().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < t.size();) {
            // The turns and the score, which TURNS and SCORE show.
            if (t.at(i).toUpper() == u"TURNS"_s)
                out << 31 << 32;
            if (t.at(i).toUpper() == u"SCORE"_s)
                out << 30;
            const auto k = kinds.value(t.at(i).toUpper());
            for (int p = 1; p <= std::min(k.first, 2) && i + p < t.size(); ++p)
                if (k.second[size_t(p - 1)] == 9)
                    out << t.at(i + p).toInt();
            i += 1 + std::max(0, std::min(k.first, 2));
        }
    }
    // The noun and adjective a pronoun stands for (46, 47), where the parser
    // reads pronouns: not under the Brenn rules, and only with a pronoun.
    if (db.query(u"SELECT 1 FROM Adventure WHERE adventype = 'Brenn'"_s).rows.empty()
        && !db.query(u"SELECT 1 FROM Vocabulary WHERE voctypen = 6 LIMIT 1"_s).rows.empty())
        out << 46 << 47;
    for (const int f : {33, 34, 35, 36, 43, 44, 45})
        out.removeAll(f);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// `change` made to `db` by statements of this test's own: a row added, one
// removed, or columns set, on the row its key finds. False and *error when
// a statement fails or finds no row.
bool Apply(core::Connection &db, const core::RowChange &change, QString *error)
{
    QStringList tables;
    for (const auto &r : db.query(u"SELECT name FROM sqlite_master WHERE type = 'table'"_s).rows)
        tables << r[0].toString();
    const auto table = std::find_if(tables.begin(), tables.end(), [&](const QString &t) {
        return t.compare(change.table, Qt::CaseInsensitive) == 0;
    });
    if (table == tables.end()) {
        *error = u"no table "_s + change.table;
        return false;
    }
    const QString name = u'"' + *table + u'"';
    const auto quoted = [](const QString &column) { return u'"' + QString(column).replace(u'"', u"\"\""_s) + u'"'; };
    QStringList where;
    QVariantList keyValues;
    for (auto it = change.key.begin(); it != change.key.end(); ++it) {
        where << quoted(it.key()) + u" = ?"_s;
        keyValues << it.value();
    }
    const QString whereText = where.isEmpty() ? QString() : u" WHERE "_s + where.join(u" AND "_s);
    try {
        if (change.before.isEmpty()) {
            QVariantMap row = change.key;
            // A row added where its key is taken gets the next number of a
            // key of one number, or cannot stand there.
            if (db.scalar(u"SELECT count(*) FROM "_s + name + whereText, keyValues).toInt() > 0) {
                bool number = false;
                if (row.size() == 1)
                    row.first().toLongLong(&number);
                if (!number)
                    return true;
                row.first() = db.scalar(u"SELECT coalesce(max("_s + quoted(row.firstKey()) + u"), 0) + 1 FROM "_s + name);
            }
            row.insert(change.after);
            QStringList columns, marks;
            QVariantList values;
            for (auto it = row.begin(); it != row.end(); ++it) {
                columns << quoted(it.key());
                marks << u"?"_s;
                values << it.value();
            }
            db.execute(u"INSERT INTO "_s + name + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s
                           + marks.join(u", "_s) + u')',
                       values);
            return true;
        }
        if (change.after.isEmpty()) {
            if (db.execute(u"DELETE FROM "_s + name + whereText, keyValues) > 0)
                return true;
            *error = u"no row to remove in "_s + *table;
            return false;
        }
        QStringList sets;
        QVariantList values;
        for (auto it = change.after.begin(); it != change.after.end(); ++it) {
            sets << quoted(it.key()) + u" = ?"_s;
            values << it.value();
        }
        values << keyValues;
        if (db.execute(u"UPDATE "_s + name + u" SET "_s + sets.join(u", "_s) + whereText, values) > 0)
            return true;
        *error = u"no row to change in "_s + *table;
    } catch (const core::OrvixError &e) {
        *error = e.message();
    }
    return false;
}

// The row `change` names made to hold on `db` what it holds on `back`, by
// this test's own statements: a word by its text and number, whatever its
// types; an entry by the number the converted copy gives it (`conversion`)
// or the read-back's; a row a change adds or removes whole, and the columns
// of another. False and *error when a statement fails.
bool HoldAsReadBack(core::Connection &db, core::Connection &back, const core::RowChange &change,
                    const walkthrough::GameConversion *conversion, QString *error)
{
    const QString table = change.table.toLower();
    // A word read back as another text is that text there too.
    if (table == u"vocabulary"_s && change.after.contains(u"word"_s)
        && change.after.value(u"word"_s) != change.key.value(u"word"_s)) {
        core::RowChange other{change.table, change.key, {}, {{u"voctype"_s, QVariant()}}};
        other.key[u"word"_s] = change.after.value(u"word"_s);
        if (!HoldAsReadBack(db, back, other, conversion, error))
            return false;
    }
    const auto quoted = [](const QString &name) { return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"'; };
    QStringList where;
    QVariantList keyValues;
    QVariantMap key = change.key;
    if (table == u"vocabulary"_s)
        key.remove(u"voctypen"_s);
    if (table == u"processtables"_s && conversion && change.after.isEmpty()) {
        const std::optional<qint64> converted = conversion->entryOf(key.value(u"canum"_s).toLongLong());
        if (!converted)
            return true; // the conversion leaves it out
        key[u"canum"_s] = *converted;
    }
    for (auto it = key.begin(); it != key.end(); ++it) {
        where << quoted(it.key()) + u" = ?"_s;
        keyValues << it.value();
    }
    const QString whereText = where.isEmpty() ? QString() : u" WHERE "_s + where.join(u" AND "_s);
    const bool whole = change.before.isEmpty() || change.after.isEmpty() || table == u"vocabulary"_s
                       || table == u"processtables"_s;
    try {
        QStringList columns;
        for (const auto &c : db.columns(change.table))
            if (back.column(change.table, c.name))
                columns << c.name;
        if (!whole) {
            // The columns the change names, as the read-back holds them.
            const core::QueryResult theirs = back.query(u"SELECT * FROM "_s + quoted(change.table) + whereText, keyValues);
            if (theirs.rows.empty())
                return true;
            for (auto it = change.after.begin(); it != change.after.end(); ++it) {
                QVariant value;
                for (std::size_t i = 0; i < theirs.columns.size(); ++i)
                    if (theirs.columns[i].name.compare(it.key(), Qt::CaseInsensitive) == 0)
                        value = theirs.rows.front()[i];
                db.execute(u"UPDATE "_s + quoted(change.table) + u" SET "_s + quoted(it.key()) + u" = ?"_s + whereText,
                           QVariantList{value} + keyValues);
            }
            return true;
        }
        QStringList names, marks;
        for (const QString &c : columns) {
            names << quoted(c);
            marks << u"?"_s;
        }
        const core::QueryResult theirs =
            back.query(u"SELECT "_s + names.join(u", "_s) + u" FROM "_s + quoted(change.table) + whereText, keyValues);
        db.execute(u"DELETE FROM "_s + quoted(change.table) + whereText, keyValues);
        for (const auto &r : theirs.rows)
            db.execute(u"INSERT INTO "_s + quoted(change.table) + u" ("_s + names.join(u", "_s) + u") VALUES ("_s
                           + marks.join(u", "_s) + u')',
                       QVariantList(r.begin(), r.end()));
    } catch (const core::OrvixError &e) {
        *error = e.message();
        return false;
    }
    return true;
}

class VerdictCorpus : public test::ImportedGameTest, public ::testing::WithParamInterface<Game>
{
protected:
    // The answers of the adventure `game` with the changes of `lines` made,
    // played by `walk`; empty with *error when it could not be made.
    std::vector<QString> answers(const QString &game, const std::vector<int> &lines, const walkthrough::Walkthrough &walk,
                                 const std::vector<walkthrough::Cause> &causes, QString *error, bool withoutOne = false)
    {
        const auto key = std::pair{game, lines};
        if (const auto found = m_played.find(key); found != m_played.end())
            return found->second;
        // The copy keeps its file's name in a folder of its own: its key is
        // the one its name gives.
        const QString folder = tempPath(u"copies/"_s + QString::number(++m_copies));
        QDir().mkpath(folder);
        const QString copy = folder + u'/' + QFileInfo(game).fileName();
        EXPECT_TRUE(QFile::copy(game, copy));
        walkthrough::ReplayOptions options;
        options.anyType = true;
        options.anyAdventure = true;
        const auto converting = std::find_if(lines.begin(), lines.end(), [&](int c) { return causes[size_t(c)].conversion; });
        const walkthrough::GameConversion *conversion =
            converting == lines.end() ? nullptr : causes[size_t(*converting)].conversion.get();
        // Each turn from where the adventure stood before it, the copy's
        // own start where a setting changed it, and the flags only the
        // converted copy's entries name as those entries keep them.
        options.from = &m_ours;
        options.fromStart = &m_start;
        {
            core::Connection db, back;
            EXPECT_EQ(db.open(copy, core::DerivedPassword(copy)), core::Connection::OpenStatus::Ok);
            EXPECT_EQ(back.open(m_back, core::DerivedPassword(m_back)), core::Connection::OpenStatus::Ok);
            if (conversion && !conversion->convert(db, error))
                return {};
            for (const int c : lines) {
                const walkthrough::Cause &cause = causes[size_t(c)];
                if (cause.conversion)
                    continue;
                if (!conversion && cause.besideConversionOnly)
                    continue;
                options.wordLetters = std::max(options.wordLetters, cause.wordLetters);
                for (const core::RowChange &change : cause.onAdventure) {
                    const bool held = conversion || change.table.compare(u"vocabulary"_s, Qt::CaseInsensitive) == 0;
                    if (held ? !HoldAsReadBack(db, back, change, conversion, error) : !Apply(db, change, error)) {
                        *error = cause.line + u": "_s + *error;
                        return {};
                    }
                }
            }
        }
        if (conversion)
            for (const int f : GameFlags(copy))
                if (!m_flags.contains(f))
                    options.ownFlags << f;
        const walkthrough::ReplayOutcome played = walkthrough::Replay(walk, copy, options);
        // Without a line a change of type needs to be played at all (a
        // message the reading adds), the copy does not play: no answer.
        EXPECT_TRUE(played.error.isEmpty() || (withoutOne && conversion)) << played.error.toStdString();
        std::vector<QString> out;
        for (const walkthrough::Turn &t : played.turns)
            out.push_back(t.present);
        m_played[key] = out;
        return out;
    }

    // The game's path, open, and the commands it is played by.
    std::pair<QString, QStringList> made(const Game &g)
    {
        const QString type = QString::fromLatin1(g.type);
        QString path;
        QStringList commands;
        if (type == u"cellar"_s || type == u"hall"_s) {
            path = type == u"cellar"_s ? imported(u"UnBrenn"_s, u"cellar.unb"_s, test::CellarListing(), u"cellar.tqx"_s)
                                       : imported(u"ACE"_s, u"hall.txt"_s, HallSource(), u"hall.tqx"_s);
            drawn(path);
            EXPECT_TRUE(ide::OpenAdventure(path).ok);
            commands = HandCommands;
        } else {
            const test::GeneratedAdventure generated = test::GenerateAdventure(type, g.seed, tempPath(u"games/gen.tqx"_s));
            path = generated.path;
            m_portable = !generated.usesOrvixOnly;
        }
        commands << test::DrawCommands(g.seed, 60);
        core::CloseDatabase();
        return {path, commands};
    }

    std::map<std::pair<QString, std::vector<int>>, std::vector<QString>> m_played;
    // The adventure's positions before each step and the numbers of the
    // first, the flags the adventure's entries name, and the read-back.
    walkthrough::PositionTrail m_ours;
    std::vector<int32_t> m_start;
    QList<int> m_flags;
    QString m_back;
    int m_copies = 0;
    bool m_portable = true;
};

TEST_P(VerdictCorpus, EveryVerdictHoldsByItsOwnProof)
{
    const Game g = GetParam();
    QElapsedTimer timer;
    timer.start();
    const auto [game, commands] = made(g);
    if (HasFailure())
        return;
    walkthrough::Walkthrough walk = test::Typed(commands);
    walk.randomStart = 1;
    const QList<int> flags = GameFlags(game);
    int explained = 0, follows = 0, unexplained = 0;
    for (const auto &[format, file] : {std::pair{u"UnOrv"_s, u"game.orx"_s}, std::pair{u"PCORV"_s, u"game.sce"_s},
                                       std::pair{u"ACE"_s, u"game.txt"_s}}) {
        SCOPED_TRACE(format.toStdString());
        if (!m_portable)
            break; // the formats of the other types refuse it
        ASSERT_TRUE(ide::OpenAdventure(game).ok);
        test::RecordingReporter w;
        const ide::RunOutcome out = ide::ExportIt(format, tempPath(u"out/"_s + file), w, [](const QString &) { return true; });
        core::CloseDatabase();
        if (!out.done) {
            std::cout << g.type << " seed " << g.seed << ": " << format.toStdString() << " refused: "
                      << out.message.toStdString() << std::endl;
            continue;
        }
        const QString back = tempPath(u"games/"_s + format + u"Back.tqx"_s);
        QFile::remove(back);
        test::RecordingReporter i;
        ASSERT_TRUE(ide::ImportIt(format == u"ACE"_s ? u"PCORV"_s : format, tempPath(u"out/"_s + file), back, i).done)
            << i.status.toStdString();
        core::CloseDatabase();
        walkthrough::ReadBackProof proof(game, back, out.causes);
        // The lines as the proof holds them: each with its change made to
        // the adventure.
        const std::vector<walkthrough::Cause> &causes = proof.causes();
        const walkthrough::Judgement judged = proof.judge(walk);
        ASSERT_TRUE(judged.error.isEmpty()) << judged.error.toStdString();
        walkthrough::ReplayOptions states;
        states.states = true;
        states.stateFlags = flags;
        m_ours = {};
        states.positions = &m_ours;
        const walkthrough::ReplayOutcome ours = walkthrough::Replay(walk, game, states);
        states.positions = nullptr;
        states.anyType = states.anyAdventure = true;
        const walkthrough::ReplayOutcome theirs = walkthrough::Replay(walk, back, states);
        m_start = walkthrough::PositionTrail::Reader(m_ours).at(0)->numbers;
        m_flags = flags;
        m_back = back;
        m_played.clear();
        for (const walkthrough::TurnOtherwise &turn : judged.otherwise) {
            const std::size_t t = turn.turn;
            const walkthrough::Verdict &v = judged.verdict(turn);
            const QString input = turn.input;
            const std::string said = (input + u": "_s + walkthrough::VerdictText(v, turn, causes)).toStdString();
            if (v.kind == walkthrough::Verdict::Kind::Follows) {
                ++follows;
                const std::size_t from = std::size_t(v.from);
                ASSERT_LT(from, t) << said;
                ASSERT_TRUE(t <= ours.turns.size() && t <= theirs.turns.size()) << said;
                for (std::size_t k = from; k < t; ++k)
                    EXPECT_NE(ours.turns[k].state, theirs.turns[k].state) << said << " (turn " << k << ")";
                if (from > 0) {
                    EXPECT_EQ(ours.turns[from - 1].state, theirs.turns[from - 1].state) << said;
                }
                continue;
            }
            // Each named, for the long run's account of what stays unexplained.
            if (v.kind == walkthrough::Verdict::Kind::Unexplained && ++unexplained)
                std::cout << g.type << " seed " << g.seed << " " << format.toStdString() << " turn " << t << ": "
                          << said.substr(0, 700) << std::endl;
            if (v.kind != walkthrough::Verdict::Kind::Explained)
                continue;
            ++explained;
            std::vector<int> applied;
            for (const int c : v.causes) {
                if (std::count(v.reasons.begin(), v.reasons.end(), c) > 0) {
                    // A reason covers the turn, beside a change of rules: a
                    // note that names what it typed, or a line of the
                    // conversion whose own change alone shows in its answer.
                    const walkthrough::Cause &r = causes[size_t(c)];
                    bool shows = false;
                    if (!(r.reason && r.names(input)) && !(r.coversInput && r.coversInput(input))) {
                        QString error;
                        const std::vector<QString> alone = answers(game, {c}, walk, causes, &error);
                        shows = error.isEmpty() && t < alone.size() && t < ours.turns.size()
                                && !walkthrough::SameAnswer(alone[t], ours.turns[t].present);
                    }
                    EXPECT_TRUE((r.reason && r.names(input)) || (r.coversInput && r.coversInput(input)) || shows)
                        << said;
                    continue;
                }
                // Named for rows a change of the rules beside it applies.
                if (std::count(v.beside.begin(), v.beside.end(), c) > 0)
                    continue;
                applied.push_back(c);
            }
            ASSERT_FALSE(applied.empty()) << said;
            const bool stands = std::any_of(applied.begin(), applied.end(),
                                            [&](int c) { return causes[size_t(c)].standsAlone; });
            EXPECT_TRUE(stands || !v.reasons.empty()) << said;
            QString error;
            const std::vector<QString> with = answers(game, applied, walk, causes, &error);
            ASSERT_TRUE(error.isEmpty()) << said << ": " << error.toStdString();
            ASSERT_LT(t, with.size()) << said;
            EXPECT_TRUE(walkthrough::SameAnswer(with[t], turn.readBack))
                << said << "\n--- the adventure changed answers:\n" << with[t].toStdString()
                << "\n--- the read-back:\n" << turn.readBack.toStdString();
            if (applied.size() < 2)
                continue; // without it: the adventure itself, which answers otherwise
            for (std::size_t i = 0; i < applied.size(); ++i) {
                std::vector<int> without = applied;
                without.erase(without.begin() + std::ptrdiff_t(i));
                const std::vector<QString> less = answers(game, without, walk, causes, &error, true);
                ASSERT_TRUE(error.isEmpty()) << said << ": " << error.toStdString();
                EXPECT_TRUE(t >= less.size() || !walkthrough::SameAnswer(less[t], turn.readBack))
                    << said << ": given without " << causes[size_t(applied[i])].line.toStdString();
            }
        }
    }
    std::cout << g.type << " seed " << g.seed << ": " << explained << " explained, " << follows << " follow, "
              << unexplained << " unexplained, in " << timer.elapsed() << " ms" << std::endl;
    if (g.allExplained)
        EXPECT_EQ(unexplained, 0);
}

INSTANTIATE_TEST_SUITE_P(Games, VerdictCorpus, ::testing::ValuesIn(Games()));

} // namespace
