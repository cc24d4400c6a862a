/*
 * Shows the adventure's map in a window and carries out what is done to it: zooming, finding,
 * dragging, laying a walkthrough over it, printing and saving. Data runs one way: refresh reads
 * the adventure into m_source, draw lays that out with m_kept into m_layout, adds m_overlay if
 * there is one, and hands the result to the scene. User actions change one of those inputs and
 * then call refresh or draw, so the scene is not patched in place. The print, preview and export
 * commands paint from the scene as last drawn.
 */
#include "frmMap.h"

#include "MapPositions.h"
#include "MapPrint.h"
#include "MapScene.h"
#include "frmMapPreview.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/FileReplace.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/RunAndWait.h"
#include "core/graphics/PdfFile.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/PrinterAccess.h"
#include "walkthrough/Walkthrough.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::map {

namespace {

// One wheel notch or one Zoom In multiplies the scale by this, and Zoom Out divides by it, so one
// of each cancels out unless a limit below cuts in.
constexpr double kWheelStep = 1.15;
// The limits of the view's scale, where 1 is life size. zoomBy applies them; fitToWindow sets its
// scale without them.
constexpr double kLeastZoom = 0.02, kMostZoom = 8;

} // namespace

frmMap::frmMap(const QString &adventurePath, QWidget *parent)
    : QDialog(parent), m_adventure(adventurePath), m_positionsPath(MapPositionsPath(adventurePath))
{
    setObjectName(u"frmMap"_s);
    setWindowTitle(u"Map - "_s + QFileInfo(adventurePath).fileName());
    setSizeGripEnabled(true);
    m_scene = new MapScene(this);
    m_scene->moved = [this](int number, QPointF at) {
        // After the drop's event: the box that had it is drawn again.
        QTimer::singleShot(0, this, [this, number, at] { moveBox(number, at); });
    };
    // Deferred like the drop, since openBox ends in a redraw while the box would still be handling
    // its double-click. With `this` as context the call is dropped if the window goes first.
    m_scene->opened = [this](int number) { QTimer::singleShot(0, this, [this, number] { openBox(number); }); };
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(u"MapView"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    // The point of the map under the mouse stays where it is while the scale changes.
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Wheel events arrive at the viewport, not at the view, so eventFilter has to sit there to
    // turn them into zooming.
    m_view->viewport()->installEventFilter(this);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(u"lblSummary"_s);
    lblSummary->setWordWrap(true);
    cboWalk = new QComboBox(this);
    cboWalk->setObjectName(u"cboWalk"_s);
    lstUnused = new QListWidget(this);
    lstUnused->setObjectName(u"lstUnused"_s);
    // Hidden explicitly, because draw tests isHidden to tell when the list first appears and needs
    // its share of the width.
    lstUnused->hide();
    // Each entry carries its location number in UserRole, put there by draw.
    connect(lstUnused, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        showLocation(item->data(Qt::UserRole).toInt());
    });

    auto *walkRow = new QHBoxLayout;
    walkRow->addWidget(new QLabel(u"Walkthrough:"_s, this));
    walkRow->addWidget(cboWalk, 1);
    m_split = new QSplitter(this);
    m_split->addWidget(m_view);
    m_split->addWidget(lstUnused);
    // Installed on the window before buildMenus runs, which reaches it through layout() to place
    // the menu bar.
    auto *all = new QVBoxLayout(this);
    buildMenus();
    all->addLayout(walkRow);
    all->addWidget(m_split, 1);
    all->addWidget(lblSummary);
    resize(1000, 700);
    fillWalks();
    // The activated signal comes only from the user's choice, so filling the list or setting its
    // index in code does not start a walkthrough.
    connect(cboWalk, &QComboBox::activated, this, [this](int index) { chooseWalk(index); });

    // Read once, here; later redraws use m_kept. An error is only stored now: showEvent reports
    // it, and moveBox asks before writing over the file.
    const PositionsRead read = ReadMapPositions(m_positionsPath);
    m_kept = read.kept;
    m_positionsError = read.error;
    m_positionsRefused = !read.error.isEmpty();
}

frmMap::~frmMap() = default;

