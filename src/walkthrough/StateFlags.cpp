#include "StateFlags.h"

#include "adventure/SystemNumbers.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Error.h"
#include "engine/EntryLoader.h"

#include <QHash>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

// The flags the parser writes anew for each sentence (its words): they tell
// what was typed last, not where the game stands.
constexpr int kSentenceFlags[] = {adventure::Flag::Verb,        adventure::Flag::Noun,  adventure::Flag::Adjective,
                                  adventure::Flag::Adverb,      adventure::Flag::Preposition, adventure::Flag::Noun2,
                                  adventure::Flag::Adjective2};

} // namespace

QList<int> NamedFlags(const QString &path)
{
    core::Connection db;
    if (db.open(path, core::DerivedPassword(path)) != core::Connection::OpenStatus::Ok)
        return {adventure::Flag::Location, adventure::Flag::AnswerPending, adventure::Flag::KeyPending};
    return NamedFlags(db);
}

QList<int> NamedFlags(core::Connection &db)
{
    // A condact parameter of kind 9 is a flag.
    constexpr int kFlagParameter = 9;
    // Whether a question waits for its answer or a key for its press: the
    // one reads the next line otherwise than the other.
    QList<int> out{adventure::Flag::Location, adventure::Flag::AnswerPending, adventure::Flag::KeyPending};
    try {
        struct Kinds
        {
            int count = 0, first = 0, second = 0;
            QList<int> shown; // flags the condact shows of its own
        };
        // The flags a condact shows of its own: the turns played and the
        // score are where the game stands as much as a flag it names.
        static const QHash<QString, QList<int>> shown{
            {u"TURNS"_s, {adventure::Flag::TurnsLow, adventure::Flag::TurnsHigh}},
            {u"SCORE"_s, {adventure::Flag::Score}}};
        QHash<QString, Kinds> byName;
        QHash<int, Kinds> byCode;
        for (const auto &r : db.query(u"SELECT caname, canumparam, caparam1, caparam2, canum FROM CondActs"_s).rows) {
            const QString name = r[0].toString().toUpper();
            const Kinds k{std::clamp(r[1].toInt(), 0, 2), r[2].toInt(), r[3].toInt(), shown.value(name)};
            byName.insert(name, k);
            byCode.insert(r[4].toInt(), k);
        }
        // The entries as the engine plays them: by their numbers where the
        // adventure keeps them, else by the condacts' names.
        const bool numeric = engine::load::hasNumericCondActs(db);
        const QString column = numeric ? u"numericcondacts"_s : u"condacts"_s;
        db.forEachRow(u"SELECT "_s + column + u" FROM ProcessTables"_s, {}, [&](const std::vector<QVariant> &r) {
            const QString text = r[0].toString();
            // Numbers as the engine parts them (runs of printable characters
            // but the blank); names at blanks.
            std::vector<QStringView> t;
            qsizetype start = -1;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                const char16_t c = i < text.size() ? text.at(i).unicode() : u' ';
                const bool inToken = numeric ? c > 32 && c <= 126 : c != u' ';
                if (inToken && start < 0)
                    start = i;
                else if (!inToken && start >= 0) {
                    t.push_back(QStringView(text).mid(start, i - start));
                    start = -1;
                }
            }
            for (std::size_t i = 0; i < t.size();) {
                const Kinds k = numeric ? byCode.value(t[i].toInt()) : byName.value(t[i].toString().toUpper());
                out << k.shown;
                for (int p = 1; p <= k.count && i + std::size_t(p) < t.size(); ++p)
                    if ((p == 1 ? k.first : k.second) == kFlagParameter)
                        out << t[i + std::size_t(p)].toInt();
                i += 1 + std::size_t(k.count);
            }
        });
        // The noun a pronoun stands for is kept from sentence to sentence
        // where the parser reads pronouns (not the Brenn rules): a turn that
        // left it otherwise parts the games as a moved object does.
        const auto brenn = db.query(u"SELECT 1 FROM Adventure WHERE adventype = 'Brenn'"_s);
        const auto pronouns = db.query(u"SELECT 1 FROM Vocabulary WHERE voctypen = 6 LIMIT 1"_s);
        if (brenn.rows.empty() && !pronouns.rows.empty())
            out << adventure::Flag::PronounNoun << adventure::Flag::PronounAdjective;
    } catch (const core::OrvixError &) {
        // The location alone: the objects still tell a parting.
    }
    // The sentence's words the parser writes every turn are no state the
    // game keeps: a turn parsed otherwise parts nothing by them.
    for (const int f : kSentenceFlags)
        out.removeAll(f);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace orvix::walkthrough
