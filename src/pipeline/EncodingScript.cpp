/*
 * Builds the AviSynth lines of script.avs from a job's settings in a fixed order: plug-ins,
 * source, crop, mod-4 fix, resize, RGB conversion, borders, logo, subtitles. The paths and the
 * logo call are checked first; when one cannot be written, the result carries a problem and no
 * lines. scriptFrameRate turns the shown frame rate into the decimal-point form that both
 * DirectShowSource and textsub take.
 */
#include "pipeline/EncodingScript.h"

#include "jobs/FileExtension.h"
#include "jobs/JobFile.h"
#include "picture/Borders.h"
#include "picture/FilterPlugins.h"
#include "picture/Mod4Fix.h"
#include "picture/ScriptPathProblem.h"

namespace ombrel {

namespace {

// The frame rate as the Data panel shows it (three decimals in the user's number format) as a
// script number. Turning commas into points is enough below 1000 frames per second; from 1000 on,
// the thousands separators would make "1,000.000" read "1.000.000", so every separator but the
// decimal mark (always fourth from the end) is dropped. Anything else is left to the comma rule.
QString scriptFrameRate(const QString& shown) {
    // For "1,000.000" (9 characters) this is index 5, the point; for "23,976" it is index 2, the
    // comma.
    const qsizetype decimalMark = shown.size() - 4;
    const auto isSeparator = [](QChar c) {
        return c == u',' || c == u'.' || c == u'\'' || c == u'\u2019' || c.isSpace();
    };
    // Four characters or fewer, or a non-separator at that place, go to the comma rule.
    bool grouped = decimalMark > 0 && isSeparator(shown[decimalMark]);
    QString number;
    for (qsizetype i = 0; grouped && i < shown.size(); ++i) {
        if (i == decimalMark) {
            number += u'.';
        } else if (shown[i].isDigit()) {
            number += shown[i];
        } else if (!isSeparator(shown[i]) || i > decimalMark || i == 0) {
            grouped = false;
        }
    }
    if (grouped) {
        return number;
    }
    // Short texts such as "25" arrive here and stay as they are; any comma becomes a point.
    QString fps = shown;
    return fps.replace(u',', u'.');
}

} // namespace

bool isTextSubtitles(const QString& subtitles_omx) {
    const QString extension = fileExtension(subtitles_omx);
    return extension == u".sub" || extension == u".txt" || extension == u".srt";
}

EncodingScript encodingScriptLines(const JobSettings& job, const QString& programFolder,
                                   const CodecFileLookup& lookup) {
    QString exe = programFolder;
    if (!exe.endsWith(u'/')) {
        exe += u'/';
    }
    const QString temp = job.workingFolder();
    // With audio, the video was demuxed to video.avi first; without audio, the source is read
    // directly.
    const QString video = job.audio1 ? temp + QStringLiteral("/video.avi") : job.source;
    const QString fps = scriptFrameRate(job.fps);
    const bool hasSubtitles = job.subtitles.has_value();
    const QString subs = hasSubtitles ? job.subtitles->copy : QString();
    const bool textSubtitles = hasSubtitles && isTextSubtitles(subs);
    const bool hasLogo = job.logo.has_value();
    const QString logo = job.logo.value_or(QString());

    EncodingScript script;
    // Any unusable path stops here with empty lines, so no partial script is written.
    script.problem = scriptPathProblem({std::pair{"program folder", exe}, std::pair{"video", video},
                                        std::pair{"subtitles", subs}});
    if (!script.problem.isEmpty()) {
        return script;
    }
    // The logo call goes into the script verbatim, so it is checked as well.
    if (logo.contains(u'\n') || logo.contains(u'\r')) {
        script.problem = QStringLiteral("The logo call holds a line break, which an AviSynth "
                                        "script line cannot carry.");
        return script;
    }

    QStringList& lines = script.lines;
    lines << filterPluginLines(exe, hasLogo, hasSubtitles, textSubtitles);
    if (sourceFilterChoice(job.source_encoder, lookup) == u"AVISource") {
        lines << QStringLiteral("AVISource(\"%1\", audio=false)").arg(video);
    } else {
        // Only DirectShowSource is given the frame rate.
        lines << QStringLiteral("DirectShowSource(\"%1\", fps=%2, audio=false)").arg(video, fps);
    }
    if (job.crop) {
        lines << QStringLiteral("Crop(%1, %2, -%3, -%4)")
                     .arg(job.crop->left.text(), job.crop->top.text(), job.crop->right.text(),
                          job.crop->bottom.text());
    }
    Mod4FixInputs mod4;
    mod4.job = &job;
    mod4Fix(lines, Mod4FixMode::Encoding, mod4);
    if (job.resize) {
        lines << QStringLiteral("LanczosResize(%1,%2)")
                     .arg(job.resize->width.text(), job.resize->height.text());
    }
    // Added before borders, logo and subtitles whenever text subtitles or a logo follow.
    if (textSubtitles || hasLogo) {
        lines << QStringLiteral("ConvertToRGB()");
    }
    if (job.borders) {
        // Borders are sized from the frame as it stands here: the resize if any, else the crop,
        // else the source.
        const auto [width, height] = job.resize ? std::pair(job.resize->width, job.resize->height)
                                     : job.crop ? std::pair(job.crop->width, job.crop->height)
                                                : std::pair(job.source_width, job.source_height);
        lines << bordersLine(int(width.value()), int(height.value()));
    }
    if (hasLogo) {
        lines << logo;
    }
    if (hasSubtitles) {
        // Built by joining: "%200" would read as a placeholder.
        lines << (textSubtitles ? QStringLiteral("textsub(\"") + subs +
                                      QStringLiteral("\", 1, \"") + fps + QStringLiteral("00\")")
                                : QStringLiteral("TextSub(\"") + subs + QStringLiteral("\")"));
    }
    return script;
}

} // namespace ombrel
