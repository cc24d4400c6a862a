#pragma once

#include "printing/PreviewSession.h"

#include <QDialog>
#include <QHash>
#include <QImage>

class QAction;
class QLabel;
class QScrollBar;
class QTimer;
class QToolBar;

namespace orvix::printing {

// The print preview window: counts the listing's pages, shows the page on
// view, pages, zooms into a third by a quarter of the page, prints the page
// on view. Opened by the print options dialog with the checked choice.
class frmPrintPreview : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrintPreview(const PrintChoice &choice, QWidget *parent = nullptr);

    void Timer1_Timer();
    void Toolbar1_ButtonClick(const QString &key);
    void PrintAPage();
    void RedoPicture();

    PreviewSession &session() { return m_session; }
    // The page on view as drawn (the whole page at PageDpi).
    const QImage &pageImage() const { return m_page; }
    QAction *button(const QString &key) const { return m_buttons.value(key); }
    bool zoomed() const { return m_zoomed; }

    static constexpr int PageDpi = 120;

    QToolBar *Toolbar1;
    QLabel *Label1;
    QLabel *Picture1;
    QScrollBar *HScroll2;
    QScrollBar *VScroll1;
    QTimer *Timer1;

private:
    void showImage(const QImage &image);
    void zoomIn();
    void zoomOut();
    void printThisPage();

    PreviewSession m_session;
    QHash<QString, QAction *> m_buttons;
    QImage m_page;
    bool m_zoomed = false;
};

} // namespace orvix::printing
