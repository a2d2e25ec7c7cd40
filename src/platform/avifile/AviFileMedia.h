#pragma once

#include "platform/avifile/AviFile.h"

namespace ombrel {

// An AVI file read with FFmpeg: its first video stream, frame n being chunk n.
std::unique_ptr<AviFile> openMediaAviFile(const QString& path, QString& error);

} // namespace ombrel