void frmMap::buildMenus()
{
    auto *bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    const auto add = [this](QMenu *menu, const QString &name, const QString &text, auto slot,
                            const QList<QKeySequence> &keys = {}) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = bar->addMenu(u"&File"_s);
    add(file, u"mnuRefresh"_s, u"&Refresh"_s, [this] { refresh(); }, {QKeySequence::Refresh});
    file->addSeparator();
    add(file, u"mnuPrint"_s, u"&Print..."_s, [this] { mnuPrint_Click(); }, {QKeySequence::Print});
    add(file, u"mnuPreview"_s, u"Print Pre&view..."_s, [this] { mnuPreview_Click(); });
    add(file, u"mnuPdf"_s, u"Print to P&DF..."_s, [this] { mnuPdf_Click(); });
    // Made without `add` because it has nothing to run: acrossPages reads its check mark whenever
    // the map is printed, previewed or written as PDF.
    m_across = file->addAction(u"Print &Across Pages"_s);
    m_across->setObjectName(u"mnuAcross"_s);
    m_across->setCheckable(true);
    file->addSeparator();
    add(file, u"mnuPng"_s, u"Save As P&NG..."_s, [this] { mnuPng_Click(); });
    add(file, u"mnuSvg"_s, u"Save As &SVG..."_s, [this] { mnuSvg_Click(); });
    file->addSeparator();
    add(file, u"mnuClose"_s, u"&Close"_s, [this] { reject(); });
    QMenu *view = bar->addMenu(u"&View"_s);
    // Ctrl+= is added so that zooming in needs no Shift on keyboards where plus and equals share a
    // key.
    add(view, u"mnuZoomIn"_s, u"Zoom &In"_s, [this] { zoomBy(kWheelStep); },
        {QKeySequence::ZoomIn, QKeySequence(u"Ctrl+="_s)});
    add(view, u"mnuZoomOut"_s, u"Zoom &Out"_s, [this] { zoomBy(1 / kWheelStep); }, {QKeySequence::ZoomOut});
    add(view, u"mnuFit"_s, u"&Fit to Window"_s, [this] { fitToWindow(); }, {QKeySequence(u"Ctrl+0"_s)});
    add(view, u"mnuFind"_s, u"Find &Location..."_s, [this] { mnuFind_Click(); }, {QKeySequence::Find});
    QMenu *help = bar->addMenu(u"&Help"_s);
    add(help, u"mnuHelp"_s, u"&Help on the Map"_s, [this] { mnuHelp_Click(); }, {QKeySequence::HelpContents});
}

// Entry 0 is "(none)", so entry i of the list belongs to m_walkPaths[i - 1]. chooseWalk relies on
// this offset, and the two must be filled in the same order.
void frmMap::fillWalks()
{
    cboWalk->clear();
    cboWalk->addItem(u"(none)"_s);
    m_walkPaths = walkthrough::WalkthroughsOf(m_adventure);
    const QString base = QFileInfo(m_adventure).completeBaseName();
    for (const QString &path : m_walkPaths)
        cboWalk->addItem(walkthrough::WalkthroughName(path, base));
}

void frmMap::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // What changed while the map was hidden shows when it is shown.
    refresh();
    // Only the first showing fits the map to the window; later ones keep the user's zoom. It
    // follows refresh because fitting needs the drawn scene's rectangle.
    if (!m_shown) {
        m_shown = true;
        fitToWindow();
        // Said over the map, once it stands on the screen.
        if (!m_positionsError.isEmpty())
            QTimer::singleShot(0, this, [this] { core::prompts().message(m_positionsError, u"Map"_s); });
    }
}

// A failed read leaves m_source and the drawn map as they were and puts the reason in the summary
// line.
void frmMap::refresh()
{
    try {
        m_source = ReadMapSource(core::AdventureConnection());
    } catch (const core::OrvixError &e) {
        lblSummary->setText(e.message());
        return;
    }
    draw();
}

void frmMap::draw()
{
    // Kept in scene coordinates and restored after the scene is filled again, so a redraw does not
    // throw the user to another part of the map.
    const QPointF centre = m_view->mapToScene(m_view->viewport()->rect().center());
    m_layout = LayOutMap(m_source, m_kept);
    lstUnused->clear();
    QString walkText;
    // The layout is made new on each draw, so the walkthrough has to be laid over it again each
    // time.
    if (m_overlay) {
        ApplyOverlay(m_layout, *m_overlay);
        for (const QString &line : UnusedLines(m_layout, m_source, *m_overlay)) {
            auto *item = new QListWidgetItem(line, lstUnused);
            // Takes the second word up to its colon: "Room 12: Cellar" gives "12:", then 12. Text
            // that is no number gives 0.
            item->setData(Qt::UserRole, line.section(u' ', 1, 1).section(u':', 0, 0).toInt());
        }
        walkText = u" The walkthrough \""_s + m_overlay->walk + u"\" visits "_s
                   + QString::number(m_overlay->visits.size()) + u" locations; "_s
                   + QString::number(lstUnused->count()) + u" rooms and exits it never uses are listed."_s;
    }
    // Sizes are set only when the list goes from hidden to shown, so a divider the user has
    // dragged survives later redraws. A width of 1000 is split into 750 and 250.
    if (m_overlay && lstUnused->isHidden()) {
        // The list beside the map takes a quarter of the room.
        lstUnused->show();
        const int width = m_split->width();
        m_split->setSizes({width - width / 4, width / 4});
    }
    lstUnused->setVisible(m_overlay.has_value());
    m_scene->show(m_layout);
    m_view->centerOn(centre);
    lblSummary->setText(m_layout.summary() + walkText
                        + (m_positionsError.isEmpty() ? QString() : u"\n"_s + m_positionsError));
}

