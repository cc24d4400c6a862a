// The status box of the import and Verify windows: its lines as the log
// writes them (line breaks split between batches), the lines a user selects
// and copies, and the view following the end unless the user scrolled up.

#include "ide/StatusLines.h"
#include "ide/StatusLogView.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using orvix::ide::StatusLines;
using orvix::ide::StatusLogView;

namespace {

struct Batches
{
    QStringList batches; // each shown on its own
    QString text;        // what the box holds after them
    qsizetype lines;
};

} // namespace

TEST(StatusBox, LinesSplitAsTheLogBreaksThemAcrossBatches)
{
    const Batches cases[] = {
        {{}, u""_s, 1},
        {{u"one\r\n"_s, u"two"_s}, u"one\ntwo"_s, 2},
        // A CR LF split between two batches is one line break, not two.
        {{u"one\r"_s, u"\ntwo\r\n"_s}, u"one\ntwo\n"_s, 3},
        {{u"one\r"_s, u"\r\n"_s, u"\n"_s}, u"one\n\n\n"_s, 4},
        // A CR at the end waits to be shown until the next batch says what it is.
        {{u"one\r"_s}, u"one"_s, 1},
        {{u"one\r"_s, u"two"_s}, u"one\ntwo"_s, 2},
        {{u"a\rb\n\nc\u2029d\u2028e"_s}, u"a\nb\n\nc\nd\ne"_s, 6},
        {{u"5 "_s, u""_s, u"two\r\nthree\r\n"_s}, u"5 two\nthree\n"_s, 3},
        {{u"Gr\u00f6\u00dfe \u20ac\r"_s, u"\nna\u00efve \U0001F600"_s}, u"Gr\u00f6\u00dfe \u20ac\nna\u00efve \U0001F600"_s, 2},
    };
    for (const Batches &c : cases) {
        StatusLogView box;
        for (const QString &batch : c.batches)
            box.append(batch);
        EXPECT_EQ(box.toPlainText(), c.text) << c.batches.join(u'|').toStdString();
        EXPECT_EQ(box.lines().lineCount(), c.lines) << c.batches.join(u'|').toStdString();
        EXPECT_EQ(box.lines().text(), c.batches.join(QString())) << "the log as written";
    }

    // Lines by number, ranges of them, and the longest; a CR held back is
    // dropped when the log is emptied.
    StatusLines lines;
    lines.append(u"one\r\nthree33\r\n\r\nfour"_s);
    EXPECT_EQ(lines.line(1), u"three33"_s);
    EXPECT_EQ(lines.line(2), u""_s);
    EXPECT_EQ(lines.line(3), u"four"_s);
    EXPECT_EQ(lines.longestLine(), 1);
    EXPECT_EQ(lines.linesText(1, 3), u"three33\n\nfour"_s);
    EXPECT_EQ(lines.linesText(-5, 0), u"one"_s);
    EXPECT_EQ(lines.linesText(3, 99), u"four"_s);
    EXPECT_EQ(lines.linesText(2, 1), u""_s);
    lines.append(u" and the longest\r"_s);
    EXPECT_EQ(lines.longestLine(), 3);
    lines.clear();
    lines.append(u"\nafter"_s);
    EXPECT_EQ(lines.plainText(), u"\nafter"_s);
    EXPECT_EQ(lines.lineCount(), 2);
}

