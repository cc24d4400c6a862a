#pragma once

namespace orvix::ide {

class frmOrvIDEMain;

// Tools > Map for the open adventure: the map window, its double-click
// opening the location editor; the adventure is opened again afterwards (a
// walkthrough laid over the map plays it on its own).
void mnuUToolMap_Click(frmOrvIDEMain &window);

} // namespace orvix::ide
