/*
 * Builds the preview script's lines and the frame size the preview shows. For cropping and
 * resizing, a tool that is open with live values replaces its stored settings group, and a stored
 * group counts as present when its width key exists. Every path the script would carry is checked
 * first; on a problem, the result has the problem text and no lines. Otherwise the lines follow a
 * fixed order: plug-ins, source, crop with its mod-4 fix, resize, RGB conversion, borders, logo
 * and subtitles.
 */
#include "preview/PreviewScript.h"

#include "jobs/FileExtension.h"
#include "picture/Borders.h"
#include "picture/FilterPlugins.h"
#include "picture/LogoCall.h"
#include "picture/Mod4Fix.h"
#include "picture/PictureSettingsKeys.h"
#include "picture/ScriptPath.h"
#include "picture/ScriptPathProblem.h"
#include "pipeline/EncodingScript.h"
#include "registry/Registry.h"

#include <QDir>

namespace ombrel {

namespace {

// Only the width key decides presence; a missing height then reads as 0.
std::optional<QSize> storedSize(const Registry& settings, const QString& key, const char* width,
                                const char* height) {
    if (!settings.valueExists(key, QLatin1String(width))) {
        return std::nullopt;
    }
    return QSize(int(settings.readInteger(key, QLatin1String(width), 0)),
                 int(settings.readInteger(key, QLatin1String(height), 0)));
}

bool liveCropIsNone(const LiveCropMargins& crop) {
    return crop.left == 0 && crop.top == 0 && crop.right == 0 && crop.bottom == 0;
}

// For example, a 640x480 frame with width and height fields of 640 and 480 means no resize.
bool liveResizeIsNone(const LiveResize& resize) {
    return resize.width == resize.frameWidth && resize.height == resize.frameHeight;
}

bool subtitlesUsed(const PreviewFields& fields) {
    return fields.subtitlesChecked && !fields.subtitlesPath.isEmpty();
}

bool logoUsed(const PreviewFields& fields) {
    return fields.logoChecked && !fields.logoPath.isEmpty();
}

} // namespace

// A live tool whose values mean "none" falls through to the next step without looking at its
// stored group. For example, a live crop of a 720x576 frame with margins 8, 0, 8, 0 gives 704x576
// when no resize applies.
QSize previewOutputSize(const PreviewFields& fields, const ToolPreview& tool,
                        const Registry& settings) {
    if (tool.resize) {
        if (!liveResizeIsNone(*tool.resize)) {
            return QSize(tool.resize->width, tool.resize->height);
        }
    } else if (const auto resize = storedSize(settings, resizingKey(), "Width", "Height")) {
        return *resize;
    }
    if (tool.crop) {
        const LiveCropMargins& crop = *tool.crop;
        if (!liveCropIsNone(crop)) {
            return QSize(crop.frameWidth - crop.left - crop.right,
                         crop.frameHeight - crop.top - crop.bottom);
        }
    } else if (const auto crop = storedSize(settings, croppingKey(), "CropWidth", "CropHeight")) {
        return *crop;
    }
    return QSize(fields.sourceWidth, fields.sourceHeight);
}

// fileExtension includes the dot, so "D:/film/movie.srt" gives "<folder>/subtitles.srt".
QString subtitleCopyPath(const QString& previewFolder, const QString& subtitlesPath) {
    return QDir(previewFolder).filePath(QStringLiteral("subtitles") + fileExtension(subtitlesPath));
}

bool isStyledSubtitles(const QString& subtitlesPath) {
    const QString extension = fileExtension(subtitlesPath);
    return extension == u".ssa" || extension == u".ass";
}

PreviewScript previewScriptLines(const PreviewFields& fields, const ToolPreview& tool,
                                 const Registry& settings, const QString& programFolder,
                                 const QString& subtitleCopy, const CodecFileLookup& lookup) {
    QString exe = programFolder;
    // Guarantees exactly one separator before the plug-in paths built from it.
    if (!exe.endsWith(u'/')) {
        exe += u'/';
    }
    QString fps = fields.fpsText;
    // The fps text follows the user's number format, but the script needs a decimal point:
    // "23,976" becomes "23.976".
    fps.replace(u',', u'.');
    const bool subtitles = subtitlesUsed(fields);
    const bool textSubtitles = subtitles && isTextSubtitles(fields.subtitlesPath);
    const bool logo = logoUsed(fields);

    PreviewScript script;
    // Unused subtitles and logo are passed as empty paths. When any path is refused, the script is
    // returned with no lines at all.
    script.problem =
        scriptPathProblem({std::pair{"program folder", exe}, std::pair{"source", fields.sourcePath},
                           std::pair{"subtitles", subtitles ? subtitleCopy : QString()},
                           std::pair{"logo", logo ? fields.logoPath : QString()}});
    if (!script.problem.isEmpty()) {
        return script;
    }
    // Dereferenced only after scriptPathProblem has accepted the source path above.
    const QString source = *quotedScriptPath(fields.sourcePath);

    QStringList& lines = script.lines;
    // The plug-in lines come first, so the logo and subtitle filters later in the script can be
    // called.
    lines << filterPluginLines(exe, logo, subtitles, textSubtitles);
    // The sound stays: the picture is read at the rate AVISource reports, with the sound beside it.
    if (sourceFilterChoice(fields.sourceEncoder, lookup) == u"AVISource") {
        lines << QStringLiteral("file = ") + source
              << QStringLiteral("AVISource(file, audio=false)")
              << QStringLiteral("frate = Framerate()")
              << QStringLiteral("DirectShowSource(file, fps=frate)");
    } else {
        lines << QStringLiteral("DirectShowSource(") + source + QStringLiteral(", fps=") + fps +
                     u')';
    }

    // mod4Fix runs right after each Crop line and before any resize, with the settings and, for a
    // live crop, its margins.
    Mod4FixInputs mod4;
    mod4.settings = &settings;
    if (tool.crop) {
        const LiveCropMargins& crop = *tool.crop;
        if (!liveCropIsNone(crop)) {
            // Negative right and bottom values are distances from the far edges, so margins 8, 0,
            // 8, 0 give "Crop(8, 0, -8, -0)".
            lines << QStringLiteral("Crop(%1, %2, -%3, -%4)")
                         .arg(crop.left)
                         .arg(crop.top)
                         .arg(crop.right)
                         .arg(crop.bottom);
            mod4.liveCrop = crop;
            mod4Fix(lines, Mod4FixMode::GlobalPreview, mod4);
        }
    } else if (settings.valueExists(croppingKey(), QStringLiteral("CropWidth"))) {
        const auto margin = [&](const char* name) {
            return settings.readInteger(croppingKey(), QLatin1String(name), 0);
        };
        lines << QStringLiteral("Crop(%1, %2, -%3, -%4)")
                     .arg(margin("CropLeft"))
                     .arg(margin("CropTop"))
                     .arg(margin("CropRight"))
                     .arg(margin("CropBottom"));
        mod4Fix(lines, Mod4FixMode::GlobalPreview, mod4);
    }

    // Same rule as the crop: a live resize that means "none" writes nothing and also hides the
    // stored resize.
    if (tool.resize) {
        if (!liveResizeIsNone(*tool.resize)) {
            lines << QStringLiteral("LanczosResize(%1,%2)")
                         .arg(tool.resize->width)
                         .arg(tool.resize->height);
        }
    } else if (const auto resize = storedSize(settings, resizingKey(), "Width", "Height")) {
        lines << QStringLiteral("LanczosResize(%1,%2)").arg(resize->width()).arg(resize->height());
    }

    lines << QStringLiteral("ConvertToRGB()");
    // The same size the checks in PreviewFiles used, so the borders line fits the frame the user
    // has already approved.
    const QSize output = previewOutputSize(fields, tool, settings);
    if (fields.borders) {
        lines << bordersLine(output.width(), output.height());
    }
    if (logo) {
        // A live logo tool wins over the stored logo settings. The logo's frames are counted with
        // the file's frame rate, not the fps text.
        const QString call = tool.logo ? logoCall(fields.logoPath, fields.frameRate, *tool.logo)
                                       : logoCall(fields.logoPath, fields.frameRate, settings);
        lines << call;
    }
    // The copy's path goes between plain quotes; scriptPathProblem already accepted it above. Text
    // subtitles also take the frame-rate text; other kinds take only the path.
    if (subtitles) {
        // Built by joining: "%200" would read as a placeholder.
        lines << (textSubtitles
                      ? QStringLiteral("textsub(\"") + subtitleCopy + QStringLiteral("\", 1, \"") +
                            fps + QStringLiteral("00\")")
                      : QStringLiteral("TextSub(\"") + subtitleCopy + QStringLiteral("\")"));
    }
    return script;
}

} // namespace ombrel
