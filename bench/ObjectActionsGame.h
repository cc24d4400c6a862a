// The Brenn game whose export under the Orv rules names many differences:
// 255 wearable objects with DROP, WEAR and REMOVE entries on each (an eighth
// of the entries, at least one of each; the conversion writes each as
// several, so the differences grow with the entries), then EXAMINE and LOOK
// entries on them; the same game as an ORV game converts nothing. And one
// export with Verify for its target first, as the export window runs them,
// without a window.
#pragma once

#include "ExportBench.h"

#include "adventure/CondActText.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "ide/AdventureVerifier.h"

#include <optional>
#include <vector>

namespace bench {

using namespace Qt::Literals::StringLiterals;

constexpr int ObjectCount = 255;
// The three formats of the Orv rules, as the export window names them.
inline const QString Formats[] = {u"PCORV"_s, u"UnOrv"_s, u"ACE"_s};

// The number of the starting adventure's word `text` (DROP, WEAR, REMO):
// the Brenn game's nouns, the ORV game's verbs.
inline int WordNumber(orvix::core::Connection &db, const QString &text)
{
    const QVariant n = db.scalar(u"SELECT vocnum FROM Vocabulary WHERE upper(Word) = ? ORDER BY voctypen LIMIT 1"_s,
                                 {text});
    return n.isNull() ? -1 : n.toInt();
}

// A new adventure of `type` at `path` (left open): the starting adventure's
// words and locations, 255 wearable objects named by nouns of their own
// (as many as the free numbers hold, then again), and `entries` process
// entries of the response table.
inline bool MakeObjectActionsGame(const QString &path, const QString &type, int entries)
{
    using namespace orvix;
    auto &state = core::coreState();
    state.AdventureType = type;
    state.AdventureTypeLower = type.toLower();
    if (!dbcreate::CreateNewDatabase(false, path).created()) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return false;
    }
    auto &db = core::AdventureConnection();
    core::Connection::Transaction transaction(db);
    struct Verb
    {
        QString word, condact;
        int number = -1;
    };
    // A verb by the first of its spellings the type holds (REMOVE as REMO,
    // REMOV or REMOVE).
    const auto verb = [&](std::initializer_list<QString> spellings, const QString &condact) {
        Verb v;
        for (const QString &spelling : spellings) {
            if (v.number < 0) {
                v.word = spelling;
                v.number = WordNumber(db, spelling);
            }
        }
        v.condact = condact;
        return v;
    };
    const Verb verbs[] = {verb({u"DROP"_s}, u"DROP %1 OK"_s), verb({u"WEAR"_s}, u"WEAR %1 OK"_s),
                          verb({u"REMO"_s, u"REMOV"_s, u"REMOVE"_s}, u"REMOVE %1 OK"_s),
                          verb({u"EXAM"_s, u"EXAMI"_s, u"EXAMINE"_s}, u"PRESENT %1 OK"_s),
                          verb({u"LOOK"_s}, u"PRESENT %1 OK"_s)};
    for (const Verb &v : verbs) {
        if (v.number < 0) {
            std::fprintf(stderr, "the starting %s adventure has no word %s\n", qPrintable(type), qPrintable(v.word));
            return false;
        }
    }
    // Nouns on the numbers no word holds, from 30 up.
    std::vector<int> free;
    for (int n = 30; n < 255; ++n)
        if (db.scalar(u"SELECT count(*) FROM Vocabulary WHERE vocnum = ?"_s, {n}).toInt() == 0)
            free.push_back(n);
    if (free.empty()) {
        std::fprintf(stderr, "no free word numbers\n");
        return false;
    }
    int index = db.scalar(u"SELECT coalesce(max(vocindex), 0) + 1 FROM Vocabulary"_s).toInt();
    const int nounCount = int(std::min<size_t>(free.size(), ObjectCount));
    for (int k = 0; k < nounCount; ++k)
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, 2, 'Noun')"_s,
                   {index++, free[size_t(k)], u"TH"_s + QString(QChar(u'A' + k / 26 % 26)) + QChar(u'A' + k % 26)});
    const int carried = db.scalar(u"SELECT min(locnum) FROM Locations"_s).toInt();
    db.execute(u"DELETE FROM Objects"_s);
    db.execute(u"DELETE FROM ProcessTables"_s);
    for (int o = 0; o < ObjectCount; ++o) {
        const int k = o % nounCount;
        db.execute(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, "
                   u"objloc, objweight, objattr, objattrn) VALUES (?, ?, ?, ?, '_', 255, ?, ?, 1, 'WR', 2)"_s,
                   {o, u"A thing numbered "_s + QString::number(o) + u'.',
                    u"TH"_s + QString(QChar(u'A' + k / 26 % 26)) + QChar(u'A' + k % 26), free[size_t(k)],
                    u"In Room "_s + QString::number(carried) + u'.', carried});
    }
    adventure::CondActChecker checker;
    core::Connection::Statement entry(db, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, "
                                          u"CondActs, numericcondacts) VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?)"_s);
    // DROP, WEAR and REMOVE on each object, an eighth of the entries once
    // there are more (each is written as several entries under the Orv rules:
    // the differences grow with the entries), then EXAMINE and LOOK entries.
    const int actions = std::max(3 * ObjectCount, entries / 8 / 3 * 3);
    for (int i = 0; i < entries; ++i) {
        const bool action = i < actions;
        const Verb &v = action ? verbs[i % 3] : verbs[3 + i % 2];
        const int o = (action ? i / 3 : i) % ObjectCount, k = o % nounCount;
        const QString text = v.condact.arg(o);
        const std::optional<QString> numeric = bench::NumericCondActs(checker, text);
        if (!numeric) {
            std::fprintf(stderr, "no numeric form of %s\n", qPrintable(text));
            return false;
        }
        // The count is of the numeric form's numbers, as the editor stores it.
        const auto count = numeric->split(u' ', Qt::SkipEmptyParts).size();
        entry.run({i, v.word, u"TH"_s + QString(QChar(u'A' + k / 26 % 26)) + QChar(u'A' + k % 26), v.number,
                   free[size_t(k)], count, text, *numeric});
    }
    transaction.commit();
    return true;
}

// What one export said, Verify's lines with it.
struct Exported
{
    bool done = false;
    int differences = 0;
    QString status, verified;
};

// `format`'s export of the open adventure to `target`, Verify for the
// target first, as the dialog runs them.
inline Exported ExportWithVerify(const QString &format, const QString &target)
{
    using namespace orvix;
    Exported out;
    bench::ExportLog log;
    const ide::RunOutcome run = ide::ExportIt(format, target, log, [&](const QString &chosen) {
        ide::verifyState().SourceType = chosen;
        return ide::VerifyAdventure(u"Verifying"_s, [&](const QString &text, bool) { out.verified += text + u'\n'; });
    });
    out.done = run.done;
    out.differences = run.differences;
    out.status = log.status;
    if (!run.done)
        std::fprintf(stderr, "the %s export failed: %s\n%s\n%s\n", qPrintable(format), qPrintable(run.message),
                     qPrintable(out.verified.right(2000)), qPrintable(log.status.right(2000)));
    return out;
}

} // namespace bench
