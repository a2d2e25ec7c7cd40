#pragma once

#include <QStringList>

namespace ombrel {

// The lines that load the filters a script's logo and subtitles need, from the Filters folder
// beside the program (programFolder ends with a slash). Text subtitles go through TextSub, picture
// subtitles through VSFilter; the preview must load them exactly as the encoding does, or it would
// show what the encoding does not make.
QStringList filterPluginLines(const QString& programFolder, bool logo, bool subtitles,
                              bool textSubtitles);

} // namespace ombrel
