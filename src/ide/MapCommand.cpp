/*
 * Runs the map window modally for the open adventure, lending it a callback that edits one
 * location, and afterwards reads the adventure's settings again and shows the table anew.
 */
#include "MapCommand.h"

#include "AdventureFiles.h"
#include "frmOrvIDEMain.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "editors/ui/frmOrvLocation.h"
#include "map/ui/frmMap.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

void mnuUToolMap_Click(frmOrvIDEMain &window)
{
    const QString path = core::databaseState().DatabasePath;
    if (path.isEmpty()) {
        core::ShowMessage(u"Open an adventure before drawing its map."_s);
        return;
    }
    {
        // The inner block destroys the map window, and with it the callback that refers to it,
        // before the settings are read again below.
        map::frmMap map(path, &window);
        map.editLocation = [&map](int number) {
            // The editor opens its row as Add and Edit open it: by CurrentRecord.
            core::coreState().CurrentRecord = number;
            core::CloseDatabase();
            editors::EditLocation(&map);
            map.activateWindow();
        };
        map.exec();
    }
    ReadAdventureSettings();
    window.LastTable(0, 0, 0);
}

} // namespace orvix::ide
