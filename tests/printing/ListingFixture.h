#pragma once

#include "TestDatabase.h"
#include "TestSupport.h"

#include "printing/ReportState.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace orvix::test {

// A small adventure for the listings: its name, objects, rooms, process
// entries (only their estype matters here) and picture records.
struct ListingAdventure
{
    QString name = QStringLiteral("The Test Adventure");
    // objnum, objdesc, objnoun, objadject, objweight, objattr, objlocdesc, objloc
    std::vector<QVariantList> objects;
    // locnum, locdesc
    std::vector<QVariantList> locations;
    std::vector<int> processTables;
    int pictures = 0;
};

// Creates the adventure in the test's folder and makes it the open one, with
// a fresh report state of 60 lines a page.
void UseListingAdventure(const ListingAdventure &adventure);

// The standard output of a tool (pdfinfo, pdftotext) run on `arguments`;
// the test fails when it does not end well.
QString ToolOutput(const QString &program, const QStringList &arguments);

// `count` objects with descriptions of varying length, in rooms 1-5 or
// carried, and five rooms with descriptions of one to four lines.
ListingAdventure GeneratedAdventure(int count);

} // namespace orvix::test
