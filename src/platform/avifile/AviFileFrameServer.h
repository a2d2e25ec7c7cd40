#pragma once

#include "platform/avifile/AviFile.h"

namespace ombrel {

// An .avs script served by the frame server, as an AVI file with one video stream.
std::unique_ptr<AviFile> openScriptAviFile(const QString& path, QString& error);

} // namespace ombrel
