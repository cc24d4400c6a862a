#include "CondActRanges.h"

#include "adventure/CondActLookup.h"
#include "adventure/SystemNumbers.h"
#include "core/Database.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// The highest number of a location, object, message or weight: what the
// player's stores hold.
constexpr int kHighestRow = 32767;

} // namespace

QHash<QString, CondActParameters> ReadCondActParameters()
{
    QHash<QString, CondActParameters> out;
    for (const auto &r :
         core::AdventureConnection()
             .query(u"SELECT CaName, CaNumParam, CaParam1, CaParam2, CaMaxVal1, CaMaxVal2 FROM CondActs"_s)
             .rows)
        out.insert(r[0].toString().toUpper(),
                   CondActParameters{r[1].toInt(), {r[2].toInt(), r[3].toInt()}, {r[4].toInt(), r[5].toInt()}});
    return out;
}

QString CondActRangeProblem(const QString &condacts, const QHash<QString, CondActParameters> &known)
{
    using namespace adventure::detail;
    const QStringList tokens = condacts.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size();) {
        const QString name = tokens.at(i).toUpper();
        const CondActParameters range = known.value(name);
        for (int k = 0; k < range.count && k < 2 && i + 1 + k < tokens.size(); ++k) {
            bool ok = false;
            const QString &token = tokens.at(i + 1 + k);
            const int v = token.toInt(&ok);
            if (!ok) {
                // Only a word parameter, or a location named by its word,
                // may be other than a number: the engine would run the rest
                // as a number it never was.
                static const QStringList places{u"NOTCR"_s, u"WORN"_s, u"CARRIED"_s, u"HERE"_s};
                static const QList<int> numbered{LocationKind, MessageKind, ObjectKind, ProcessKind,
                                                 SystemMessageKind, FlagKind, ValueKind};
                if (!numbered.contains(range.kind[k])
                    || (range.kind[k] == LocationKind && places.contains(token.toUpper())))
                    continue;
                return u"Condact ("_s + name + u") has "_s + token + u" where its parameter "_s
                       + QString::number(k + 1) + u" must be a number"_s;
            }
            int high = -1;
            switch (range.kind[k]) {
            // The classic systems keep 256 flags; above them lie the engine's own.
            case FlagKind: high = 255; break;
            case ValueKind: high = range.limit[k] > 0 ? range.limit[k] : -1; break;
            case LocationKind: high = v >= 252 && v <= 255 ? 255 : kHighestRow; break;
            case ObjectKind: case MessageKind: case SystemMessageKind: high = kHighestRow; break;
            case ProcessKind: high = adventure::HighestProcessTable; break;
            default: break;
            }
            if (v < 0 || (high >= 0 && v > high))
                return u"Condact ("_s + name + u") has "_s + token + u", outside 0 to "_s
                       + QString::number(std::max(high, 0)) + u" that it takes"_s;
        }
        i += range.count + 1;
    }
    return QString();
}

} // namespace orvix::formats
