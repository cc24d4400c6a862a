#pragma once

// What the authoring-window tests share: the program files, File > New
// Adventure answered through the scripted prompts, the window shown, a
// window driven once it opens, and a grid column found by its field's name.

#include "TestScope.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/SharedWindows.h"
#include "core/gui/RecordsetTableModel.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace orvix::test {

using namespace Qt::Literals::StringLiterals;

// The definitions and help files the window loads at start-up.
inline void rememberProgramFiles()
{
    core::SaveSetting(u"Startup"_s, u"DefaultName"_s, QString::fromUtf8(ORVIX_SOURCE_DIR "/data/Orvix.ini"));
    core::SaveSetting(u"Startup"_s, u"HelpName"_s, QString::fromUtf8(ORVIX_BUILT_HELP_FILE));
}

// The adventure-type dialog's answer; pictures and character sets are left
// as they stand where not given.
struct AdventureChoice
{
    QString type;
    std::optional<bool> graphics = std::nullopt;
    std::optional<bool> charSets = std::nullopt;
};

inline void chooseAdventureType(const AdventureChoice &choice)
{
    core::headlessSharedWindows().adventureTypeClosed = false;
    core::headlessSharedWindows().onChooseAdventureType = [choice] {
        core::coreState().AdventureType = choice.type;
        core::coreState().AdventureTypeLower = choice.type.toLower();
        if (choice.graphics)
            core::coreState().UseGraphics = *choice.graphics;
        if (choice.charSets)
            core::coreState().UseCharSets = *choice.charSets;
    };
}

// File > New Adventure of `choice` at `path`, its folder made first.
inline void createAdventure(ide::frmOrvIDEMain &w, const QString &path, const AdventureChoice &choice)
{
    chooseAdventureType(choice);
    QDir().mkpath(QFileInfo(path).absolutePath());
    prompts()
        .expectNewFile(u"Create an Orvix Database"_s, path)
        .expectMessage(QFileInfo(path).fileName() + u" DataBase Created"_s);
    w.action(u"mnuFileNewAdv"_s)->trigger();
}

// Shows the window and waits until it is active, as an author's would be.
inline bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Runs `act` on the window of type E once it shows (an editor is modal, so
// the command that opens it returns only when it has closed).
template <class E>
void whenShown(QObject *owner, std::function<void(E &)> act)
{
    auto *poll = new QTimer(owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *editor = qobject_cast<E *>(top); editor && editor->isVisible()) {
                poll->stop();
                poll->deleteLater();
                editor->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
                act(*editor);
                return;
            }
        }
    });
    poll->start();
}

// Runs `step` once the next modal window is up (a dialog's own event loop).
inline void whenModalShown(std::function<void(QWidget *)> step)
{
    auto *timer = new QTimer(testScope());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start();
}

// The column of the grid's model that shows `field` (in any case), or -1.
inline int fieldColumn(const QAbstractItemModel *model, const QString &field)
{
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal, core::RecordsetTableModel::FieldNameRole)
                .toString()
                .compare(field, Qt::CaseInsensitive)
            == 0)
            return c;
    }
    return -1;
}

// An authoring window with a new adventure made through it.
class IdeWindowFixture : public ::testing::Test
{
protected:
    void TearDown() override { core::CloseDatabase(); }

    // Loads the window and makes the adventure at `path`; run it under
    // ASSERT_NO_FATAL_FAILURE.
    void newAdventure(const QString &path, const AdventureChoice &choice)
    {
        rememberProgramFiles();
        ASSERT_TRUE(w.Form_Load());
        createAdventure(w, path, choice);
    }

    template <class E>
    void whenShown(std::function<void(E &)> act)
    {
        test::whenShown<E>(&w, std::move(act));
    }

    // Puts the grid on the row whose `field` is `value`.
    void standOn(const QString &field, const QVariant &value)
    {
        const core::RecordsetPtr rs = w.gridModel()->recordset();
        ASSERT_TRUE(rs);
        const int index = rs->fieldIndex(field);
        for (int row = 0; row < rs->RecordCount(); ++row) {
            if (rs->valueAt(row, index) == value) {
                w.DataGrid1->setCurrentIndex(w.gridModel()->index(row, 0));
                return;
            }
        }
        FAIL() << "no row " << field.toStdString() << "=" << value.toString().toStdString();
    }
    QVariant gridValue(const QString &field)
    {
        const core::RecordsetPtr rs = w.gridModel()->recordset();
        return rs->valueAt(w.DataGrid1->currentIndex().row(), rs->fieldIndex(field));
    }
    void doubleClickCurrent()
    {
        QCoreApplication::processEvents();
        const QRect cell = w.DataGrid1->visualRect(w.DataGrid1->currentIndex());
        QTest::mousePress(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }

    ide::frmOrvIDEMain w;
};

} // namespace orvix::test
