#pragma once

#include "map/MapLayout.h"
#include "map/WalkOverlay.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QGraphicsView;
class QLabel;
class QListWidget;
class QPrinter;
class QSplitter;

namespace orvix::map {

class MapScene;

// Tools > Map: every location of the open adventure as a box, every exit
// and GOTO as a line, laid out by the exits' directions; boxes dragged are
// kept in "<adventure> - map.txt". Zoom with the wheel and Ctrl+plus/minus,
// fit, find a location; File prints, previews and saves the map (PDF, PNG,
// SVG); a walkthrough chosen numbers the rooms it visits and lists what it
// never uses. The adventure is only read.
class frmMap : public QDialog
{
    Q_OBJECT

public:
    explicit frmMap(const QString &adventurePath, QWidget *parent = nullptr);
    ~frmMap() override;

    // Opens the location editor on a location (the IDE's); the map is read
    // again once it returns.
    std::function<void(int number)> editLocation;

    // Reads the adventure again and draws the map afresh (the positions
    // file as it was read when the map opened, with the boxes moved since).
    void refresh();
    void zoomBy(double factor);
    void fitToWindow();
    // Puts location `number` in the middle and selects it; false when the map has none.
    bool showLocation(int number);
    void mnuFind_Click();
    void mnuPrint_Click();
    void mnuPreview_Click();
    void mnuPdf_Click();
    void mnuPng_Click();
    void mnuSvg_Click();
    void mnuHelp_Click();
    // The walkthrough of the list's entry `index` laid over the map (0: none).
    void chooseWalk(int index);
    // A box dropped at `at`: kept, written to the positions file, the map drawn again.
    void moveBox(int number, QPointF at);
    void openBox(int number);

    const MapLayout &mapLayout() const { return m_layout; }
    const MapSource &source() const { return m_source; }
    MapScene *scene() const { return m_scene; }
    QGraphicsView *view() const { return m_view; }
    const QString &positionsPath() const { return m_positionsPath; }
    // Why the positions file was refused when the map opened, or "".
    const QString &positionsError() const { return m_positionsError; }
    bool acrossPages() const;
    QString title() const;

    QLabel *lblSummary = nullptr;
    QComboBox *cboWalk = nullptr;
    QListWidget *lstUnused = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void fillWalks();
    void draw();
    void paintPreview(QPrinter *printer);
    QString proposedFile(const QString &extension) const;
    QString chooseTarget(const QString &title, const QString &filter, const QString &extension);

    QString m_adventure;
    QString m_positionsPath;
    QString m_positionsError;
    bool m_positionsRefused = false; // the file was damaged: written over only when the author agrees
    bool m_shown = false;
    MapSource m_source;
    KeptPositions m_kept;
    MapLayout m_layout;
    std::optional<WalkOverlay> m_overlay;
    QStringList m_walkPaths;
    MapScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QSplitter *m_split = nullptr;
    QAction *m_across = nullptr;
};

} // namespace orvix::map
