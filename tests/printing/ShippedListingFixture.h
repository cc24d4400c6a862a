#pragma once

#include "TestSupport.h"

#include "printing/ReportTarget.h"

#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

namespace orvix::test {

// An adventure database made from the shipped definitions file, as File >
// New makes it, for the listings of every table. The listing tests start
// from one built in import mode (content tables empty) and add their rows.
class ShippedListingTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the adventure (`type` "Brenn", "ORV" or "Orvix") and opens it;
    // importMode leaves locations, messages, objects, process entries,
    // system messages and words out. The corrections run only when asked.
    void createAdventure(const QString &type, bool importMode, bool corrections = false);
    // Runs a statement on the open adventure.
    static void exec(const QString &sql, const QVariantList &params = {});
};

// The recorded lines, page by page, each page after a line "--- page N".
QStringList PagesText(const printing::RecordingTarget &target);

// Compares the lines with the golden file tests/printing/data/<name>; with
// ORVIX_WRITE_GOLDEN set in the environment it writes the file instead.
void ExpectGolden(const QStringList &lines, const QString &name);

} // namespace orvix::test
