// Imports an ACE source whose one message holds 20,000 tags the format does
// not know, so that the reader writes 20,000 status lines and the import is
// then refused at the message's line (the adventure defines no such tags),
// through the import window itself (shown, headless unless a platform is named), against the
// floor: the same import without the window, its lines kept in a string. The
// window must keep up with its status: the import through it within 2 times
// the floor.
//
// Seven rounds by default: on a busy machine a round of either can take
// twice its usual time, and the median of three then follows the load.
//
//   bench_import_status [rounds] [lines ...]   (default 7 rounds of 20,000 lines;
//                                               each size named is run and judged;
//                                               exit 2 when a target is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "core/Database.h"
#include "core/PromptService.h"
#include "ide/ImportExportRun.h"
#include "ide/StatusLogView.h"
#include "ide/frmSrcImport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {


// An ACE source with message 0 of `tags` tags the format does not know,
// numbered, each named as it is read; its path, or empty.
QString WriteSource(const QString &path, int tags)
{
    return bench::WriteAceTagSource(path, tags, [](int i) { return u"<nosuch%1>"_s.arg(i); });
}

// The refusal both imports end with: the first unknown tag, at the message's line.
bool RefusedAtTheMessage(const QString &text)
{
    return text.contains(u"line 6: message 0, its text at \"<nosuch0>word\": Invalid Tag: <NOSUCH0>."_s);
}

// The status lines that name an unknown colour, in order: their count, or
// -1 when one is missing, repeated or out of order.
int TagLinesInOrder(const QString &status)
{
    int next = 0;
    for (const QStringView line : QStringView(status).split(u'\n')) {
        static constexpr QStringView kNamed = u"the tag <nosuch";
        const qsizetype at = line.indexOf(kNamed);
        if (at < 0)
            continue;
        const QStringView rest = line.mid(at + kNamed.size());
        if (rest.left(rest.indexOf(u'>')).toInt() != next)
            return -1;
        ++next;
    }
    return next;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::DialogBenchStart<QApplication> start(argc, argv, ORVIX_DEFINITIONS_FILE);
    QTemporaryDir &temp = start.temp;
    bench::RunArgs args = bench::runArgs(argc, argv, {bench::sized(20000, 200)});
    if (argc < 2)
        args.rounds = bench::sized(7, 1);
    bench::GoAhead answers;
    core::setPromptService(&answers);
    bench::Verdicts verdicts(args.sizes);
    int round = 0;
    // Every size asked for, in the order given: each its own source, rounds and judgement.
    for (const int lines : args.sizes) {
        const QString source = WriteSource(temp.filePath(u"Tags%1.txt"_s.arg(lines)), lines);
        if (source.isEmpty()) {
            std::fprintf(stderr, "cannot write the source\n");
            return 1;
        }
        bool sound = true;
        QString shownOnce, logOnce;

        // The work: the main button of the import window, shown.
        const auto work = [&] {
            auto d = std::make_unique<ide::frmSrcImport>(ide::SourceMode::Import);
            d->show();
            QApplication::processEvents();
            d->optOption[4]->click();
            d->lblSource->setText(source);
            d->lblDataBase->setText(temp.filePath(u"Window%1.tqx"_s.arg(round++)));
            const double ms = bench::timed([&] { d->cmdImport->click(); });
            if (d->imported() || !RefusedAtTheMessage(d->statusText())) {
                std::fprintf(stderr, "the import through the window did not end refused at the message:\n%s\n",
                             qPrintable(d->statusText().right(2000)));
                sound = false;
            } else if (shownOnce.isEmpty()) {
                shownOnce = d->txtStatus->toPlainText();
                logOnce = d->statusText();
            }
            core::CloseDatabase();
            return ms;
        };
        // The floor: the same import without the window, its lines kept in a string.
        const auto floor = [&] {
            const QString target = temp.filePath(u"Bare%1.tqx"_s.arg(round++));
            bench::ExportLog log;
            ide::RunOutcome out;
            const double ms = bench::timed([&] { out = ide::ImportIt(u"ACE"_s, source, target, log); });
            if (out.done || !RefusedAtTheMessage(out.message + log.status)) {
                std::fprintf(stderr, "the import without the window did not end refused at the message: %s\n",
                             qPrintable(out.message));
                sound = false;
            }
            core::CloseDatabase();
            return ms;
        };

        bench::Paired paired;
        for (int r = 0; r < args.rounds && sound; ++r) {
            paired.work.push_back(work());
            paired.floor.push_back(floor());
            if (r == 0 && sound) {
                // The workload does what it claims: every line, once and in order, in the log and in the box.
                const int inLog = TagLinesInOrder(QString(logOnce).replace(u"\r\n"_s, u"\n"_s));
                const int inBox = TagLinesInOrder(shownOnce);
                std::printf("%d status lines asked for, naming a tag: %d in the log, %d in the box\n", lines, inLog,
                            inBox);
                if (inLog != lines || inBox != lines || shownOnce != QString(logOnce).replace(u"\r\n"_s, u"\n"_s)) {
                    std::fprintf(stderr, "the window does not show the %d status lines in order\n", lines);
                    return 1;
                }
            }
        }
        if (!sound)
            return 1;
        bench::report(bench::format("ACE import of %d status lines through the import window", lines).c_str(), paired,
                      "the same import without the window");
        bench::judgeWork(verdicts, bench::format("%d status lines", lines), paired, 10000, 2);
    }
    core::setPromptService(nullptr);
    bench::reportPeak();
    return verdicts.finish();
}
