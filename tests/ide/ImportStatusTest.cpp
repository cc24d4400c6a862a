// The import window's status while a long import runs: the box shows the
// lines as they come, each time the window paints, and at the end the whole
// log, every line once and in order.

#include "ExtractFixture.h"
#include "TestScope.h"
#include "ide/ImportExportRun.h"
#include "ide/StatusLogView.h"
#include "ide/frmSrcImport.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class ImportStatus : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        ide::SourceType().clear();
    }
};

// An ACE source whose message 0 holds `tags` tags the format does not know,
// numbered, a hundred a line: each gives one status line.
QString sourceOfUnknownTags(int tags)
{
    QStringList lines{u"/VOC"_s, u"LAMP 50 noun"_s, u"/STX"_s, u"/MTX"_s, u"/0"_s};
    QString line;
    for (int i = 0; i < tags; ++i) {
        line += u"<nosuch%1>word "_s.arg(i);
        if ((i + 1) % 100 == 0 || i + 1 == tags) {
            lines << line;
            line.clear();
        }
    }
    lines << u"/OTX"_s << u"/LTX"_s << u"/CON"_s << u"/OBJ"_s << u"/PRO 0"_s;
    return test::writeFile(tempPath(u"src/tags.txt"_s), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
}

} // namespace

TEST_F(ImportStatus, TheBoxShowsEveryLineInOrderAsTheImportRuns)
{
    constexpr int kTags = 20000;
    const QString source = sourceOfUnknownTags(kTags);
    ide::frmSrcImport d(ide::SourceMode::Import);
    d.show();
    d.optOption[4]->click();
    ASSERT_EQ(ide::SourceType(), u"ACE"_s);
    d.lblSource->setText(source);
    d.lblDataBase->setText(tempPath(u"games/Tags.tqx"_s));

    // What the box shows each time the window may paint during the run.
    QStringList seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (d.running() && (seen.isEmpty() || seen.last() != d.txtStatus->toPlainText()))
            seen << d.txtStatus->toPlainText();
    });
    poll.start();
    test::prompts().allowAnyMessage();
    d.cmdImport->click();
    poll.stop();
    // The tags stay in the text, which the adventure does not define: the
    // import refuses it, naming their first line, at the end of the log.
    ASSERT_FALSE(d.imported());
    EXPECT_TRUE(d.statusText().contains(u"tags.txt line 6: message 0, its text at \"<nosuch0>word\": Invalid Tag: "_s
                                        u"<NOSUCH0>."_s))
        << d.statusText().right(2000).toStdString();

    // The whole log, as written.
    const QString shown = d.txtStatus->toPlainText();
    EXPECT_EQ(shown, QString(d.statusText()).replace(u"\r\n"_s, u"\n"_s));
    // Each tag's line once, in the order of the tags.
    static const QRegularExpression tag(u"the tag <nosuch(\\d+)> is not an ACE tag"_s);
    int next = 0;
    for (const QString &line : shown.split(u'\n')) {
        if (const auto m = tag.match(line); m.hasMatch()) {
            ASSERT_EQ(m.captured(1).toInt(), next) << line.toStdString();
            ++next;
        }
    }
    EXPECT_EQ(next, kTags);
    // The box showed the run's progress: lines appeared while it ran, some
    // before all, and what it showed at each moment was the start of the
    // log. (The tags' lines may all come between two paints: the box keeps
    // up with them.)
    for (const QString &s : seen)
        EXPECT_TRUE(shown.startsWith(s)) << s.right(200).toStdString();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&shown](const QString &s) {
        return s.contains(u"Creating default database"_s) && s.size() < shown.size();
    })) << seen.size() << " moments seen";
}
