/*
 * Builds the plug-in loading lines for a script: the logo line first, then one subtitle line whose
 * filter depends on textSubtitles. With neither flag the list is empty. programFolder is pasted
 * directly before "Filters/", so it must carry its own trailing slash.
 */
#include "picture/FilterPlugins.h"

namespace ombrel {

QStringList filterPluginLines(const QString& programFolder, bool logo, bool subtitles,
                              bool textSubtitles) {
    QStringList lines;
    if (logo) {
        lines << QStringLiteral("LoadVirtualDubPlugin(\"%1Filters/Logo.vdf\", \"logo\", 1)")
                     .arg(programFolder);
    }
    if (subtitles) {
        lines
            << (textSubtitles
                    ? QStringLiteral(
                          "LoadVirtualDubPlugin(\"%1Filters/textsub.vdf\", \"TextSub\", 1)")
                          .arg(programFolder)
                    : QStringLiteral("LoadPlugin(\"%1Filters/VSFilter.dll\")").arg(programFolder));
    }
    return lines;
}

} // namespace ombrel
