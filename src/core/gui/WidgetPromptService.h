#pragma once

#include "core/PromptService.h"

class QWidget;

namespace orvix::core {

// The prompt service of the programs: Qt's message, input, file and colour dialogs.
class WidgetPromptService final : public PromptService
{
public:
    PromptAnswer message(const QString &text, const QString &title, PromptButtons buttons,
                         PromptIcon icon) override;
    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override;
    QString openFile(const QString &title, const QString &filter, const QString &folder) override;
    QString saveFile(const QString &title, const QString &filter, const QString &folder,
                     const QString &suggestedName) override;
    QString newFile(const QString &title, const QString &filter, const QString &folder) override;
    QString chooseFolder(const QString &title, const QString &folder) override;
    std::optional<unsigned int> chooseColour(const QString &title, unsigned int initial) override;
    bool choosePrinter(PrinterChoice &choice) override;
    bool printerInstalled() const override;
};

// "Orvix Database|*.tqx|All|*.*" in the form Qt's file dialogs take.
QString toQtFileFilter(const QString &filter);

} // namespace orvix::core