bool frmMap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int delta = wheel->angleDelta().y();
        // Qt counts 120 for one notch, so 120 zooms by 1.15, 240 by 1.15 squared and -120 by
        // 1/1.15; the small steps of a touchpad give proportionally small zooms.
        if (delta != 0)
            zoomBy(std::pow(kWheelStep, delta / 120.0));
        // Taken even when there is no vertical movement, so the view never scrolls by the wheel.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// QGraphicsView::scale multiplies the present scale, so the clamped target is turned back into a
// ratio. At 7.5, a step of 1.15 asks for 8.625, is held to 8, and scales by 8 / 7.5.
void frmMap::zoomBy(double factor)
{
    const double now = m_view->transform().m11();
    const double next = std::clamp(now * factor, kLeastZoom, kMostZoom);
    m_view->scale(next / now, next / now);
}

void frmMap::fitToWindow()
{
    m_view->fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
    // Never larger than life: a small map stays readable, not blown up.
    if (m_view->transform().m11() > 1.0)
        m_view->setTransform(QTransform());
}

bool frmMap::showLocation(int number)
{
    QGraphicsItem *item = m_scene->boxItem(number);
    if (!item)
        return false;
    m_scene->clearSelection();
    item->setSelected(true);
    // Below half size the zoom goes up to 0.8: at 0.2 the factor is 4. This comes before centring,
    // because zooming around the mouse would shift the box away again.
    if (m_view->transform().m11() < 0.5)
        zoomBy(0.8 / m_view->transform().m11());
    m_view->centerOn(item);
    return true;
}

void frmMap::mnuFind_Click()
{
    const std::optional<QString> typed = core::prompts().input(u"Find the location numbered:"_s, u"Find Location"_s);
    // Cancelling ends quietly, while an empty or non-numeric answer gets the same message as an
    // unknown number.
    if (!typed)
        return;
    bool ok = false;
    const int number = typed->trimmed().toInt(&ok);
    if (!ok || !showLocation(number))
        core::prompts().message(u"The map has no location "_s + typed->trimmed() + u'.', u"Find Location"_s);
}

void frmMap::moveBox(int number, QPointF at)
{
    // The drop is handled a moment after it happened, and by then a redraw may have removed the
    // location.
    if (!m_layout.box(number))
        return;
    if (m_positionsRefused) {
        // The damaged file is the author's: written over only when asked.
        if (core::prompts().message(m_positionsError + u"\n\nReplace it with the places of this map's boxes?"_s,
                                    u"Map"_s, core::PromptButtons::YesNo)
            != core::PromptAnswer::Yes) {
            // m_kept has not changed, so drawing again puts the dragged box back where it was.
            draw();
            return;
        }
        m_positionsRefused = false;
        m_positionsError.clear();
    }
    // The new place goes into a copy that replaces m_kept only once it is written. After a failed
    // write the redraw returns the box to its former place.
    KeptPositions kept = m_kept;
    kept.insert(number, at);
    QString error;
    if (!WriteMapPositions(m_positionsPath, kept, &error))
        core::prompts().message(error, u"Map"_s);
    else
        m_kept = kept;
    draw();
}

void frmMap::openBox(int number)
{
    // With no editor set, a double-click does nothing. The editor call must return only when
    // editing is over, since the adventure is read again straight after it.
    if (!editLocation)
        return;
    editLocation(number);
    refresh();
}

