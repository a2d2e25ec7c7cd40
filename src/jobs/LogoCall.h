#pragma once

#include "jobs/ToolSettings.h"

#include <QString>

namespace ombrel {

// The call of the logo plug-in for a bitmap, its sixteen arguments in the plug-in's order: x, y,
// alpha, the fixed 0,0,0,225,0, the bitmap path in double quotes, 0, start frame, duration
// frames, 0, fade-in frames, end frame, fade-out frames. Frames are the setting's seconds at
// `fps`, rounded. Without a confirmed setting the defaults apply: a logo from the first frame for
// ten seconds, alpha 125, fades of 20 frames.
QString logoCall(const QString& bitmapPath, double fps, const LogoSetting& setting = {});

} // namespace ombrel
