/*
 * Refocuses the program after a start only if one of its own windows held the focus before it.
 */
#include "pipeline/FocusNote.h"

namespace ombrel {

void FocusNote::noteBeforeStart() {
    window_ = keeper_ ? keeper_->ownForegroundWindow() : nullptr;
}

void FocusNote::restoreAfterStart() {
    if (window_ && keeper_) {
        keeper_->bringApplicationToFront();
    }
}

} // namespace ombrel
