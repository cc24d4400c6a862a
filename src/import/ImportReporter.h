#pragma once

#include <QString>

namespace orvix::import {

// What a reader tells the import dialog while it works: its status log and
// progress bar. The dialog implements it on its controls; StatusLog keeps the
// log as text for tests and for programs without the dialog.
class ImportReporter
{
public:
    virtual ~ImportReporter() = default;

    // Appends the text to the log with no line break; "CLS" in any letter case
    // empties the log instead.
    virtual void AddToStatus(const QString &text) = 0;
    // The same, followed by CR LF ("CLS" empties the log and appends nothing).
    virtual void AddToStatusCR(const QString &text) = 0;

    // The progress bar: shown or hidden, its range and value, and a step.
    virtual void ShowBar(bool visible) {}
    virtual void SetBar(int minimum, int maximum, int value) {}
    virtual void IncBar(int amount) {}
};

// The log as a text, and the bar as numbers.
class StatusLog : public ImportReporter
{
public:
    void AddToStatus(const QString &text) override;
    void AddToStatusCR(const QString &text) override;
    void ShowBar(bool visible) override { barVisible = visible; }
    void SetBar(int minimum, int maximum, int value) override;
    void IncBar(int amount) override { barValue += amount; }

    QString text;
    bool barVisible = false;
    int barMinimum = 0;
    int barMaximum = 100;
    int barValue = 0;
};

} // namespace orvix::import
