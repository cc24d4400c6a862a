#include "ExportPlay.h"

#include "ReportExcuses.h"

#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Markup.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

// The pieces of a named text item as the game shows them: its stored text
// without tags, cut at each "_" (an object's name goes there), pieces too
// short to tell anything apart left out.
QStringList ShownPieces(core::Connection &db, const QString &item)
{
    static const QHash<QString, QString> sql{
        {u"Message"_s, u"SELECT msgmsg FROM Messages WHERE msgnum = ?"_s},
        {u"System Message"_s, u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = ?"_s},
        {u"Location"_s, u"SELECT locdesc FROM Locations WHERE locnum = ?"_s},
        {u"Object"_s, u"SELECT objdesc FROM Objects WHERE objnum = ?"_s}};
    const QString kind = item.section(u' ', 0, -2);
    if (!sql.contains(kind))
        return {};
    QString text;
    try {
        text = db.scalar(sql.value(kind), {item.section(u' ', -1).toInt()}).toString();
    } catch (const core::OrvixError &) {
        return {};
    }
    // A line break shows as one: between words it is a blank of the answer.
    const auto &cs = core::coreState();
    text = core::StripTags(text).replace(cs.strCurChr, u" "_s).replace(cs.strOldChr, u" "_s);
    QStringList out;
    for (const QString &piece : text.split(u'_'))
        if (const QString shown = piece.simplified(); shown.size() >= 6)
            out << shown;
    return out;
}

bool ShowsAny(const QString &answer, const QStringList &pieces)
{
    const QString shown = answer.simplified();
    return std::any_of(pieces.begin(), pieces.end(), [&](const QString &p) { return shown.contains(p); });
}

// What a report line explains, with the texts it names as the written game shows them.
struct Cause
{
    const Excuse *excuse;
    QStringList pieces; // of its texts, carry refusals and object refusals
};

std::vector<Cause> CausesOf(const std::vector<Excuse> &excuses, const QString &writtenPath)
{
    std::vector<Cause> out;
    core::Connection db;
    const bool open = db.open(writtenPath, core::DerivedPassword(writtenPath)) == core::Connection::OpenStatus::Ok;
    using namespace adventure;
    for (const Excuse &e : excuses) {
        Cause c{&e, {}};
        QStringList items = e.texts;
        if (e.carryLimit)
            for (int n : {int(SysMsg::HandsFull), int(SysMsg::TooHeavy)})
                items << u"System Message "_s + QString::number(n);
        if (e.objectActions)
            for (int n : {int(SysMsg::NotWearingThat), int(SysMsg::AlreadyWearing), int(SysMsg::CannotWear)})
                items << u"System Message "_s + QString::number(n);
        if (open)
            for (const QString &item : items)
                c.pieces << ShownPieces(db, item);
        out.push_back(std::move(c));
    }
    return out;
}

// The cause of a turn answered otherwise; `parts` says whether the games part there.
const Excuse *Explain(const Turn &a, const Turn &b, const std::vector<Cause> &causes, int length, bool &parts)
{
    const QString command = a.kind == StepKind::Command || a.kind == StepKind::Answer ? a.input : QString();
    for (const Cause &c : causes) {
        const Excuse &e = *c.excuse;
        const bool byWord = !command.isEmpty()
                            && ((!e.words.isEmpty() && HoldsWord(command, e.words, length))
                                || (!e.firstWords.isEmpty()
                                    && HoldsWord(FirstReadWord(command, e.unread, length), e.firstWords, length)));
        const bool longer = e.wordLetters > 0 && !command.isEmpty()
                            && HoldsLongerWord(command, e.wordLetters, e.cutWords);
        const bool byText = ShowsAny(a.present, c.pieces) || ShowsAny(b.present, c.pieces);
        if (byWord || longer || byText) {
            parts = byWord || longer || e.carryLimit || e.objectActions || e.statusWaits;
            return &e;
        }
    }
    return nullptr;
}

QString Quoted(const QString &answer)
{
    QString one = answer.simplified();
    if (one.size() > 200)
        one = one.left(200) + u"..."_s;
    return u"\""_s + one + u'"';
}

} // namespace

ReadBackPlays ReplayOnReadBack(const QString &writtenPath, const QString &readBackPath)
{
    ReadBackPlays out;
    out.walkthroughs = WalkthroughsOf(writtenPath);
    // The read-back is this adventure's by how it was made; the file's
    // format may carry neither its name nor its rules.
    ReplayOptions options;
    options.anyType = true;
    options.anyAdventure = true;
    for (const QString &walk : out.walkthroughs)
        out.outcomes.push_back(ReplayFile(walk, readBackPath, options));
    return out;
}

ExportPlay CompareOnReadBack(const QString &writtenPath, const ReadBackPlays &readBack, const QString &report)
{
    ExportPlay out;
    if (readBack.walkthroughs.isEmpty())
        return out;
    const std::vector<Excuse> excuses = ExcusesOfReport(report);
    const std::vector<Cause> causes = CausesOf(excuses, writtenPath);
    out.lines << u"The author's walkthroughs, replayed on the read-back:"_s;
    const QString base = QFileInfo(writtenPath).completeBaseName();
    for (qsizetype w = 0; w < readBack.walkthroughs.size(); ++w) {
        const QString name = WalkthroughName(readBack.walkthroughs.at(w), base);
        const ReplayOutcome a = ReplayFile(readBack.walkthroughs.at(w), writtenPath);
        const ReplayOutcome &b = readBack.outcomes.at(size_t(w));
        if (!a.error.isEmpty() || !b.error.isEmpty()) {
            out.lines << u"  "_s + name + u": cannot be replayed: "_s + (a.error.isEmpty() ? b.error : a.error);
            ++out.unexplained;
            continue;
        }
        int length = adventure::WordLengthOfType(a.present.type);
        length = std::min(length, adventure::WordLengthOfType(b.present.type));
        QStringList found;
        const Excuse *parted = nullptr;
        int partedAt = 0;
        bool unexplained = false;
        for (size_t i = 0; i < a.turns.size() && i < b.turns.size(); ++i) {
            const Turn &x = a.turns[i], &y = b.turns[i];
            if (SameAnswer(x.present, y.present))
                continue;
            const QString head = u"    turn "_s + QString::number(x.number) + u" ("_s + InputText(x) + u"): "_s;
            bool parts = false;
            if (const Excuse *why = Explain(x, y, causes, length, parts)) {
                found << head + u"explained by \""_s + why->line + u'"';
                if (parts && !parted) {
                    parted = why;
                    partedAt = x.number;
                }
                continue;
            }
            // Once the games have parted, what follows may differ too.
            if (parted) {
                found << head + u"follows from turn "_s + QString::number(partedAt) + u", as \""_s + parted->line
                             + u"\" says"_s;
                continue;
            }
            unexplained = true;
            found << head + u"unexplained: the adventure answers "_s + Quoted(x.present) + u", the read-back "_s
                         + Quoted(y.present);
        }
        out.lines << u"  "_s + name
                         + (found.isEmpty() ? u": answers on the read-back as on the adventure"_s
                                            : u": "_s + QString::number(found.size())
                                                  + (found.size() == 1 ? u" turn answers"_s : u" turns answer"_s)
                                                  + u" otherwise"_s);
        out.lines << found;
        if (unexplained)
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
