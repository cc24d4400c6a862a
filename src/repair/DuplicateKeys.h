#pragma once

namespace orvix::repair {

// True when Key Change may not change the keys of table `tableNum` or
// `blocked` is already true: the table's key-field row of the data dictionary
// (Export 1) says "N" in AllowKeyChg, or the dictionary has no such row.
bool KeyChangeBlocked(int tableNum, bool blocked);

} // namespace orvix::repair
