#pragma once

#include <QString>

namespace ombrel {

// The extension from the file name's last ".", with its dot and case; empty without one. A dot in
// a folder's name is no extension.
QString fileExtension(const QString& path);

} // namespace ombrel
