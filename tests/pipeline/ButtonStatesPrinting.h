#pragma once

// Button states in failure messages as the queue page would show them.

#include "queue/QueueButtonStates.h"

#include <ostream>

namespace ombrel {

inline void PrintTo(const QueueButtonStates& states, std::ostream* out) {
    *out << "{start " << (states.start ? "on" : "off") << ", stop " << (states.stop ? "on" : "off")
         << ", editing " << (states.editing ? "on" : "off") << '}';
}

} // namespace ombrel
