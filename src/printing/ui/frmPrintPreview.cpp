/*
 * Shows one page of a listing as a bitmap that is rescaled to the window, with a toolbar to page,
 * zoom and print. The constructor lays out the window around a blank page and starts a timer; when
 * it fires, the session counts the pages and the first real page is drawn. From then on a paging
 * key moves the session and redraws through PrintAPage, while a zoom key or a new window size only
 * rescales the image already held in m_page. Both paths end in showPage, which depends on the fit,
 * the zoom and the centre point being set beforehand.
 */
#include "frmPrintPreview.h"

#include "PrintJob.h"
#include "PrintRun.h"

#include "printing/PainterTarget.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/PrinterAccess.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

// The page of the program's printer, as a print would lay it out.
QPageLayout printerLayout()
{
    // The printer object lives only for this call. The stored choice has to be applied before the
    // layout is read, or the preview would be laid out for the default printer's paper.
    QPrinter printer(QPrinter::HighResolution);
    core::ApplyPrinterChoice(printer, core::coreState().Printer);
    return printer.pageLayout();
}

// Room left around the page inside the view.
constexpr int PageMargin = 8;

} // namespace

// The height is fixed first and the width follows from the page's proportions. On a 1600 x 1000
// screen with an 8.5 x 11 inch page and a 600 pixel toolbar, the height is 900 and the page width
// is int(810 * 0.7727) + 56 = 681. That beats 624 for the toolbar and stays under the cap of 1520,
// so the result is 681 x 900. A page without height counts as 3:4.
QSize PreviewWindowSize(const QSize &available, const QSizeF &pageInches, int toolbarWidth)
{
    // Toolbar, frame and the view's margins.
    constexpr int Chrome = 90;
    const int height = std::max(300, int(available.height() * 0.9));
    const double ratio = pageInches.height() > 0 ? pageInches.width() / pageInches.height() : 0.75;
    const int pageWidth = int((height - Chrome) * ratio) + 2 * PageMargin + 40;
    const int width = std::min(std::max(pageWidth, toolbarWidth + 24), std::max(400, int(available.width() * 0.95)));
    return QSize(width, height);
}

frmPrintPreview::frmPrintPreview(const PrintChoice &choice, QWidget *parent, const QString &listingName)
    : QDialog(parent), m_session(choice, printerLayout()), m_listingName(listingName)
{
    setObjectName(u"frmPrintPreview"_s);
    setWindowTitle(u"Print Preview"_s);
    setSizeGripEnabled(true);

    // The toolbar comes first because its size hint gives the minimum width, which in turn goes
    // into the opening size below.
    buildToolbar();

    Label1 = new QLabel(u"Calculating length of report. Some reports will take longer to calculate than others."_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);

    buildPageView();

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(Toolbar1);
    layout->addWidget(Label1);
    layout->addWidget(PageView, 1);
    // Every key stays in view, none folded into the toolbar's overflow menu.
    setMinimumWidth(Toolbar1->sizeHint().width() + layout->contentsMargins().left() +
                    layout->contentsMargins().right());
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        resize(PreviewWindowSize(screen->availableGeometry().size(),
                                 m_session.layout().fullRect(QPageLayout::Inch).size(), minimumWidth()));

    // An empty white page until the first count has drawn page 1.
    m_page = PreviewPageImage(m_session.layout(), PageDpi);
    showPage();

    // The delay lets the window appear with its Label1 notice before the count, which runs in the
    // GUI thread and holds up painting, begins.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmPrintPreview::Timer1_Timer);
    Timer1->start();
}

