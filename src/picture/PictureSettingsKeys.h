#pragma once

#include "jobs/SettingsKeys.h"

#include <QString>

namespace ombrel {

// The tool windows' registry sub-keys under the program's settings key (HKEY_CURRENT_USER).
inline QString croppingKey() {
    return QString::fromLatin1(croppingSettingsKey);
}
inline QString resizingKey() {
    return QString::fromLatin1(resizingSettingsKey);
}
inline QString logoKey() {
    return QString::fromLatin1(logoSettingsKey);
}

} // namespace ombrel