void frmMap::chooseWalk(int index)
{
    // Covers "(none)" and an index of -1 for no entry. With three walkthroughs, 1 to 3 are valid
    // and 3 takes m_walkPaths[2].
    if (index <= 0 || index > m_walkPaths.size()) {
        m_overlay.reset();
        draw();
        return;
    }
    const QString path = m_walkPaths[index - 1];
    lblSummary->setText(u"Playing the walkthrough \""_s + cboWalk->itemText(index) + u"\"..."_s);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer shown;
    shown.start();
    WalkOverlay overlay = PlayWalkOnMap(path, m_adventure, [&](int done, int total) {
        // Progress is shown at most about four times a second. Events must be processed for the
        // label to repaint, but user input is held back so that nobody closes the window or picks
        // another walkthrough during play.
        if (shown.elapsed() > 250) {
            lblSummary->setText(u"Playing the walkthrough: turn "_s + QString::number(done) + u" of "_s
                                + QString::number(total) + u'.');
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            shown.restart();
        }
        return true;
    });
    // Restored before the error prompt, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!overlay.error.isEmpty()) {
        core::prompts().message(overlay.error, u"Map"_s);
        cboWalk->setCurrentIndex(0);
        m_overlay.reset();
    } else {
        m_overlay = std::move(overlay);
    }
    refresh();
}

void frmMap::mnuHelp_Click()
{
    core::ShowHelp(core::HelpMap);
}

bool frmMap::acrossPages() const
{
    return m_across->isChecked();
}

QString frmMap::title() const
{
    return u"Map of "_s + QFileInfo(m_adventure).completeBaseName();
}

// For "/games/Old.House.dat" and "pdf" this gives "/games/Old.House - Map.pdf": only the last
// suffix is dropped.
QString frmMap::proposedFile(const QString &extension) const
{
    const QFileInfo info(m_adventure);
    return info.absolutePath() + u'/' + info.completeBaseName() + u" - Map."_s + extension;
}

// An empty result means either that the dialog was cancelled or that replacing an existing file
// was declined; callers then do nothing and show no error.
QString frmMap::chooseTarget(const QString &caption, const QString &filter, const QString &extension)
{
    const QFileInfo proposed(proposedFile(extension));
    const QString path = core::prompts().saveFile(caption, filter, proposed.absolutePath(), proposed.fileName());
    if (path.isEmpty() || !core::AskToReplace(path, caption))
        return {};
    return path;
}

void frmMap::mnuPdf_Click()
{
    const QString path = chooseTarget(u"Print to PDF"_s, u"PDF File|*.pdf"_s, u"pdf"_s);
    QString error;
    if (!path.isEmpty() && !WriteMapPdf(*m_scene, path, title(), acrossPages(), &error))
        core::prompts().message(error, u"Error"_s);
}

void frmMap::mnuPng_Click()
{
    const QString path = chooseTarget(u"Save As PNG"_s, u"PNG Picture|*.png"_s, u"png"_s);
    QString error;
    if (!path.isEmpty() && !WriteMapPng(*m_scene, path, &error))
        core::prompts().message(error, u"Error"_s);
}

void frmMap::mnuSvg_Click()
{
    const QString path = chooseTarget(u"Save As SVG"_s, u"SVG Drawing|*.svg"_s, u"svg"_s);
    QString error;
    if (!path.isEmpty() && !WriteMapSvg(*m_scene, path, title(), &error))
        core::prompts().message(error, u"Error"_s);
}

void frmMap::mnuPrint_Click()
{
    if (!core::PrinterSetup(core::PrinterDialogFlags, u"Map"_s))
        return;
    const core::PrinterChoice choice = core::coreState().Printer;
    QPrinter printer(QPrinter::HighResolution);
    // Applied before the PDF branch, which takes its page layout and resolution from this printer.
    core::ApplyPrinterChoice(printer, choice);
    if (!choice.outputFile.isEmpty()) {
        // The file gets the page the printer would print.
        core::PdfFile pdf(choice.outputFile, printer.pageLayout(), printer.resolution());
        QPagedPaintDevice *device = pdf.open();
        // The order matters: a null device is never painted on, and the file is committed only
        // after every page was painted. Any failure discards it.
        if (!device || !PaintMapPages(*m_scene, *device, title(), acrossPages()) || !pdf.commit()) {
            pdf.discard();
            core::prompts().message(pdf.failure().isEmpty() ? core::PrintFailure(choice) : pdf.failure(), u"Error"_s);
        }
        return;
    }
    if (!PaintMapPages(*m_scene, printer, title(), acrossPages()))
        core::prompts().message(core::PrintFailure(choice), u"Error"_s);
}

void frmMap::paintPreview(QPrinter *printer)
{
    PaintMapPages(*m_scene, *printer, title(), acrossPages());
}

void frmMap::mnuPreview_Click()
{
    // The preview's Print button runs mnuPrint_Click while exec is still on the stack, so exec
    // returns only after printing has ended.
    frmMapPreview preview([this](QPrinter *p) { paintPreview(p); }, [this] { mnuPrint_Click(); }, this);
    preview.exec();
}

} // namespace orvix::map
