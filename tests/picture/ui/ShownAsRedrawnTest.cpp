// The editor's window driven by keys as the author drives it: after every
// Enter the canvas shows what REDRAW shows of the same drawstring.
#include "EditorFixture.h"

#include "picture/ui/frmGraphics.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <variant>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

struct Point
{
    int x, y;
};
// A typed line (Enter ends it) or a cursor position reached with the cursor keys.
using Step = std::variant<QString, Point>;

class Editing
{
public:
    explicit Editing(int picture)
        : w(picture)
    {
        w.editor().setPacer(nullptr);
        w.show();
    }

    void run(const std::vector<Step> &steps)
    {
        for (const Step &step : steps) {
            if (const auto *line = std::get_if<QString>(&step)) {
                QTest::keyClicks(w.txtCommand, *line);
                QTest::keyClick(w.txtCommand, Qt::Key_Return);
                ASSERT_TRUE(w.txtCommand->text().isEmpty()) << "refused: " << line->toStdString();
            } else {
                moveTo(std::get<Point>(step));
            }
        }
    }

    // Moves the graphics cursor with the arrow keys, by cells (Shift) while far.
    void moveTo(Point to)
    {
        const auto along = [this](int to, auto current, Qt::Key up, Qt::Key down) {
            for (int from = current(); from != to; from = current()) {
                const bool far = std::abs(to - from) >= 8;
                QTest::keyClick(w.txtCommand, to > from ? up : down, far ? Qt::ShiftModifier : Qt::NoModifier);
            }
        };
        along(to.x, [this] { return w.editor().state().intCursorX; }, Qt::Key_Right, Qt::Key_Left);
        along(to.y, [this] { return w.editor().state().intCursorY; }, Qt::Key_Up, Qt::Key_Down);
    }

    const picture::PictureBox &display() { return w.editor().drawer().Picture1; }

    // The canvas as it stands, then REDRAW is typed and the canvas it shows.
    std::pair<picture::PictureBox, picture::PictureBox> shownAndRedrawn()
    {
        const picture::PictureBox shown = display();
        run({u"REDRAW"_s});
        return {shown, display()};
    }

    picture::frmGraphics w;
};

} // namespace

// DEFPAPER and DEFINK typed on an empty picture: the canvas takes the new
// colours at once, and what is drawn next is drawn in them.
TEST_F(EditorTest, DefaultColoursShowAtEnterAsARedrawShowsThem)
{
    struct Sequence
    {
        std::vector<Step> steps;
        bool warned; // DEFPAPER after a command warns of the redraw
        QString defaults = u"Default - Ink: 7     Paper: 0"_s;
    };
    const Sequence sequences[] = {
        {{u"DEFPAPER 0"_s, u"DEFINK 7"_s}, false},
        {{u"DEFPAPER 0"_s, u"DEFINK 7"_s, Point{40, 100}, u"PLOT"_s, Point{90, 60}, u"LINE"_s, Point{60, 70},
          u"FILL"_s, Point{90, 60}},
         false},
        {{u"DEFINK 7"_s, Point{40, 100}, u"PLOT"_s, u"DEFPAPER 0"_s, Point{90, 60}, u"LINE"_s}, true},
        // An ink the colour of the paper draws as the saved picture has it: unseen.
        {{Point{40, 100}, u"PLOT"_s, u"INK 7"_s, Point{90, 60}, u"LINE"_s}, false, u"Default - Ink: 0     Paper: 7"_s},
    };
    for (const Sequence &sequence : sequences) {
        SCOPED_TRACE(testing::Message() << "sequence of " << sequence.steps.size() << " steps");
        addPicture(5, u"END"_s, u"Picture"_s, 7, 0);
        Editing e(5);
        if (sequence.warned)
            prompts().expectMessage(u"Changing The default Paper at this time will cause a ReDraw"_s,
                                    core::PromptAnswer::Ok);
        e.run(sequence.steps);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(e.w.editor().statusLines().at(2), sequence.defaults);
        const auto [shown, redrawn] = e.shownAndRedrawn();
        EXPECT_TRUE(sameSurface(shown, redrawn));
    }
}

namespace {
// Two boxes with their left-hand one filled; the pen ends in the other's corner.
const QString TwoBoxes = u"ABSMOVE 20 20 LINE 0 60 0 LINE 0 0 60 LINE 0 -60 0 LINE 0 0 -60 FILL 10 10 "
                         u"ABSMOVE 120 20 LINE 0 60 0 LINE 0 0 60 LINE 0 -60 0 LINE 0 0 -60 END"_s;
} // namespace

