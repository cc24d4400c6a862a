#pragma once

#include "TestSupport.h"
#include "picture/ui/PictureEditor.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace orvix::test {

// Names the first pixel where two surfaces differ and how many do.
::testing::AssertionResult sameSurface(const picture::PictureBox &shown, const picture::PictureBox &redrawn);

// A new adventure database in tempPath("games/Adv") built from the shipped
// definitions file, with locations 5, 7 and 12 and the adventure folder set,
// and an editor to open pictures with.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static QString folder();
    static void addLocation(int locnum, const QString &shortDesc, const QString &desc,
                            const QString &picloc = QString());
    static void addPicture(int locnum, const QString &drawstring, const QString &type = QStringLiteral("Picture"),
                           int paper = 7, int ink = 0, const QString &picname = QString(), int room = -1);
    static QVariant field(const QString &sql, const QVariantList &params = {});

    // Opens picture `n` in a fresh editor.
    picture::PictureEditor &open(int n);
    // Types one line and presses Enter; true when it ran.
    bool type(const QString &line) { return editor->validateCommand(line); }
    void cursorTo(int x, int y);
    QString drawstring() const { return editor->drawstringText; }

    std::unique_ptr<picture::PictureEditor> editor;
};

} // namespace orvix::test
