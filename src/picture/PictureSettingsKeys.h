#pragma once

#include <QString>

namespace ombrel {

// The tool windows' registry sub-keys under the program's settings key (HKEY_CURRENT_USER).
inline QString croppingKey() {
    return QStringLiteral("Software\\Ombrel\\Cropping");
}
inline QString resizingKey() {
    return QStringLiteral("Software\\Ombrel\\Resizing");
}
inline QString logoKey() {
    return QStringLiteral("Software\\Ombrel\\Logo");
}

} // namespace ombrel