// A log of many blocks: lines written in pieces that cut lines and their
// CR LF anywhere, one line longer than a block, each line whole and in order.
TEST(StatusBox, ALongLogKeepsEveryLineWhole)
{
    QString written;
    QStringList expected;
    for (int i = 0; i < 12000; ++i) {
        expected << u"line %1 of the log, with \u00e9 and some words to fill it"_s.arg(i);
        if (i == 7000)
            expected.back() += QString(300 * 1024, u'x');
        written += expected.back() + u"\r\n"_s;
    }
    expected << QString();
    StatusLines lines;
    for (qsizetype at = 0, step = 1; at < written.size(); at += step, step = step * 7 % 1000 + 1)
        lines.append(QStringView(written).sliced(at, std::min(step, written.size() - at)));
    ASSERT_EQ(lines.lineCount(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        ASSERT_EQ(lines.line(i), expected[i]) << i;
    EXPECT_EQ(lines.longestLine(), 7000);
    EXPECT_EQ(lines.text(), written);
    EXPECT_EQ(lines.plainText(), expected.join(u'\n'));
    EXPECT_EQ(lines.linesText(3000, 9000), expected.mid(3000, 6001).join(u'\n'));
}

// Lines chosen with the mouse and keys, copied as plain text.
TEST(StatusBox, SelectedLinesAreCopiedAsPlainText)
{
    StatusLogView box;
    box.resize(300, 200);
    box.show();
    box.append(u"zero\r\none\r\ntwo\r\nthree\r\nfour\r\n"_s);
    QWidget *area = box.viewport();
    const int height = box.fontMetrics().height();
    const auto rowY = [&](int line) { return 4 + line * height + height / 2; };

    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, rowY(1)));
    EXPECT_EQ(box.selectedText(), u"one"_s);
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, rowY(3)));
    EXPECT_EQ(box.selectedText(), u"one\ntwo\nthree"_s);
    QTest::keyClick(&box, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(box.selectedText(), u"one\ntwo\nthree\nfour"_s);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.selectedText(), u"three"_s);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box.selectedText(), u"zero\none\ntwo\nthree"_s);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"zero\none\ntwo\nthree"_s);

    // Dragging from a line to another selects those between.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, rowY(4)));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, rowY(2)), area->mapToGlobal(QPointF(10, rowY(2))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(10, rowY(2)));
    EXPECT_EQ(box.selectedText(), u"two\nthree\nfour"_s);

    // The context menu: Copy, and Select All, which copies the whole log.
    std::unique_ptr<QMenu> menu(box.createContextMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), u"&Copy"_s);
    EXPECT_EQ(menu->actions()[1]->text(), u"Select All"_s);
    menu->actions()[1]->trigger();
    menu->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), box.toPlainText());
    box.clear();
    EXPECT_EQ(box.selectedText(), u""_s);
    std::unique_ptr<QMenu> empty(box.createContextMenu(nullptr));
    EXPECT_FALSE(empty->actions()[0]->isEnabled());
}

// The view shows the last line as lines arrive, unless the user has
// scrolled up to read: then it stays, until they go back to the end.
TEST(StatusBox, ViewFollowsTheEndUnlessScrolledUp)
{
    StatusLogView box;
    box.resize(300, 150);
    box.show();
    const auto lines = [](int from, int count) {
        QString text;
        for (int i = from; i < from + count; ++i)
            text += u"line %1\r\n"_s.arg(i);
        return text;
    };
    const auto lastShown = [&box] { return box.firstVisibleLine() + box.visibleLines() - 1; };
    box.append(lines(0, 100));
    EXPECT_EQ(lastShown(), 100) << "the empty line after the last";
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());

    box.verticalScrollBar()->setValue(10);
    box.append(lines(100, 100));
    EXPECT_EQ(box.firstVisibleLine(), 10);

    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(lastShown(), 200);
    box.append(lines(200, 50));
    EXPECT_EQ(lastShown(), 250);
    EXPECT_EQ(box.lines().line(249), u"line 249"_s);

    // A window's log emptied and written again between two paints while the
    // user reads: the box follows the new log's end.
    StatusLines log;
    box.setLines(&log);
    log.append(lines(0, 300));
    box.refresh();
    box.verticalScrollBar()->setValue(10);
    log.clear();
    log.append(lines(0, 150));
    box.refresh();
    EXPECT_EQ(lastShown(), 150);

    // A line longer than the view is reached with the horizontal scroll bar.
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);
    box.append(QString(400, u'w'));
    EXPECT_GT(box.horizontalScrollBar()->maximum(), 0);
}
