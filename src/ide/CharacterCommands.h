#pragma once

#include <QString>

namespace orvix::ide {

class frmOrvIDEMain;

// The commands that reach the glyph editor and the character-set file
// window: Edit > Edit and Edit > Load on a row of the Characters view, and
// Edit > Save. True when `name` was one of them (and has run); any other
// command, or Edit and Load on another table, is left to the caller.
bool RunCharacterCommand(frmOrvIDEMain &window, const QString &name);

// Why a character cannot be edited ("" when it can): set 0's font and block
// graphics (32-143) belong to the program.
QString CharacterEditRefusal(int charset, int charnum);

} // namespace orvix::ide