void frmPrintPreview::buildToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    struct Key
    {
        const char16_t *key;
        const char16_t *tip;
        QStyle::StandardPixmap icon;
    };
    // The first string is the action's text, its key in m_buttons and the value
    // Toolbar1_ButtonClick compares with, so a change here must be made there and in each
    // m_buttons lookup too.
    static const Key keys[] = {
        {u"First", u"First Page", QStyle::SP_MediaSkipBackward},
        {u"Prev", u"Previous Page", QStyle::SP_MediaSeekBackward},
        {u"Next", u"Next Page", QStyle::SP_MediaSeekForward},
        {u"Last", u"Last Page", QStyle::SP_MediaSkipForward},
        {u"Plus", u"Zoom In", QStyle::SP_ArrowUp},
        {u"Minus", u"Zoom Out", QStyle::SP_ArrowDown},
        {u"Page", u"Whole Page", QStyle::SP_TitleBarNormalButton},
        {u"Width", u"Page Width", QStyle::SP_TitleBarMaxButton},
        {u"Print", u"Print this Page", QStyle::SP_DialogSaveButton},
        {u"Exit", u"", QStyle::SP_DialogCloseButton},
        {u"Help", u"Help for Print Preview", QStyle::SP_DialogHelpButton},
    };
    for (const Key &k : keys) {
        const QString key = QString::fromUtf16(k.key);
        QAction *a = Toolbar1->addAction(style()->standardIcon(k.icon), key);
        a->setObjectName(u"Toolbar1_"_s + key);
        a->setToolTip(QString::fromUtf16(k.tip));
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        m_buttons.insert(key, a);
    }
    for (const char16_t *key : {u"Page", u"Width"})
        m_buttons.value(QString::fromUtf16(key))->setCheckable(true);
    // Matches the initial Fit::WholePage, where there is nothing left to zoom out of.
    m_buttons.value(u"Page"_s)->setChecked(true);
    m_buttons.value(u"Minus"_s)->setEnabled(false);
}

void frmPrintPreview::buildPageView()
{
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it. The area is not told to resize its widget, so showPage sets the label's size
    // itself.
    Picture1 = new QLabel;
    Picture1->setObjectName(u"Picture1"_s);
    Picture1->setFrameShape(QFrame::Box);
    PageView = new QScrollArea(this);
    PageView->setObjectName(u"PageView"_s);
    PageView->setAlignment(Qt::AlignCenter);
    PageView->setBackgroundRole(QPalette::Dark);
    PageView->setWidget(Picture1);
    // The page follows the view's size (QScrollArea does not tell its widget).
    PageView->viewport()->installEventFilter(this);
    for (QScrollBar *bar : {PageView->horizontalScrollBar(), PageView->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            // Only the user's scrolling moves the point kept in view, not
            // the bars' adjustment to a new size.
            if (m_layingOut || m_resizePending)
                return;
            const QRectF part = visiblePart();
            if (!part.isEmpty())
                m_centre = part.center();
        });
    }
}

// A failure in the count or the first drawing is reported and leaves the window open. The notice
// is hidden after the try block so that it disappears in both cases.
void frmPrintPreview::Timer1_Timer()
{
    Timer1->stop();
    try {
        m_session.start();
        PrintAPage();
    } catch (const core::OrvixError &e) {
        core::prompts().message(e.message(), u"Error"_s);
    }
    Label1->hide();
}

bool frmPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The view's scroll bars take the new size first; the page follows.
    if (watched == PageView->viewport() && event->type() == QEvent::Resize && !m_resizePending) {
        // The flag folds a burst of resize events into a single queued showPage. Until that runs
        // it also keeps the scroll bars' own adjustments from overwriting m_centre.
        m_resizePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_resizePending = false;
                showPage();
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

double frmPrintPreview::wholePageScale() const
{
    const QSize room = PageView->maximumViewportSize() - QSize(2 * PageMargin, 2 * PageMargin);
    if (m_page.isNull() || room.width() <= 0 || room.height() <= 0)
        return 1.0;
    return std::min(double(room.width()) / m_page.width(), double(room.height()) / m_page.height());
}

// With the same 1700 x 2200 image and 666 x 786 view, 650 / 1700 = 0.382 would make the page 841
// high, more than 786. A 16 pixel scroll bar is then taken off, leaving 634 / 1700 = 0.373.
double frmPrintPreview::pageWidthScale() const
{
    const QSize room = PageView->maximumViewportSize();
    if (m_page.isNull() || room.width() <= 2 * PageMargin)
        return 1.0;
    const double full = double(room.width() - 2 * PageMargin) / m_page.width();
    if (m_page.height() * full <= room.height())
        return full;
    // The page runs past the bottom: leave room for the vertical scroll bar.
    const int bar = PageView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PageView);
    return double(room.width() - 2 * PageMargin - bar) / m_page.width();
}

