#pragma once

#include "support/AdventureFixture.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

class QWidget;

// Texts show as text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << text.toStdString();
}

namespace orvix::engine {
class frmOrvEngMain;
}

namespace orvix::test {

// A small game for the engine window: a hall and a garden, a lamp, and
// verbs that print coloured text, pause, clear the screen and fill it.
//   N / S          move between the hall (0) and the garden (1)
//   LOOK           describes again
//   SLEEP          PAUSE 50, then "Time passes."
//   CLEAR          CLS
//   COUNT          prints a long list (many lines)
//   GET / INVEN    the lamp
//   QUIT           QUIT, END
AdventureFixture WindowAdventure(const QString &type = QStringLiteral("ORV"), bool charSets = false);

// Gives the fixture database at `path` the character set the definitions
// file ships (set 0: shades, letters, block graphics), as table Characters
// with its glyph rows.
void AddShippedCharacterSet(const QString &path);

// Saves a picture of a widget under the test's folder and under
// /tmp/orvix-shots/; returns the test folder's copy.
QString SaveShot(QWidget *widget, const QString &name);

// A test with an engine window over a fixture adventure (the upgrade chain,
// which fixtures do not need, is left out).
class EngineWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the fixture (with the shipped glyphs when it uses character sets).
    QString writeFixture(const AdventureFixture &fixture);
    // A player window (or one started from the authoring program).
    engine::frmOrvEngMain &openWindow(bool startedFromIde = false);
    // Writes the fixture and loads it through File > Load Adventure.
    void loadThroughFileMenu(const AdventureFixture &fixture);

    // Types into the screen in use, as keys.
    void type(const QString &text);
    void pressEnter();
    void typeLine(const QString &text)
    {
        type(text);
        pressEnter();
    }
    // The rich-text screen's text.
    QString screenText() const;

    std::unique_ptr<engine::frmOrvEngMain> window;
};

} // namespace orvix::test
