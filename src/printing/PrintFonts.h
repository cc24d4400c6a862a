#pragma once

#include <QFont>

namespace orvix::printing {

// The font listings are printed in: "Courier New" where it is installed,
// else another installed font that Qt reports as fixed-pitch, so that the
// listings' character columns line up on any machine.
QFont FixedPitchFont(int pointSize);

} // namespace orvix::printing
