#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace orvix::map {

// The map's print preview: the pages the print draws, drawn by the same
// code on a printer of the same page (the program's printer choice), with
// Print, the page shown and its neighbours, and Close.
class frmMapPreview : public QDialog
{
    Q_OBJECT

public:
    frmMapPreview(const std::function<void(QPrinter *)> &paint, const std::function<void()> &print,
                  QWidget *parent = nullptr);
    ~frmMapPreview() override;

    QPrintPreviewWidget *preview() const { return m_preview; }
    int pageCount() const;

private:
    void showPageNumber();

    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_page = nullptr;
};

} // namespace orvix::map
