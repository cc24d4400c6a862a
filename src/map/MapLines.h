#pragma once

#include "MapLayout.h"

namespace orvix::map {

// The marks of a laid-out map (its boxes placed): the start's reach, and
// the lines of the exits and GOTOs between the boxes where they stand.
void MarkReach(MapLayout &map, const MapSource &source);
void DrawLines(MapLayout &map, const MapSource &source);

} // namespace orvix::map
