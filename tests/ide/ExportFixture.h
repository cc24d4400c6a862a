#pragma once

#include "ExtractFixture.h"

#include "ide/AdventureVerifier.h"

#include <QDir>

namespace orvix::test {

// Exports of new adventures through the export's own steps: a folder "out"
// for the files, any message taken, and the verifier's state put back.
class ExportTest : public ExtractTest
{
protected:
    void SetUp() override
    {
        ExtractTest::SetUp();
        QDir().mkpath(tempPath(QStringLiteral("out")));
        prompts().allowAnyMessage();
    }
    void TearDown() override
    {
        ide::verifyState() = ide::VerifyState();
        ExtractTest::TearDown();
    }

    // The new Orvix adventure without the entries that use what only Orvix
    // has (AGAIN and OOPS), so that it may go out in the Orv formats.
    static void dropOrvixOnlyEntries()
    {
        exec(QStringLiteral("DELETE FROM ProcessTables WHERE condacts LIKE '%AGAIN%' OR condacts LIKE '%OOPS%'"));
    }
};

} // namespace orvix::test
