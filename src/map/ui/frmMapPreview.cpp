/*
 * Shows the map's pages in a modal preview without knowing how they are drawn. The caller hands in
 * two functions: one paints onto the printer it is given, whenever the preview widget asks for
 * pages, and the other starts the real print. The page label is rewritten after each step and
 * whenever the widget reports a change.
 */
#include "frmMapPreview.h"

#include "core/CoreState.h"
#include "core/gui/PrinterAccess.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::map {

frmMapPreview::frmMapPreview(const std::function<void(QPrinter *)> &paint, const std::function<void()> &print,
                             QWidget *parent)
    : QDialog(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(u"frmMapPreview"_s);
    setWindowTitle(u"Print Preview for the Map"_s);
    // A copy, so clearing the output file leaves the program's own printer choice untouched.
    core::PrinterChoice choice = core::coreState().Printer;
    choice.outputFile.clear(); // the preview writes no file
    core::ApplyPrinterChoice(*m_printer, choice);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(u"PreviewPages"_s);
    // `paint` is captured by copy, as `print` is below, because the parameters are references and
    // the calls come after the constructor has ended.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [paint](QPrinter *p) { paint(p); });
    m_page = new QLabel(this);
    auto *first = new QPushButton(u"&Previous"_s, this);
    auto *next = new QPushButton(u"&Next"_s, this);
    auto *printButton = new QPushButton(u"P&rint..."_s, this);
    auto *close = new QPushButton(u"&Close"_s, this);
    connect(first, &QPushButton::clicked, this, [this] {
        // Pages count from 1. The widget ignores a number outside its range, so Previous on the
        // first page and Next on the last do nothing.
        m_preview->setCurrentPage(m_preview->currentPage() - 1);
        showPageNumber();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        m_preview->setCurrentPage(m_preview->currentPage() + 1);
        showPageNumber();
    });
    connect(printButton, &QPushButton::clicked, this, [this, print] {
        // Closes the preview first, so the print dialog does not open on top of it.
        accept();
        print();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, [this] { showPageNumber(); });
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {first, next, printButton})
        buttons->addWidget(b);
    buttons->addWidget(m_page);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *all = new QVBoxLayout(this);
    all->addLayout(buttons);
    all->addWidget(m_preview, 1);
    resize(900, 700);
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->fitInView();
    // Comes last: it makes the widget request its pages and then report the change, so both
    // connections and m_page must already be there.
    m_preview->updatePreview();
}

// Defined here because the unique_ptr must see the whole QPrinter to delete it, and the header
// only declares that class.
frmMapPreview::~frmMapPreview() = default;

int frmMapPreview::pageCount() const
{
    return m_preview->pageCount();
}

void frmMapPreview::showPageNumber()
{
    m_page->setText(u"Page "_s + QString::number(m_preview->currentPage()) + u" of "_s
                    + QString::number(m_preview->pageCount()));
}

} // namespace orvix::map
