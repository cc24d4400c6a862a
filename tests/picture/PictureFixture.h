#pragma once

#include "TestSupport.h"
#include "picture/PictureData.h"
#include "picture/PictureDrawer.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvix::test {

// A pacer that records every span and wait instead of waiting.
class RecordingPacer : public picture::FillPacer
{
public:
    void spanPainted(const picture::PaintedSpan &span, int waitMs) override
    {
        spans.push_back(span);
        waits += waitMs >= 1 ? 1 : 0;
    }
    std::vector<picture::PaintedSpan> spans;
    int waits = 0;
};

// A new adventure database built from the shipped definitions file (its
// Commands and Characters rows), a drawer on it editing picture 5 (white
// paper, black ink), and helpers to draw and to read pixels.
class PictureTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a Pictures row.
    static void addPicture(int locnum, const QString &drawstring, const QString &type = QStringLiteral("Subroutine"),
                           int paper = 7, int ink = 0);
    // Adds a glyph row.
    static void addGlyph(int set, int charnum, const QString &vals);

    // Draws the drawstring as the edited picture (top level); expects no message.
    picture::DrawResult draw(const QString &drawstring);

    // Palette index of a display pixel (column, row from the top) when its
    // colour is exactly a palette colour, else -1.
    int displayIndex(int column, int row) const;
    unsigned int display(int column, int row) const { return drawer->Picture1.at(column, row); }
    bool maskInk(int column, int row) const;
    unsigned int mask(int column, int row) const { return drawer->Picture2.at(column, row); }

    // Text dumps of a crop, one line per row: the display as palette digits
    // ('?' for other colours), the mask as '#' (mask ink), '.' (mask paper)
    // or a palette digit.
    QString displayDump(int left, int top, int width, int height) const;
    QString maskDump(int left, int top, int width, int height) const;
    // Compares a dump with tests/picture/data/<name>; with ORVIX_WRITE_GOLDEN set
    // it writes the file instead (for a person to review before keeping it).
    void expectGolden(const QString &dump, const QString &name) const;

    std::unique_ptr<picture::DatabasePictureData> data;
    std::unique_ptr<picture::PictureDrawer> drawer;
    RecordingPacer pacer;
};

} // namespace orvix::test
