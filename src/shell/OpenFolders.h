#pragma once

#include <QString>

namespace ombrel {

class Registry;

// Where the "Open AVI" dialog starts: the folder stored as "Initial Open directory", else the
// user's videos folder.
QString initialOpenDirectory(const Registry& settings);
// After a source was analysed: its folder, with a trailing "/", becomes the starting folder.
bool storeOpenDirectory(Registry& settings, const QString& sourcePath);

} // namespace ombrel
