// Where the program's windows open and how big: whole on the screen, wide
// enough for their captions, at the size the user gave them last.

#include "TestSupport.h"
#include "core/Settings.h"
#include "core/gui/WidgetPromptService.h"
#include "core/gui/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

TEST(WindowPlacement, FitOnScreenGrowsCutsAndMovesInside)
{
    const QRect screen(0, 0, 800, 600);
    struct Case
    {
        QRect frame;
        QSize needed;
        QRect fitted;
    };
    const Case cases[] = {
        {{100, 100, 300, 200}, {0, 0}, {100, 100, 300, 200}},     // already fits
        {{100, 100, 300, 200}, {400, 250}, {100, 100, 400, 250}}, // grown to what it needs
        {{700, 500, 300, 200}, {0, 0}, {500, 400, 300, 200}},     // partly off the right and bottom
        {{-50, -20, 300, 200}, {0, 0}, {0, 0, 300, 200}},         // partly off the left and top
        {{0, 0, 1600, 1200}, {0, 0}, {0, 0, 800, 600}},           // larger than the screen
        {{300, 300, 100, 100}, {2000, 50}, {0, 300, 800, 100}},   // needs more than the screen has
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitOnScreen(c.frame, c.needed, screen), c.fitted) << c.frame.x() << ',' << c.frame.y();
    EXPECT_EQ(FitOnScreen({10, 10, 50, 50}, {}, {100, 100, 400, 300}), QRect(100, 100, 50, 50));
}

class PlacedWindows : public ::testing::Test
{
protected:
    void SetUp() override { InstallWindowPlacement(); }
    void TearDown() override { RemoveWindowPlacement(); }

    static std::unique_ptr<QDialog> dialog(const QString &name, const QString &caption)
    {
        auto d = std::make_unique<QDialog>();
        d->setObjectName(name);
        d->setWindowTitle(caption);
        auto *layout = new QVBoxLayout(d.get());
        layout->addWidget(new QLabel(u"Some text"_s));
        return d;
    }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(PlacedWindows, AWindowOpensWholeOnTheScreenAndWideEnoughForItsCaption)
{
    auto big = dialog(u"frmBig"_s, u"Big"_s);
    big->resize(available().size() * 2);
    big->move(available().right() - 40, available().bottom() - 40);
    big->show();
    EXPECT_TRUE(available().contains(big->frameGeometry())) << "frame inside the screen";

    const QString caption = u"Character Editor: Character Set 0 Character 1 of a Long Name"_s;
    auto narrow = dialog(u"frmNarrow"_s, caption);
    narrow->resize(120, 80);
    narrow->show();
    EXPECT_GE(narrow->width(), QFontMetrics(QApplication::font()).horizontalAdvance(caption));
    EXPECT_EQ(narrow->width(), CaptionWidth(narrow.get()));
}

TEST_F(PlacedWindows, AWindowOpensAtTheSizeTheUserGaveItLast)
{
    {
        auto w = dialog(u"frmSized"_s, u"Sized"_s);
        w->show();
        w->resize(430, 310); // the user drags the frame
        w->hide();
    }
    EXPECT_EQ(GetSetting(u"Windows"_s, u"frmSized"_s), u"430x310"_s);
    auto again = dialog(u"frmSized"_s, u"Sized"_s);
    again->show();
    EXPECT_EQ(again->size(), QSize(430, 310));

    // A size the file garbles, and one larger than the screen, are not taken as they are.
    SaveSetting(u"Windows"_s, u"frmOdd"_s, u"x300"_s);
    auto odd = dialog(u"frmOdd"_s, u"Odd"_s);
    odd->resize(300, 200);
    odd->show();
    EXPECT_EQ(odd->size(), QSize(300, 200));
    SaveSetting(u"Windows"_s, u"frmHuge"_s, u"19000x19000"_s);
    auto huge = dialog(u"frmHuge"_s, u"Huge"_s);
    huge->show();
    EXPECT_TRUE(available().contains(huge->frameGeometry()));

    // A window of a fixed size keeps it and stores none.
    auto fixed = dialog(u"frmFixed"_s, u"Fixed"_s);
    fixed->setFixedSize(200, 150);
    fixed->show();
    fixed->hide();
    EXPECT_EQ(fixed->size(), QSize(200, 150));
    EXPECT_TRUE(GetSetting(u"Windows"_s, u"frmFixed"_s).isEmpty());
}

// A short message keeps a long caption whole.
TEST(MessageBoxes, AreWideEnoughForTheirCaption)
{
    WidgetPromptService service;
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        width = box->width();
        needed = CaptionWidth(box);
        box->accept();
    });
    service.message(u"O not found"_s, u"A caption long enough to be cut short by a narrow box"_s, PromptButtons::Ok,
                    PromptIcon::None);
    EXPECT_GT(needed, 0);
    EXPECT_GE(width, needed);
}

} // namespace
