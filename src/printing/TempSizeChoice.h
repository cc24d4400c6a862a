#pragma once

#include <QString>

#include <array>

namespace orvix::printing {

// What the dialog shows for a mode: captions, the three options with their
// tags, the option selected at the start and the first answer.
struct TempSizeOption
{
    QString caption;
    QString tag;
    bool visible = true;
};

struct TempSizeSetup
{
    QString windowCaption;
    QString frameCaption;
    std::array<TempSizeOption, 3> options;
    int selected = 0;
    QString result; // the answer before the user selects anything
};

// The dialog as designed, before a mode changes it.
TempSizeSetup TempSizeDesign();

// The set-up of `mode`. For "Sort" it reads the table `currentSet` and the
// current sort orders of the IDE (core::databaseState()). An unknown mode,
// or "Sort" for a table without sort options, keeps the design (and the
// caller's `previousResult` as the answer) but for what the mode sets.
TempSizeSetup TempSizeSetupFor(const QString &mode, int currentSet, const QString &previousResult);

} // namespace orvix::printing
