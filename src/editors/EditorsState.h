#pragma once

#include <QString>

namespace orvix::editors {

// The shared variables of the entry and settings editors.
struct EditorsState
{
    // What the character-set file window does when it opens: "Save" or
    // "Load". Set by the authoring window before each show.
    QString CharSetFileMode;
};

EditorsState &editorsState();
void resetEditorsState();

} // namespace orvix::editors
