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
    const qsizetype decimalMark = shown.size() - 4;
    const auto isSeparator = [](QChar c) {
        return c == u',' || c == u'.' || c == u'\'' || c == u'\u2019' || c.isSpace();
    };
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
    QString fps = shown;
    return fps.replace(u',', u'.');
}

} // namespace

bool isTextSubtitles(const QString& subtitles_omx) {
    const QString extension = fileExtension(subtitles_omx);
    return extension == u".sub" || extension == u".txt" || extension == u".srt";
}

EncodingScript encodingScriptLines(const JobFileReader& job_file, const QString& programFolder,
                                   const CodecFileLookup& lookup) {
    const auto text = [&](const char* key) { return job_file.readString(QLatin1String(key)); };
    const auto present = [&](const char* key) { return job_file.valueExists(QLatin1String(key)); };
    const auto number = [&](const char* key) {
        return int(job_file.readInteger(QLatin1String(key)));
    };

    QString exe = programFolder;
    if (!exe.endsWith(u'/')) {
        exe += u'/';
    }
    QString temp = text("temp_dir");
    while (temp.size() > 1 && temp.endsWith(u'/')) {
        temp.chop(1);
    }
    const QString video = job_file.readBoolean(QStringLiteral("firstAudio"))
                              ? temp + QStringLiteral("/video.avi")
                              : text("source");
    const QString fps = scriptFrameRate(text("fps"));
    const bool hasSubtitles = present("subtitles_omx");
    const QString subs = text("subtitles_omx");
    const bool textSubtitles = hasSubtitles && isTextSubtitles(subs);
    const bool hasLogo = present("logo");
    const QString logo = text("logo");

    EncodingScript script;
    script.problem = scriptPathProblem({std::pair{"program folder", exe}, std::pair{"video", video},
                                        std::pair{"subtitles", hasSubtitles ? subs : QString()}});
    if (!script.problem.isEmpty()) {
        return script;
    }
    if (logo.contains(u'\n') || logo.contains(u'\r')) {
        script.problem = QStringLiteral("The logo call holds a line break, which an AviSynth "
                                        "script line cannot carry.");
        return script;
    }

    QStringList& lines = script.lines;
    lines << filterPluginLines(exe, hasLogo, hasSubtitles, textSubtitles);
    if (sourceFilterChoice(text("source_encoder"), lookup) == u"AVISource") {
        lines << QStringLiteral("AVISource(\"%1\", audio=false)").arg(video);
    } else {
        lines << QStringLiteral("DirectShowSource(\"%1\", fps=%2, audio=false)").arg(video, fps);
    }
    const bool cropped = present("crop_width");
    const bool resized = present("new_width");
    if (cropped) {
        lines << QStringLiteral("Crop(%1, %2, -%3, -%4)")
                     .arg(text("crop_left"), text("crop_top"), text("crop_right"),
                          text("crop_bottom"));
    }
    Mod4FixInputs mod4;
    mod4.job = &job_file;
    mod4Fix(lines, Mod4FixMode::Encoding, mod4);
    if (resized) {
        lines << QStringLiteral("LanczosResize(%1,%2)").arg(text("new_width"), text("new_height"));
    }
    if (textSubtitles || hasLogo) {
        lines << QStringLiteral("ConvertToRGB()");
    }
    if (job_file.readBoolean(QStringLiteral("borders"))) {
        int width = number("source_width");
        int height = number("source_height");
        if (resized) {
            width = number("new_width");
            height = number("new_height");
        } else if (cropped) {
            width = number("crop_width");
            height = number("crop_height");
        }
        lines << bordersLine(width, height);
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