// The zoom multiplies the whole-page scale instead of the image's own size, so an enlarged page
// grows and shrinks with the window.
double frmPrintPreview::scale() const
{
    switch (m_fit) {
    case Fit::PageWidth: return pageWidthScale();
    case Fit::Zoomed: return wholePageScale() * m_zoom;
    case Fit::WholePage: break;
    }
    return wholePageScale();
}

QSize frmPrintPreview::shownPageSize() const
{
    return Picture1->size();
}

// The intersection cuts off the surround when the page is smaller than the view. A 400 wide page
// centred in a 600 wide view sits at x = 100, so the view covers -100 to 500 and the visible part
// becomes 0 to 400, that is the full width 0 to 1.
QRectF frmPrintPreview::visiblePart() const
{
    const QSize page = Picture1->size();
    if (page.isEmpty())
        return {};
    // The page's position in the view is negative as far as it is scrolled.
    const QRectF inView = QRectF(QRect(-Picture1->pos(), PageView->viewport()->size()))
                              .intersected(QRectF(QPointF(0, 0), QSizeF(page)));
    return QRectF(inView.left() / page.width(), inView.top() / page.height(), inView.width() / page.width(),
                  inView.height() / page.height());
}

void frmPrintPreview::showPage()
{
    if (m_page.isNull())
        return;
    // Setting the scroll bars below fires valueChanged; this flag stops that from replacing
    // m_centre with a rounded or clamped position.
    m_layingOut = true;
    const double s = scale();
    const QSize size = QSize(std::max(1, qRound(m_page.width() * s)), std::max(1, qRound(m_page.height() * s)));
    // Scaling is skipped when the size is unchanged, so a caller that puts a new image of equal
    // size into m_page must clear the pixmap first, as PrintAPage does.
    if (size != Picture1->size() || Picture1->pixmap().isNull()) {
        // The image is scaled to device pixels and then marked with the ratio: at ratio 2 a 595 x
        // 770 label gets a 1190 x 1540 pixmap and stays sharp.
        const qreal ratio = devicePixelRatio();
        QPixmap pixmap = QPixmap::fromImage(
            m_page.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        Picture1->setPixmap(pixmap);
        Picture1->resize(size);
    }
    // The point of the page kept in view goes back to the middle of the view.
    const QSize view = PageView->viewport()->size();
    // The bars get their values after the label's resize because their ranges depend on its size.
    // With a page 1540 high, a view 700 high and a centre of 0.5 the value is 770 - 350 = 420; a
    // centre of 0 gives -350, which the bar clamps to 0, the top.
    PageView->horizontalScrollBar()->setValue(qRound(m_centre.x() * size.width() - view.width() / 2.0));
    PageView->verticalScrollBar()->setValue(qRound(m_centre.y() * size.height() - view.height() / 2.0));
    m_layingOut = false;
    updateZoomButtons();
}

// The factors 1.001 and 0.999 absorb rounding, so a key does not stay enabled at its limit.
// Clicking a checkable action toggles it, even when its fit is already active; setting both check
// marks from m_fit puts that right and does not emit triggered.
void frmPrintPreview::updateZoomButtons()
{
    const double whole = wholePageScale();
    const double now = scale();
    m_buttons.value(u"Minus"_s)->setEnabled(now > whole * 1.001);
    m_buttons.value(u"Plus"_s)->setEnabled(now < whole * MaxZoom * 0.999);
    m_buttons.value(u"Page"_s)->setChecked(m_fit == Fit::WholePage);
    m_buttons.value(u"Width"_s)->setChecked(m_fit == Fit::PageWidth);
}

void frmPrintPreview::setFit(Fit fit, double zoom)
{
    m_fit = fit;
    m_zoom = std::clamp(zoom, 1.0, MaxZoom);
    // Zooming out far enough returns to the whole-page fit, so the Page key shows as checked
    // again: 1.25 / 1.25 = 1.0 ends up here.
    if (m_fit == Fit::Zoomed && m_zoom <= 1.001)
        m_fit = Fit::WholePage;
    showPage();
}

void frmPrintPreview::PrintAPage()
{
    setWindowTitle(m_session.caption());
    m_page = m_session.drawPage(PageDpi);
    // A new page keeps the fit, the zoom and the part across in view, and
    // shows its top.
    m_centre.setY(0.0);
    // Pages of one listing usually share a size, and showPage would then keep the previous page's
    // pixmap.
    Picture1->setPixmap(QPixmap());
    showPage();
    const bool back = m_session.backEnabled();
    const bool forward = m_session.forwardEnabled();
    m_buttons.value(u"First"_s)->setEnabled(back);
    m_buttons.value(u"Prev"_s)->setEnabled(back);
    m_buttons.value(u"Next"_s)->setEnabled(forward);
    m_buttons.value(u"Last"_s)->setEnabled(forward);
}

// The proposed name falls back from the caller's listing name to the table's name and then to
// "Listing", as in "Listing Page 3". Two callbacks go along: one draws the page on view from the
// session, the other runs the listing again from the same choice for a range of pages.
void frmPrintPreview::printThisPage()
{
    QString name = m_listingName;
    if (name.isEmpty())
        name = PreviewTableName(m_session.choice().CurrentSet, m_session.choice().CurrentESNum);
    const QString listing = name.isEmpty() ? u"Listing"_s : name;
    PrintFromPreview(
        listing + u" Page "_s + QString::number(m_session.PreviewPage),
        [this](ReportTarget &target) { m_session.printPage(target); },
        [this](ReportTarget &target, int from, int to) { return PrintListing(m_session.choice(), target, from, to); });
}

void frmPrintPreview::Toolbar1_ButtonClick(const QString &key)
{
    try {
        // The session moves first and the redraw is shared below. If the move throws an
        // OrvixError, the redraw is skipped and the old page stays on view.
        if (key == u"First"_s)
            m_session.first();
        else if (key == u"Prev"_s)
            m_session.previous();
        else if (key == u"Next"_s)
            m_session.next();
        else if (key == u"Last"_s)
            m_session.last();
        if (key == u"First"_s || key == u"Prev"_s || key == u"Next"_s || key == u"Last"_s) {
            PrintAPage();
        } else if (key == u"Plus"_s) {
            // The step starts from the scale on screen, not from m_zoom, so zooming in from the
            // page-width fit continues smoothly: 0.373 / 0.35 * 1.25 gives about 1.33.
            setFit(Fit::Zoomed, scale() / wholePageScale() * ZoomStep);
        } else if (key == u"Minus"_s) {
            setFit(Fit::Zoomed, scale() / wholePageScale() / ZoomStep);
        } else if (key == u"Page"_s) {
            setFit(Fit::WholePage);
        } else if (key == u"Width"_s) {
            setFit(Fit::PageWidth);
        } else if (key == u"Print"_s) {
            printThisPage();
        } else if (key == u"Help"_s) {
            core::ShowHelp(core::HelpPrintPreview);
        } else if (key == u"Exit"_s) {
            accept();
        }
    } catch (const core::OrvixError &e) {
        core::prompts().message(e.message(), u"Error"_s);
    }
}

} // namespace orvix::printing
