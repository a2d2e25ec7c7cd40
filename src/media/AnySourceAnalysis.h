#pragma once

#include "source/SourceAnalysis.h"

#include <QString>

namespace ombrel {

// The analysis every caller uses. An AVI, by its name (".avi" in any case) or by its first bytes
// (a RIFF "AVI " file under any name), is read by the AVI reader exactly as analyseAvi reads it,
// refusals included; any other file goes through FFmpeg (analyseMedia). A path that names a
// named pipe, a device or anything but an ordinary file is refused before it is opened.
SourceAnalysis analyseSource(const QString& path);

} // namespace ombrel
