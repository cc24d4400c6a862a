// Where the program's windows open and how big: whole on the screen, wide
// enough for their captions, at the size the user gave them last.

#include "TestSupport.h"
#include "core/Settings.h"
#include "core/gui/WidgetPromptService.h"
#include "core/gui/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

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

// A window nobody moved is placed by the window manager, which may put it
// partly below the screen: it is moved wholly onto the screen, at the size
// it opens with (its own, or the one the user gave it last).
TEST_F(PlacedWindows, AWindowTheWindowManagerPlacesEndsWhollyOnTheScreen)
{
    const QRect screen = available();
    SaveSetting(u"Windows"_s, u"frmRemembered"_s,
                QString::number(screen.width() * 3 / 4) + u'x' + QString::number(screen.height() * 3 / 4));
    struct Case
    {
        QString name;
        QSize size;
    };
    const Case cases[] = {
        {u"frmEngine"_s, QSize(screen.width() * 9 / 10, screen.height() * 7 / 10)},
        {u"frmHelp"_s, QSize(screen.width() * 2 / 3, screen.height() / 2)},
        {u"frmRemembered"_s, QSize(200, 150)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QWidget w(nullptr, Qt::Window);
        w.setObjectName(c.name);
        w.setWindowTitle(c.name);
        w.resize(c.size);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QSize opened = w.frameGeometry().size();
        // As the window manager places it: its frame ends 15 pixels below the screen.
        w.windowHandle()->setFramePosition(QPoint(screen.left() + 10, screen.bottom() + 1 - opened.height() + 15));
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(w.frameGeometry()); }, 1000))
            << w.frameGeometry().bottom() << " below " << screen.bottom();
        EXPECT_EQ(w.frameGeometry().size(), opened);
        if (c.name == u"frmRemembered"_s) {
            EXPECT_EQ(w.size(), QSize(screen.width() * 3 / 4, screen.height() * 3 / 4));
        }
    }
}

// A window opens where the user left it; a place no screen holds any more
// gives way to one wholly on the screen.
TEST_F(PlacedWindows, AWindowOpensWhereTheUserLeftIt)
{
    const QPoint left = available().topLeft() + QPoint(available().width() / 3, available().height() / 5);
    QPoint client;
    {
        auto help = dialog(u"frmPlaced"_s, u"Placed"_s);
        help->resize(300, 200);
        help->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help.get()));
        // The user drags the window: the window system moves it.
        help->windowHandle()->setFramePosition(left);
        EXPECT_TRUE(QTest::qWaitFor([&] { return help->pos() == left; }, 1000));
        client = help->geometry().topLeft();
        help->hide();
    }
    // The frame's place is kept, and the window opens exactly there again.
    EXPECT_EQ(GetSetting(u"WindowPlaces"_s, u"frmPlaced"_s),
              QString::number(left.x()) + u',' + QString::number(left.y()));
    auto again = dialog(u"frmPlaced"_s, u"Placed"_s);
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
    EXPECT_EQ(again->frameGeometry().topLeft(), left);
    EXPECT_EQ(again->geometry().topLeft(), client);
    EXPECT_EQ(again->size(), QSize(300, 200));

    for (const QString &stored : {u"30000,30000"_s, u"-30000,5"_s, u"x,5"_s}) {
        SaveSetting(u"WindowPlaces"_s, u"frmGone"_s, stored);
        auto gone = dialog(u"frmGone"_s, u"Gone"_s);
        gone->show();
        EXPECT_TRUE(available().contains(gone->frameGeometry())) << stored.toStdString();
    }
}

// A window that grows as it shows its content (the game window fitting its
// adventure) keeps its frame, borders and all, on the screen: the client
// area touching the screen's edge is not enough.
TEST_F(PlacedWindows, AGrownWindowKeepsItsWholeFrameOnTheScreen)
{
    const QRect screen = available();
    QWidget w(nullptr, Qt::Window);
    w.setObjectName(u"frmGrowing"_s);
    w.resize(400, 300);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QMargins frame(w.geometry().left() - w.frameGeometry().left(), w.geometry().top() - w.frameGeometry().top(),
                         w.frameGeometry().right() - w.geometry().right(),
                         w.frameGeometry().bottom() - w.geometry().bottom());
    for (const QSize grown : {QSize(847, 400), screen.size() * 2}) {
        SCOPED_TRACE(grown.width());
        // The client area's right edge on the screen's last column: the frame's beyond it.
        w.move(screen.right() + 1 - grown.width() - frame.left(), screen.top() + 40);
        w.resize(grown);
        KeepFrameOnScreen(&w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(w.frameGeometry()); }, 1000))
            << w.frameGeometry().right() << " past " << screen.right();
    }
}

// A window closed before the window system said where it is keeps no place:
// it would open at the corner of the screen next time.
TEST_F(PlacedWindows, AWindowClosedBeforeItWasPlacedKeepsNoPlace)
{
    auto quick = dialog(u"frmQuick"_s, u"Quick"_s);
    quick->show();
    quick->hide();
    EXPECT_TRUE(GetSetting(u"WindowPlaces"_s, u"frmQuick"_s).isEmpty());
}

