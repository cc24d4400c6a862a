/*
 * Keeps one EditorsState, built on first use; a reset assigns into it, so references already
 * handed out stay valid.
 */
#include "EditorsState.h"

namespace orvix::editors {

namespace {

EditorsState &instance()
{
    static EditorsState state;
    return state;
}

} // namespace

EditorsState &editorsState()
{
    return instance();
}

void resetEditorsState()
{
    instance() = EditorsState{};
}

} // namespace orvix::editors
