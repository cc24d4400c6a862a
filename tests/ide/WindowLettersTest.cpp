// Every underlined letter of every window selects its control: no two
// controls shown together share a letter, and no label underlines a letter
// with no control to go to. Each window is made on a new adventure and
// looked at as it shows, each page of its tabs in turn.

#include "IdeWindowFixture.h"
#include "WindowChecks.h"

#include "core/gui/HelpWindow.h"
#include "core/gui/frmAboutOrvix.h"
#include "core/gui/frmSetup.h"
#include "core/gui/frmStatus.h"
#include "editors/ProcessEntryEditing.h"
#include "editors/ui/frmBothMessages.h"
#include "editors/ui/frmCharEditor.h"
#include "editors/ui/frmColors.h"
#include "editors/ui/frmFlags.h"
#include "editors/ui/frmLoadSaveSets.h"
#include "editors/ui/frmOrvAdvSettings.h"
#include "editors/ui/frmOrvCondAct.h"
#include "editors/ui/frmOrvLocation.h"
#include "editors/ui/frmOrvObjects.h"
#include "editors/ui/frmOrvVocabulary.h"
#include "engine/ui/frmOrvEngMain.h"
#include "ide/frmNewLocs.h"
#include "ide/frmPackage.h"
#include "ide/frmSrcImport.h"
#include "ide/frmUnBrennOrv.h"
#include "ide/frmVerify.h"
#include "picture/ui/frmGraphics.h"
#include "printing/ui/frmPrint.h"
#include "printing/ui/frmTempSize.h"
#include "repair/ui/frmKeySelect.h"

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

class WindowLetters : public test::IdeWindowFixture
{
protected:
    // A fatal assertion inside newAdventure leaves just that function. The wrapper passes the
    // failure on so that SetUp stops too, and googletest then skips the test body, which would
    // otherwise look at windows with no adventure open.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(newAdventure(test::tempPath(u"games/Letters.tqx"_s), {u"Orvix"_s})); }

    // Shows the window and returns what is wrong with its letters.
    static std::string faults(QWidget &window)
    {
        // A child widget counts as visible only while its window is shown, so the report is taken
        // between show and hide. It is copied into a string first because hiding changes what it
        // describes.
        window.show();
        const std::string found = test::MnemonicReport(&window);
        window.hide();
        return found;
    }
};

TEST_F(WindowLetters, EveryWindowsLettersChooseOneControlEach)
{
    // The frmOrvCondAct factory captures this by reference, so it is declared ahead of the list
    // and outlives the windows made in the loop.
    editors::ProcessEntryContext context;
    using Make = std::function<std::unique_ptr<QWidget>()>;
    // The list holds factories, not windows: a window is constructed when its turn comes, and no
    // two of the listed ones exist together. frmSrcImport stands twice because its mode is chosen
    // in the constructor; the second label tells the two apart in a failure.
    const std::vector<std::pair<const char *, Make>> windows = {
        {"frmSetup", [] { return std::make_unique<core::frmSetup>(); }},
        {"frmStatus", [] { return std::make_unique<core::frmStatus>(QString(), QString()); }},
        {"frmAboutOrvix", [] { return std::make_unique<core::frmAboutOrvix>(); }},
        {"frmAboutAdventure", [] { return std::make_unique<core::frmAboutAdventure>(); }},
        {"HelpWindow", [] { return std::make_unique<core::HelpWindow>(); }},
        {"frmBothMessages", [] { return std::make_unique<editors::frmBothMessages>(); }},
        {"frmCharEditor", [] { return std::make_unique<editors::frmCharEditor>(); }},
        {"frmColors", [] { return std::make_unique<editors::frmColors>(1, 0); }},
        {"frmFlags", [] { return std::make_unique<editors::frmFlags>(); }},
        {"frmLoadSaveSets", [] { return std::make_unique<editors::frmLoadSaveSets>(); }},
        {"frmOrvAdvSettings", [] { return std::make_unique<editors::frmOrvAdvSettings>(u"IDE"_s); }},
        {"frmOrvCondAct", [&context] { return std::make_unique<editors::frmOrvCondAct>(context); }},
        {"frmOrvLocation", [] { return std::make_unique<editors::frmOrvLocation>(); }},
        {"frmOrvObjects", [] { return std::make_unique<editors::frmOrvObjects>(); }},
        {"frmOrvVocabulary", [] { return std::make_unique<editors::frmOrvVocabulary>(); }},
        {"frmOrvEngMain", [] { return std::make_unique<engine::frmOrvEngMain>(true, nullptr); }},
        {"frmNewLocs", [] { return std::make_unique<ide::frmNewLocs>(u"5"_s); }},
        {"frmPackage", [] { return std::make_unique<ide::frmPackage>(); }},
        {"frmSrcImport", [] { return std::make_unique<ide::frmSrcImport>(ide::SourceMode::Import); }},
        {"frmSrcImport Export", [] { return std::make_unique<ide::frmSrcImport>(ide::SourceMode::Export); }},
        {"frmUnBrennOrv", [] { return std::make_unique<ide::frmUnBrennOrv>(); }},
        {"frmVerify", [] { return std::make_unique<ide::frmVerify>(); }},
        {"frmGraphics", [] { return std::make_unique<picture::frmGraphics>(0); }},
        {"frmPrint", [] { return std::make_unique<printing::FrmPrint>(8, 0, false); }},
        {"frmTempSize", [] { return std::make_unique<printing::frmTempSize>(QString()); }},
        {"frmKeySelect", [] { return std::make_unique<repair::frmKeySelect>(); }},
    };
    for (const auto &[name, make] : windows) {
        std::unique_ptr<QWidget> window = make();
        // An empty report means no fault. The expectation is not fatal, so one bad window is
        // reported under its name and the rest are still looked at.
        EXPECT_EQ(faults(*window), "") << name;
        // The window still exists here, as its pointer is released at the end of the loop body.
        // Its destructor therefore runs after the database has been closed, and the next window is
        // constructed after that.
        core::CloseDatabase();
    }
    EXPECT_EQ(faults(w), "") << "the authoring window and its menus";
}

} // namespace
