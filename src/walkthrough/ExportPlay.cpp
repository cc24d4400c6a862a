#include "ExportPlay.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

QString Quoted(const QString &answer)
{
    QString one = answer.simplified();
    if (one.size() > 200)
        one = one.left(200) + u"..."_s;
    return u"\""_s + one + u'"';
}

} // namespace

ExportPlay JudgeWalkthroughsOnReadBack(const QString &writtenPath, const QString &readBackPath,
                                      std::vector<Cause> causes, const std::function<bool(int walk, int walks)> &going)
{
    ExportPlay out;
    const QStringList walks = WalkthroughsOf(writtenPath);
    if (walks.isEmpty())
        return out;
    ReadBackProof proof(writtenPath, readBackPath, std::move(causes));
    int index = 0;
    if (going)
        proof.going = [&] { return going(index, int(walks.size())); };
    out.lines << u"The author's walkthroughs, replayed on the read-back:"_s;
    const QString base = QFileInfo(writtenPath).completeBaseName();
    for (; index < int(walks.size()); ++index) {
        const QString &walk = walks[index];
        const QString name = WalkthroughName(walk, base);
        const ReadResult read = ReadWalkthrough(walk);
        const Judgement judged = read.walk ? proof.judge(*read.walk) : Judgement{read.error, false, {}, {}, {}};
        if (judged.cancelled || proof.cancelled()) {
            out.cancelled = true;
            return out;
        }
        if (!judged.error.isEmpty()) {
            out.lines << u"  "_s + name + u": cannot be replayed: "_s + judged.error;
            ++out.unexplained;
            continue;
        }
        QStringList found;
        for (std::size_t t = 0; t < judged.verdicts.size(); ++t)
            if (judged.verdicts[t].kind != Verdict::Kind::Same)
                found << u"    turn "_s + QString::number(judged.written.turns[t].number) + u" ("_s
                             + InputText(judged.written.turns[t]) + u"): "_s
                             + VerdictText(judged.verdicts[t], judged, t, proof.causes());
        out.lines << u"  "_s + name
                         + (found.isEmpty() ? u": answers on the read-back as on the adventure"_s
                                            : u": "_s + QString::number(found.size())
                                                  + (found.size() == 1 ? u" turn answers"_s : u" turns answer"_s)
                                                  + u" otherwise"_s);
        out.lines << found;
        if (judged.unexplained())
            ++out.unexplained;
    }
    return out;
}

QStringList ReplayBesideImport(const QString &sourcePath, const QString &newAdventure)
{
    const QStringList walks = WalkthroughsOf(sourcePath);
    if (walks.isEmpty())
        return {};
    QStringList out{u"The walkthroughs beside "_s + QFileInfo(sourcePath).fileName()
                    + u", replayed on the new adventure:"_s};
    ReplayOptions options;
    options.anyType = true;
    options.anyAdventure = true;
    const QString base = QFileInfo(sourcePath).completeBaseName();
    for (const QString &walk : walks) {
        const ReplayOutcome outcome = ReplayFile(walk, newAdventure, options);
        out << u"  "_s + WalkthroughName(walk, base) + u": "_s + outcome.summary();
        for (const Turn &t : outcome.turns)
            if (t.differs)
                out << u"    turn "_s + QString::number(t.number) + u" ("_s + InputText(t) + u"): recorded "_s
                           + Quoted(t.recorded) + u", now "_s + Quoted(t.present);
    }
    return out;
}

QString UnexplainedWalkthroughsText(int unexplained)
{
    if (unexplained <= 0)
        return {};
    return QString::number(unexplained)
           + (unexplained == 1 ? u" walkthrough answers"_s : u" walkthroughs answer"_s)
           + u" otherwise on the read-back, unexplained"_s;
}

} // namespace orvix::walkthrough