// A FILL typed after REDRAW of a picture with a fill: the cursor line stands
// from the pen to the cursor afterwards, the pen's pixel keeps its colour,
// and the cursor line leaves nothing behind when it moves.
TEST_F(EditorTest, AFillTypedAfterARedrawKeepsTheCursorLineInStep)
{
    addPicture(5, TwoBoxes, u"Picture"_s, 7, 0);
    const Point pen{120, 20};
    const Point inside{150, 50};
    {
        Editing e(5);
        e.run({u"REDRAW"_s, inside, u"FILL"_s});
        if (HasFatalFailure())
            return;
        // The canvas is the redrawn picture with the cursor line on it.
        const auto [shown, redrawn] = e.shownAndRedrawn();
        int onLine = 0;
        for (int r = 0; r < picture::PictureBox::Height; ++r)
            for (int c = 0; c < picture::PictureBox::Width; ++c) {
                if (shown.at(c, r) == redrawn.at(c, r))
                    continue;
                const int x = c;
                const int y = picture::PictureBox::Height - 1 - r;
                EXPECT_TRUE(x - pen.x == y - pen.y && x >= pen.x && x <= inside.x)
                    << "off the cursor line at " << x << ',' << y;
                ++onLine;
            }
        EXPECT_GE(onLine, 10) << "the cursor line shows";
    }
    // Back on the pen the cursor line has gone and the pen's pixel is as
    // redrawn; a move and a PLOT leave no dotted pixels behind.
    for (const Point last : {pen, Point{100, 100}}) {
        Editing e(5);
        e.run({u"REDRAW"_s, inside, u"FILL"_s, last});
        if (last.x != pen.x)
            e.run({u"PLOT"_s});
        if (HasFatalFailure())
            return;
        const auto [shown, redrawn] = e.shownAndRedrawn();
        EXPECT_TRUE(sameSurface(shown, redrawn)) << "last at " << last.x << ',' << last.y;
    }
}

// A GOSUB typed at the pen draws the subroutine as a redraw draws it, and
// the cursor line, moved about afterwards, leaves nothing behind: back on
// the pen, where the subroutine left it, the canvas is the redrawn picture.
TEST_F(EditorTest, TheCursorLineLeavesNothingBehindAfterAGosub)
{
    addPicture(7, u"RELMOVE 10 10 LINE 0 30 0 LINE 0 0 20 END"_s, u"Subroutine"_s, 7, 0);
    addPicture(5, u"END"_s, u"Picture"_s, 7, 0);
    const Point pen{40, 40};
    Editing e(5);
    e.run({pen, u"ABSMOVE"_s, u"GOSUB 0 7"_s, Point{120, 100}, Point{60, 150}, Point{200, 30}, Point{80, 70}});
    if (HasFatalFailure())
        return;
    EXPECT_EQ(e.w.editor().drawstringText, u"ABSMOVE 40 40 GOSUB sc=0 7 END"_s);
    const auto [shown, redrawn] = e.shownAndRedrawn();
    EXPECT_TRUE(sameSurface(shown, redrawn));
}

// A letter typed with TEXT, or a subroutine drawn by a typed GOSUB, leaves
// the pens where its drawing left them, as a redraw does: the LINE, RELMOVE
// and fill typed after it start there, and the canvas, REDRAW and the BMP
// that Update writes show the same picture.
TEST_F(EditorTest, CommandsAfterATypedLetterStartWhereARedrawStartsThem)
{
    addPicture(7, u"RELMOVE 10 10 LINE 0 30 0 LINE 0 0 20 END"_s, u"Subroutine"_s, 7, 0);
    const std::vector<Step> sequences[] = {
        {Point{96, 48}, u"ABSMOVE"_s, Point{16, 144}, u"TEXT 0 65"_s, Point{160, 48}, u"LINE"_s},
        {Point{96, 48}, u"ABSMOVE"_s, Point{16, 144}, u"TEXT 0 65"_s, Point{60, 100}, u"RELMOVE"_s,
         Point{160, 48}, u"LINE"_s},
        {Point{8, 8}, u"ABSMOVE"_s, Point{120, 8}, u"LINE"_s, Point{120, 120}, u"LINE"_s, Point{8, 8}, u"LINE"_s,
         Point{40, 160}, u"TEXT 0 66"_s, Point{100, 40}, u"FILL"_s, Point{200, 100}, u"LINE"_s},
        {Point{40, 40}, u"ABSMOVE"_s, u"GOSUB 0 7"_s, Point{200, 30}, u"LINE"_s},
    };
    int sequence = 0;
    for (const std::vector<Step> &steps : sequences) {
        SCOPED_TRACE(testing::Message() << "sequence " << sequence);
        addPicture(5, u"END"_s, u"Picture"_s, 7, 0);
        Editing e(5);
        e.run(steps);
        if (HasFatalFailure())
            return;
        const picture::PictureBox shown = e.display();
        picture::PictureEditor &editor = e.w.editor();
        editor.saveName = u"shown"_s + QString::number(sequence) + u".bmp"_s;
        prompts().expectMessage(u"Does picture draw OK"_s, core::PromptAnswer::Yes);
        ASSERT_TRUE(editor.update());
        const QImage saved(folder() + u'/' + editor.saveName);
        ASSERT_EQ(saved.size(), QSize(picture::PictureBox::Width, picture::PictureBox::Height));
        int differing = 0;
        for (int r = 0; r < picture::PictureBox::Height; ++r)
            for (int c = 0; c < picture::PictureBox::Width; ++c) {
                const unsigned int v = shown.at(c, r);
                differing += (saved.pixel(c, r) & 0xFFFFFF) != (qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF) & 0xFFFFFF);
            }
        EXPECT_EQ(differing, 0) << "pixels of the BMP that the canvas did not show";
        Editing again(5);
        again.run({u"REDRAW"_s});
        EXPECT_TRUE(sameSurface(shown, again.display()));
        ++sequence;
    }
}

} // namespace orvix::test
