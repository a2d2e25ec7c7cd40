#pragma once

#include <QString>

#include <optional>

namespace ombrel {

// A path as a script's string: between double quotes. Nothing when the path holds a double quote
// (it would end the string) or a line break (it would end the line), so no script writer ever
// writes a line whose meaning a file name changed.
std::optional<QString> quotedScriptPath(const QString& path);

} // namespace ombrel
