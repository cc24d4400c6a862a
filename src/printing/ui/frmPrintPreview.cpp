#include "frmPrintPreview.h"

#include "printing/PainterTarget.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/RunAndWait.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/PrinterAccess.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

// The page of the program's printer, as a print would lay it out.
QPageLayout printerLayout()
{
    QPrinter printer(QPrinter::HighResolution);
    core::ApplyPrinterChoice(printer, core::coreState().Printer);
    return printer.pageLayout();
}

// The page picture's designed size, 7035 by 9015 twips, fitted to the page.
QSize pagePictureSize(const QPageLayout &layout)
{
    const QSizeF page = layout.fullRect(QPageLayout::Inch).size();
    const double w = 7035 / 15.0;
    const double h = 9015 / 15.0;
    const double ratio = std::min(w / page.width(), h / page.height());
    return QSize(qRound(page.width() * ratio), qRound(page.height() * ratio));
}

} // namespace

frmPrintPreview::frmPrintPreview(const PrintChoice &choice, QWidget *parent)
    : QDialog(parent), m_session(choice, printerLayout())
{
    setObjectName(u"frmPrintPreview"_s);
    setWindowTitle(u"Print Preview"_s);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    struct Key
    {
        const char16_t *key;
        const char16_t *tip;
        QStyle::StandardPixmap icon;
    };
    static const Key keys[] = {
        {u"First", u"First Page", QStyle::SP_MediaSkipBackward},
        {u"Prev", u"Previous Page", QStyle::SP_MediaSeekBackward},
        {u"Next", u"Next Page", QStyle::SP_MediaSeekForward},
        {u"Last", u"Last Page", QStyle::SP_MediaSkipForward},
        {u"Plus", u"Zoom In", QStyle::SP_ArrowUp},
        {u"Minus", u"Zoom Out", QStyle::SP_ArrowDown},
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
    m_buttons.value(u"Minus"_s)->setEnabled(false);

    Label1 = new QLabel(u"Calculating length of report. Some reports will take longer to calculate than others."_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    Label1->setFixedWidth(113);
    Label1->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(u"Picture1"_s);
    Picture1->setFixedSize(pagePictureSize(m_session.layout()));
    Picture1->setFrameShape(QFrame::Box);
    QImage blank(Picture1->size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    Picture1->setPixmap(QPixmap::fromImage(blank));

    HScroll2 = new QScrollBar(Qt::Horizontal, this);
    HScroll2->setObjectName(u"HScroll2"_s);
    HScroll2->setRange(0, 2);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(u"VScroll1"_s);
    VScroll1->setRange(0, 3);
    HScroll2->hide();
    VScroll1->hide();
    connect(HScroll2, &QScrollBar::valueChanged, this, &frmPrintPreview::RedoPicture);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmPrintPreview::RedoPicture);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0, Qt::AlignTop);
    grid->addWidget(Picture1, 0, 1);
    grid->addWidget(VScroll1, 0, 2);
    grid->addWidget(HScroll2, 1, 1);
    grid->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(Toolbar1);
    layout->addLayout(grid);
    // Every key stays in view, none folded into the toolbar's overflow menu.
    setMinimumWidth(Toolbar1->sizeHint().width() + layout->contentsMargins().left() +
                    layout->contentsMargins().right());

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmPrintPreview::Timer1_Timer);
    Timer1->start();
}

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

void frmPrintPreview::showImage(const QImage &image)
{
    Picture1->setPixmap(QPixmap::fromImage(
        image.scaled(Picture1->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void frmPrintPreview::PrintAPage()
{
    setWindowTitle(m_session.caption());
    m_page = m_session.drawPage(PageDpi);
    // A new page ends the zoom.
    if (m_zoomed)
        zoomOut();
    showImage(m_page);
    const bool back = m_session.backEnabled();
    const bool forward = m_session.forwardEnabled();
    m_buttons.value(u"First"_s)->setEnabled(back);
    m_buttons.value(u"Prev"_s)->setEnabled(back);
    m_buttons.value(u"Next"_s)->setEnabled(forward);
    m_buttons.value(u"Last"_s)->setEnabled(forward);
}

void frmPrintPreview::RedoPicture()
{
    if (!m_zoomed || m_page.isNull())
        return;
    const int stepX = m_page.width() / (HScroll2->maximum() + 1);
    const int stepY = m_page.height() / (VScroll1->maximum() + 1);
    showImage(m_page.copy(HScroll2->value() * stepX, VScroll1->value() * stepY, stepX, stepY));
}

void frmPrintPreview::zoomIn()
{
    m_zoomed = true;
    m_buttons.value(u"Plus"_s)->setEnabled(false);
    m_buttons.value(u"Minus"_s)->setEnabled(true);
    HScroll2->show();
    VScroll1->show();
    RedoPicture();
}

void frmPrintPreview::zoomOut()
{
    m_zoomed = false;
    m_buttons.value(u"Plus"_s)->setEnabled(true);
    m_buttons.value(u"Minus"_s)->setEnabled(false);
    HScroll2->hide();
    VScroll1->hide();
    showImage(m_page);
}

void frmPrintPreview::printThisPage()
{
    if (!core::PrinterSetup(core::PrinterDialogFlags))
        return;
    QPrinter printer(QPrinter::HighResolution);
    core::ApplyPrinterChoice(printer, core::coreState().Printer);
    PainterTarget target(printer);
    try {
        m_session.printPage(target);
    } catch (const core::OrvixError &e) {
        target.killDoc();
        core::prompts().message(e.message(), u"Error"_s);
    }
}

void frmPrintPreview::Toolbar1_ButtonClick(const QString &key)
{
    try {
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
            zoomIn();
        } else if (key == u"Minus"_s) {
            zoomOut();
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
