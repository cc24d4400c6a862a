#pragma once

#include "picture/PictureData.h"
#include "picture/PictureDrawer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvix::picture {

// What the editor asks of its window besides what a drawing asks: show the
// editor's state again, and put the focus in the command box.
class EditorWindow : public DrawingHost
{
public:
    virtual void refreshControls() {}
    virtual void focusCommand() {}
};

// The keys of the command box that move the graphics cursor or step the drawstring.
enum class EditorKey { Left, Right, Up, Down, Insert, Home, Delete, End, PageDown, PageUp };

// The picture editor without its window: the edited Pictures row, the
// drawstring box, the command line and its handlers, stepping, the save
// information and Update. The window shows the fields below and hands every
// key, click and focus change to the methods here; every question goes
// through the prompt service.
class PictureEditor final : private DrawingHost
{
public:
    PictureEditor();
    ~PictureEditor() override;

    void setWindow(EditorWindow *window) { m_window = window; }
    void setPacer(FillPacer *pacer) { m_drawer.setPacer(pacer); }

    // Opens picture `pictureNumber` (the IDE's CurrentRecord): the working copy
    // of its row, the saved text attributes, the blank display. Raises
    // OrvixError when the database cannot be read.
    void load(int pictureNumber);

    // ---- what the window shows ----
    QString caption;            // "Graphics Editor", or with ": Location n"
    QString locationText;       // lblLocation
    QString drawstringText;     // txtResult
    QString commandText;        // txtCommand
    QString saveName;           // lblSaveName, relative to the adventure folder with "/"
    bool saveAsRoomPic = false; // chkSaveAsRoomPic
    QString roomNumText;        // txtRoomNum (enabled while saveAsRoomPic)
    QString saveInfoText;       // Label3
    bool saveInfoEmphasised = false;
    bool controlsEnabled = true;
    QString statusCaption;      // a drawing's own caption, shown instead of the status while it runs
    QStringList statusLines() const;
    QString statusText() const { return statusLines().join(QStringLiteral("\r\n")); }

    PictureDrawer &drawer() { return m_drawer; }
    const PictureDrawer &drawer() const { return m_drawer; }
    DrawState &state() { return m_drawer.state; }
    int pictureNumber() const { return m_pictureNumber; }
    QString picType() const { return m_picType; }
    bool rplotOn() const { return m_rplot; }
    bool gridOn() const { return m_grid; }
    int linkedRoom() const { return m_roomNum; }
    // True while a drawing or a typed fill runs (it lets window events in).
    bool busy() const { return m_running > 0 || m_drawer.isBusy(); }

    // ---- the command box ----
    // A cursor or page key; `shiftAlone` when Shift is the only modifier.
    void key(EditorKey key, bool shiftAlone);
    // Checks and runs the typed line (Enter, leaving the box, Update). False
    // when it is refused: the line stays in the box for correction.
    bool validateCommand(const QString &text);
    // ---- the drawstring box ----
    // Checks a hand-edited drawstring; when it passes, the box shows it in
    // normal form and the drawing starts again from the first command.
    bool validateDrawstring(const QString &text);
    // Enter in the drawstring box at `caret`: the typed line ends there (a
    // blank, as a new line would make), the box is checked as leaving it
    // checks it, and when it passes the whole drawstring is drawn with the
    // drawstring cursor on END. Returns where the caret goes in the
    // rewritten text; nullopt when refused (the box stays as it was).
    std::optional<int> enterDrawstring(const QString &text, int caret);
    // ---- the save information ----
    void setSaveAsRoomPic(bool checked);
    bool validateRoomNum();
    // The name the file dialog proposes ("Room007" for room 7), or "".
    std::optional<QString> proposedSaveName(QString *error = nullptr) const;
    void browse();
    // ---- closing ----
    // Update: true when the picture was saved and the window may close.
    bool update();
    // Exit and every other way out: puts back the text attributes found at load.
    void restoreAttributes();
    // True when the drawstring differs from the one opened or last saved.
    bool drawstringChanged() const;

    // The typed handlers, also run by tests.
    void CommClear(bool clearit);
    void CommStart();
    void CommPrev();
    void CommDelete();
    void CommDelNext();
    void CommGrid();
    void DoUpdate(bool &saved);

private:
    // DrawingHost, for the drawer.
    void setStatusCaption(const QString &caption) override;
    void yieldToEvents() override;
    void setControlsEnabled(bool enabled) override;
    void showStatus() override;

    void refresh();
    void message(const QString &text, const QString &title = QStringLiteral("Error"));
    void addToDrawstring(const QString &param);
    void setDrawstring(const QString &text);
    QString typedRefusal(const QString &code, int v, const QString &name, int p1);
    void route(const CommandRow &row, int p1, int p2, bool &refused);
    // Stores the saved file in the room's row when the game keeps its
    // pictures in the database; raises OrvixError when it cannot be read.
    void storeRoomPicture(int room);

    void removeCursorLine();
    void drawCursorLine();
    int io() const;
    int dx() const { return state().intCursorX - state().intPenX; }
    int dy() const { return state().intCursorY - state().intPenY; }
    const DrawState &state() const { return m_drawer.state; }
    void penToCursor();
    // The pen and the anchor take the display pen where the drawing left it.
    void penFromDisplay();
    bool isParameterToken(const QString &token) const;
    int commandStartBefore(int index) const;
    void redrawToCursor();

    void CommAbsMove(bool plot);
    void CommRelMove();
    void CommLine();
    void CommBlock();
    void CommText(int set, int charnum);
    // kind: 0 FILL or SHADE, 1 KSHADE, 2 BSHADE, 3 KFILL; an empty pattern is the solid block.
    void typedFill(const QString &pattern, int kind, const QString &stored);
    void CommInk(int value);
    void CommGoSub(int scale, int pic);
    void CommDefColour(bool ink, int value);
    void RPlotPlot(int xChange, int yChange);

    std::unique_ptr<DatabasePictureData> m_data;
    PictureDrawer m_drawer;
    EditorWindow m_noWindow;
    EditorWindow *m_window = &m_noWindow;

    int m_pictureNumber = 0;
    QString m_picType;
    bool m_rplot = false;
    bool m_grid = false;
    int m_roomNum = -1;
    QString m_storedPicName; // the row's picname as loaded, for unlinking its room
    QString m_keptDrawstring; // the drawstring as opened or last saved, in normal form
    bool m_rowExists = false;
    int m_running = 0;

    // The text attributes found at load.
    struct SavedAttributes
    {
        int bright = 0, flash = 0, inverse = 0, over = 0;
        int inkIndex = 0, paperIndex = 7;
        unsigned int inkColor = 0, paperColor = 0;
        int intSaveInk = 0, intSavePaper = 7;
    } m_saved;
    AdventureColours m_adventure;
};

} // namespace orvix::picture
