#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QPushButton;

namespace orvix::core {

class ChmArchive;
class HelpBrowser;

// The page a context number opens in a help file: taken from the file's own
// context map, else from the program's table (HelpContexts.h). `found` is
// false when the file cannot be read or holds no such page; `html` then says so.
struct HelpTopic
{
    QString page;
    QString html;
    bool found = false;
};
HelpTopic FindHelpTopic(const QString &helpFile, int context);

// The help window: shows the pages of the help file, following their links
// inside the file.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);
    ~HelpWindow() override;

    // Shows the page of `context` (HelpDefaultTopic for the contents).
    void showContext(const QString &helpFile, int context);
    // The text shown, as plain text (for checks).
    QString shownText() const;
    QString shownPage() const { return m_page; }

    // Opens the window over `owner`: the window system keeps it in front of
    // that window, and a modal owner does not block it. When the owner
    // closes, the window passes to the window beneath it, or closes too.
    void setOwner(QWidget *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HelpBrowser *m_browser = nullptr;
    QPushButton *m_contents = nullptr;
    QPushButton *m_back = nullptr;
    QString m_helpFile;
    QString m_page;
};

// Opens (or raises) the program's help window at `context`, reading the help
// file that the start-up found (HelpFilePath), in front of the window that
// asked (the modal window on top, else the program's active window) and
// usable while that window stays open. Without a help file it opens nothing
// and says "Cannot find the Orvix.chm.", or in the player (a packaged game
// has no help file) PlayerWithoutHelpMessage.
void ShowHelp(int context);
inline const QString PlayerWithoutHelpMessage = QStringLiteral(
    "The Orvix help is not part of this game's package.\r\n"
    "The game's ReadMe, the file ending in .ReadMe beside the game, says how to start the game and where to "
    "ask for help.");
// The help window if one is open, else nullptr.
HelpWindow *OpenHelpWindow();

} // namespace orvix::core
