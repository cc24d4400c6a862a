#include "WidgetPromptService.h"

#include "PrinterAccess.h"
#include "ProgramStartup.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

QWidget *parentWindow()
{
    return ProgramWindow();
}

QString titleOrProgram(const QString &title)
{
    return title.isEmpty() ? ProgramDisplayName() : title;
}

// A message box is as wide as its text needs; a short text ("O'Brien not
// found") would cut the caption. A strut in its grid keeps the caption whole.
// Setting the icon lays the box out anew, so the strut goes in last.
void widenForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(CaptionWidth(&box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The window the user worked in when a dialog opened, and the control that
// had the keys: both given back when the dialog closes, whatever window the
// window manager activates then, so that typed keys go on reaching it (the
// game's screen after a box the engine window shows).
class FocusReturn
{
public:
    FocusReturn() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {}
    ~FocusReturn()
    {
        if (!m_window || !m_window->isVisible())
            return;
        m_window->activateWindow();
        if (m_focus && m_focus->isVisible() && m_focus->window() == m_window)
            m_focus->setFocus(Qt::OtherFocusReason);
    }
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

// The extension a name typed without one is taken to have: that of the
// first filter when it names exactly one ("Orvix Save File|*.sav" gives
// "sav"), as a typed "mine" opens mine.sav; none for "*.*" or a list.
QString defaultSuffix(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    if (parts.size() < 2)
        return {};
    const QString pattern = parts.at(1).trimmed();
    if (!pattern.startsWith(u"*."_s) || pattern.contains(u';'))
        return {};
    const QString suffix = pattern.mid(2);
    if (suffix.isEmpty() || suffix.contains(u'*') || suffix.contains(u'?') || suffix.contains(u'.'))
        return {};
    return suffix;
}

} // namespace

QString toQtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        const QString shown = u" ("_s + patterns + u')';
        // Captions that already name their patterns keep them once.
        out.append(parts.at(i).endsWith(shown) ? parts.at(i) : parts.at(i) + shown);
    }
    if (out.isEmpty())
        return filter;
    return out.join(u";;"_s);
}

PromptAnswer WidgetPromptService::message(const QString &text, const QString &title,
                                          PromptButtons buttons, PromptIcon icon)
{
    const FocusReturn focusBack;
    QMessageBox box(parentWindow());
    box.setWindowTitle(titleOrProgram(title));
    // A box quotes what the author wrote ("a<b c ... x > y"): shown as written,
    // never read as HTML. No caller builds rich text for a box.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::None: break;
    }
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case PromptButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    widenForTitle(box);
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    default: return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
}

std::optional<QString> WidgetPromptService::input(const QString &prompt, const QString &title,
                                                  const QString &defaultText)
{
    const FocusReturn focusBack;
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(titleOrProgram(title));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The question may quote a name the user gave: shown as written, as in a message box.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString WidgetPromptService::openFile(const QString &title, const QString &filter, const QString &folder)
{
    const FocusReturn focusBack;
    QFileDialog dialog(parentWindow(), title, folder, toQtFileFilter(filter));
    dialog.setObjectName(u"openFileDialog"_s);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString WidgetPromptService::saveFile(const QString &title, const QString &filter, const QString &folder,
                                      const QString &suggestedName)
{
    const FocusReturn focusBack;
    QString start = folder;
    if (!suggestedName.isEmpty())
        start = folder.isEmpty() ? suggestedName : folder + u'/' + suggestedName;
    // The callers ask about replacing an existing file themselves, in the program's own words.
    return QFileDialog::getSaveFileName(parentWindow(), title, start, toQtFileFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString WidgetPromptService::newFile(const QString &title, const QString &filter, const QString &folder)
{
    const FocusReturn focusBack;
    // An open dialog that takes names of files not there yet.
    QFileDialog dialog(parentWindow(), title, folder, toQtFileFilter(filter));
    dialog.setObjectName(u"newFileDialog"_s);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The file is about to be made: the button says so, not "Open".
    dialog.setLabelText(QFileDialog::Accept, u"&Create"_s);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString WidgetPromptService::chooseFolder(const QString &title, const QString &folder)
{
    const FocusReturn focusBack;
    return QFileDialog::getExistingDirectory(parentWindow(), title, folder);
}

std::optional<unsigned int> WidgetPromptService::chooseColour(const QString &title, unsigned int initial)
{
    const FocusReturn focusBack;
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(initial), parentWindow(), title);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen.rgb() & 0xFFFFFFu;
}

bool WidgetPromptService::choosePrinter(PrinterChoice &choice)
{
    const FocusReturn focusBack;
    QPrinter printer;
    ApplyPrinterChoice(printer, choice);
    QPrintDialog dialog(&printer, parentWindow());
    // With a printer chosen the file box shows Qt's own proposal; put the
    // listing's file in its place, for when the user picks the PDF entry.
    if (auto *fileName = dialog.findChild<QLineEdit *>(u"filename"_s)) {
        if (choice.outputFile.isEmpty() && !choice.proposedFile.isEmpty())
            fileName->setText(choice.proposedFile);
        // Wide enough to read the file's whole name.
        const int wanted = fileName->fontMetrics().horizontalAdvance(fileName->text()) + 24;
        fileName->setMinimumWidth(std::min(wanted, 640));
    }
    dialog.setOption(QAbstractPrintDialog::PrintSelection, choice.allowSelection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, choice.allowPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, choice.allowCurrentPage);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, choice.allowPrintToFile);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = PrinterChoiceOf(printer, choice);
    return true;
}

bool WidgetPromptService::printerInstalled() const
{
    return PrinterInstalled();
}

} // namespace orvix::core
