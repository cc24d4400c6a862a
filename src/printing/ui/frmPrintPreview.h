#pragma once

#include "printing/PreviewSession.h"

#include <QDialog>
#include <QHash>
#include <QImage>

class QAction;
class QLabel;
class QScrollArea;
class QTimer;
class QToolBar;

namespace orvix::printing {

// The print preview window: counts the listing's pages, shows the page on
// view, pages, prints the page on view. The page fits the window, whole or
// by its width, and zooms in and out from there; a change of the window's
// size keeps the fit, or while zoomed the part of the page in view.
// Opened by the print options dialog with the checked choice.
class frmPrintPreview : public QDialog
{
    Q_OBJECT

public:
    // `listingName` names the listing in the file "Print this Page" proposes.
    explicit frmPrintPreview(const PrintChoice &choice, QWidget *parent = nullptr,
                             const QString &listingName = QString());

    void Timer1_Timer();
    void Toolbar1_ButtonClick(const QString &key);
    void PrintAPage();

    // How the page is fitted to the window.
    enum class Fit { WholePage, PageWidth, Zoomed };

    PreviewSession &session() { return m_session; }
    // The page on view as drawn (the whole page at PageDpi).
    const QImage &pageImage() const { return m_page; }
    QAction *button(const QString &key) const { return m_buttons.value(key); }
    Fit fit() const { return m_fit; }
    bool zoomed() const { return m_fit == Fit::Zoomed; }
    // The page's size on screen, and the part of it in view (fractions of
    // the page from its top left).
    QSize shownPageSize() const;
    QRectF visiblePart() const;

    // The drawing's resolution: sharp when the page fills a large screen.
    static constexpr int PageDpi = 200;
    // Each zoom step, and the most the whole page is magnified.
    static constexpr double ZoomStep = 1.25;
    static constexpr double MaxZoom = 6.0;

    QToolBar *Toolbar1;
    QLabel *Label1;
    QScrollArea *PageView;
    QLabel *Picture1;
    QTimer *Timer1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildPageView();
    void showPage();
    void setFit(Fit fit, double zoom = 1.0);
    double wholePageScale() const;
    double pageWidthScale() const;
    double scale() const;
    void updateZoomButtons();
    void printThisPage();

    PreviewSession m_session;
    QString m_listingName;
    QHash<QString, QAction *> m_buttons;
    QImage m_page;
    Fit m_fit = Fit::WholePage;
    // The magnification of the whole page while zoomed.
    double m_zoom = 1.0;
    // The point of the page (fractions from its top left) at the middle of
    // the view, as the user scrolled it; a new size of the view keeps it.
    QPointF m_centre{0.5, 0.0};
    bool m_layingOut = false;
    bool m_resizePending = false;
};

// The size the preview opens at on a screen of `available` size: as tall as
// the screen allows, wide enough for the whole page and the toolbar.
QSize PreviewWindowSize(const QSize &available, const QSizeF &pageInches, int toolbarWidth);

} // namespace orvix::printing