// A box opens centred over the program's window, whether that window is
// active or not, and a move of the window system that leaves it partly off
// the screen puts it back there, not at the corner of the screen.
TEST_F(PlacedWindows, ABoxOpensAndStaysCentredOverItsWindow)
{
    const QRect screen = available();
    QWidget main(nullptr, Qt::Window);
    main.setObjectName(u"frmMain"_s);
    main.resize(screen.width() / 2, screen.height() / 2);
    main.move(screen.topLeft() + QPoint(20, 20));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    WidgetPromptService service;
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "window active" : "no window active");
        main.activateWindow();
        if (active) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        } else {
            QApplication::setActiveWindow(nullptr);
        }
        QWidget *parent = nullptr;
        QRect opened, settled;
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            parent = box->parentWidget();
            opened = box->frameGeometry();
            // As a window manager may report it while it frames the box.
            box->windowHandle()->setFramePosition(screen.topLeft() - QPoint(40, 30));
            QTest::qWait(100);
            settled = box->frameGeometry();
            box->close();
        });
        service.message(u"Source File not specified"_s, u"Error"_s, PromptButtons::Ok, PromptIcon::None);
        EXPECT_EQ(parent, &main);
        const QPoint offCentre = opened.center() - main.frameGeometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 60) << offCentre.x() << ',' << offCentre.y();
        EXPECT_EQ(settled, opened);
    }
}

// A short message keeps a long caption whole, whatever its icon and buttons.
TEST(MessageBoxes, AreWideEnoughForTheirCaption)
{
    struct Case
    {
        QString text;
        QString title;
        PromptButtons buttons;
        PromptIcon icon;
    };
    const QString longTitle = u"A caption long enough to be cut short by a narrow box"_s;
    const Case cases[] = {
        {u"O not found"_s, longTitle, PromptButtons::Ok, PromptIcon::None},
        {u"O not found"_s, longTitle, PromptButtons::Ok, PromptIcon::Critical},
        {u"Discard your changes?"_s, longTitle, PromptButtons::YesNo, PromptIcon::Question},
        {u"Discard your changes?"_s, u"Location Table Editor"_s, PromptButtons::YesNo, PromptIcon::Question},
        {u"Cannot find the Orvix.chm."_s, longTitle, PromptButtons::Ok, PromptIcon::Warning},
    };
    WidgetPromptService service;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " " + c.text.toStdString());
        int width = 0;
        int needed = 0;
        QString shownTitle;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            needed = CaptionWidth(box);
            shownTitle = box->windowTitle();
            box->reject();
        });
        service.message(c.text, c.title, c.buttons, c.icon);
        EXPECT_EQ(shownTitle, c.title);
        // The caption as the application's font draws it, beside the frame's icon and buttons.
        EXPECT_GT(needed, QFontMetrics(QApplication::font()).horizontalAdvance(c.title));
        EXPECT_GE(width, needed);
    }
}

} // namespace

namespace {

TEST(PromptDialogs, TheBoxForANewFileSaysCreate)
{
    WidgetPromptService service;
    QString accept;
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!box)
            return;
        found = box->objectName() == u"newFileDialog"_s;
        accept = box->labelText(QFileDialog::Accept);
        box->reject();
    });
    PromptService &prompts = service;
    const QString chosen = prompts.newFile(u"Create an Orvix Database"_s, u"Orvix Database|*.tqx"_s);
    EXPECT_TRUE(found);
    EXPECT_EQ(accept, u"&Create"_s);
    EXPECT_TRUE(chosen.isEmpty());
}

// A name typed without its extension in an open dialog finds the file of
// the dialog's one extension, as the LOAD of a game saved as "mine" finds
// mine.sav; a file of another extension is still chosen as typed.
TEST(PromptDialogs, AnOpenDialogTakesANameTypedWithoutItsExtension)
{
    WidgetPromptService service;
    const QString folder = orvix::test::tempPath(u"saves"_s);
    orvix::test::writeFile(folder + u"/mine.sav"_s, "Orvix");
    orvix::test::writeFile(folder + u"/notes.txt"_s, "notes");
    const struct
    {
        QString typed, filter, chosen;
    } cases[] = {{u"mine"_s, u"Orvix Save File|*.sav"_s, u"mine.sav"_s},
                 {u"notes.txt"_s, u"Orvix Save File|*.sav"_s, u"notes.txt"_s},
                 {u"mine.sav"_s, u"All files|*.*"_s, u"mine.sav"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " " + c.filter.toStdString());
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!box)
                return;
            found = true;
            auto *name = box->findChild<QLineEdit *>(u"fileNameEdit"_s);
            if (name)
                QTest::keyClicks(name, c.typed);
            const QStringList files = box->selectedFiles();
            // Accepting a name that is no file would ask about it and wait.
            if (name && files.size() == 1 && QFileInfo(files.first()).isFile())
                static_cast<QDialog *>(box)->accept();
            else
                box->reject();
        });
        const QString chosen = service.openFile(u"Open Existing Orvix Save File"_s, c.filter, folder);
        EXPECT_TRUE(found);
        EXPECT_EQ(QFileInfo(chosen).fileName(), c.chosen);
    }
}

} // namespace
