/*
 * Prints what the source analysis reads from each file named on the command line, either as
 * aligned text fields or as one JSON array. runInfo reads its own switches first. It then analyses
 * each file and counts the video frames through withExactFrameCount unless --quick was given.
 * Accepted files go through dataPanelTexts to printPanel, plus printMedia when the properties
 * carry media details, and refused ones print one line to the error stream. The JSON builders
 * carry the same data with the raw properties and fill in fixed container details for AVI sources.
 */
#include "cli/InfoCommand.h"

#include "media/AnySourceAnalysis.h"
#include "media/FrameCount.h"
#include "media/MediaLibraryLog.h"
#include "platform/NumberFormat.h"
#include "source/AudioFormats.h"
#include "source/DataPanelTexts.h"
#include "source/SourceAnalysis.h"
#include "source/TrackChoice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace ombrel::cli {

namespace {

// Values start in this column (counted from 0), after the longest label.
constexpr int valueColumn = 20;

void printHelp(QTextStream& out) {
    out << "Usage: ombrel-cli info [--json] [--] FILE...\n"
           "Shows what Ombrel reads from each video file: the fields of the Data panel, or why\n"
           "the file cannot be loaded. For a file that is not an AVI (Matroska, MP4, MPEG-TS,\n"
           "...) it also shows the container, the picture as it is displayed, whether the frame\n"
           "rate varies, and every audio and subtitle track.\n"
           "The frame count is exact: when a container does not store it, the video's packets\n"
           "are counted, which reads the whole file.\n\n"
           "Options:\n"
           "  --json     print one JSON array with an object per file\n"
           "  --quick    do not count the frames: print the estimate from the length and the\n"
           "             frame rate where the container stores no count (marked as estimated)\n"
           "  --help     show this help\n"
           "  --version  show the version\n"
           "  --         take every later argument as a file\n\n"
           "Exit status: 0 when every file was read, 1 when any was refused, 2 for a usage "
           "error.\n";
}

// Writes the message and a pointer to the help on the error stream; callers then return
// UsageError.
void usageError(CommandContext& context, const QString& message) {
    context.err << "ombrel-cli: info: " << message << '\n' << "Try 'ombrel-cli info --help'.\n";
}

// Pads the indented label to valueColumn - 1 characters and adds one space, so the value starts at
// column 20. "  Audio conversion:" is 19 characters and fits exactly. A longer label is not cut
// and pushes its value further right.
QString field(int indent, const QString& label, const QString& value) {
    const QString lead = QString(indent, u' ') + label;
    return lead.leftJustified(valueColumn - 1) + u' ' + value + u'\n';
}

// Lists the Data panel's fields under the path. Only the first two audio streams are shown even if
// texts.audio holds more, each with its fields indented by four.
void printPanel(QTextStream& out, const QString& path, const DataPanelTexts& texts) {
    out << path << '\n'
        << field(2, "Title:", texts.title) << field(2, "Time:", texts.time)
        << field(2, "Frames:", texts.frames) << field(2, "Size:", texts.size)
        << field(2, "Fps:", texts.fps) << field(2, "Resolution:", texts.resolution)
        << field(2, "MPEG-4 codec:", texts.codecName) << field(2, "Bitrate:", texts.bitrate);
    // Whether the no-audio line appears is decided by DataPanelTexts, not by counting the audio
    // entries here.
    if (texts.noAudioNoteShown()) {
        out << "  No audio stream\n";
    }
    const char* names[] = {"1st audio", "2nd audio"};
    for (std::size_t i = 0; i < texts.audio.size() && i < 2; ++i) {
        const AudioPanelTexts& audio = texts.audio[i];
        out << "  " << names[i] << '\n'
            << field(4, "Type:", audio.type) << field(4, "Channels:", audio.channels)
            << field(4, "Sample rate:", audio.sampleRate) << field(4, "Size:", audio.size)
            << field(4, "Bitrate:", audio.bitrate);
    }
    out << field(2,
                 "Audio conversion:", texts.audioConversionEnabled ? "available" : "not available");
}

QString yesNo(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// The language, title and default flag of a track, as far as it has them.
void addTrackNames(QStringList& parts, const QString& language, const QString& title,
                   bool isDefault) {
    if (!language.isEmpty()) {
        parts << language;
    }
    if (!title.isEmpty()) {
        parts << quoted(title);
    }
    if (isDefault) {
        parts << QStringLiteral("default");
    }
}

// Which of the chosen audio tracks a track is: 1 for the first audio, 2 for the second, 0 for
// none.
int chosenPosition(const SourceProperties& source, int track) {
    const auto& chosen = source.tracks.audio;
    const auto found = std::find(chosen.begin(), chosen.end(), track);
    // With tracks.audio holding {2, 0}, track 0 gives 2, track 2 gives 1, and any other track
    // gives 0.
    return found == chosen.end() ? 0 : int(found - chosen.begin()) + 1;
}

// Joins with commas the codec, channels, sample rate, the bitrate and size when known, the names
// and the chosen position; index must lie within media->audio.
QString audioTrackLine(const SourceProperties& source, int index, const NumberFormat& format) {
    const MediaAudioTrack& track = source.media->audio[std::size_t(index)];
    const QString channels = channelText(track.channels);
    // When channelText has no word for the count, the plain number is shown as "N channels".
    QStringList parts{track.codecName,
                      channels.isEmpty() ? QStringLiteral("%1 channels").arg(track.channels)
                                         : channels,
                      QStringLiteral("%1 Hz").arg(track.sampleRate)};
    // A zero bitrate means none is known, so both bitrate and size are left out. 128000 b/s rounds
    // to "128 kb/s", and the size is divided by 1048576, so 5242880 bytes prints as 5.00 MB in the
    // system number format.
    if (track.bitrate > 0) {
        parts << QStringLiteral("%1 kb/s").arg(std::llround(double(track.bitrate) / 1000));
        parts << format.fixed(double(track.sizeBytes) / 1048576.0, 2) + QStringLiteral(" MB");
    }
    addTrackNames(parts, track.language, track.title, track.isDefault);
    if (const int position = chosenPosition(source, index)) {
        parts << (position == 1 ? QStringLiteral("1st audio") : QStringLiteral("2nd audio"));
    }
    return parts.join(QStringLiteral(", "));
}

// The kind is written "pictures" here but "picture" in the JSON of subtitlesJson.
QString subtitleTrackLine(const MediaSubtitleTrack& track) {
    QStringList parts{track.codecName, track.kind == SubtitleKind::Text
                                           ? QStringLiteral("text")
                                           : QStringLiteral("pictures")};
    addTrackNames(parts, track.language, track.title, track.isDefault);
    return parts.join(QStringLiteral(", "));
}

// What a source that is not an AVI holds beyond the Data panel's fields.
void printMedia(QTextStream& out, const SourceProperties& source, const NumberFormat& format) {
    // Dereferences source.media unchecked, so it may only be called when media is set, as runInfo
    // does.
    const MediaProperties& media = *source.media;
    const MediaVideo& video = media.video;
    out << field(2, "Container:", media.container)
        << field(2, "Display size:",
                 QStringLiteral("%1 x %2").arg(video.displayWidth).arg(video.displayHeight))
        << field(2, "Rotation:", QStringLiteral("%1 degrees").arg(video.rotation))
        << field(2, "Variable rate:", yesNo(video.variableFrameRate))
        << field(2, "Frame count:",
                 video.framesExact ? QStringLiteral("exact") : QStringLiteral("estimated"))
        << field(2, "Bit depth:", QString::number(video.bitDepth));
    if (media.cutShort) {
        out << "  Cut short: the file ends before its headers say\n";
    }
    // The text numbers tracks from 1, while audioTrackLine and chosenPosition take the index from
    // 0.
    for (std::size_t i = 0; i < media.audio.size(); ++i) {
        out << field(2, QStringLiteral("Audio track %1:").arg(i + 1),
                     audioTrackLine(source, int(i), format));
    }
    for (std::size_t i = 0; i < media.subtitles.size(); ++i) {
        out << field(2, QStringLiteral("Subtitle track %1:").arg(i + 1),
                     subtitleTrackLine(media.subtitles[i]));
    }
}

// Unlike printPanel, every audio entry goes into the array, not just the first two.
QJsonObject panelJson(const DataPanelTexts& texts) {
    QJsonArray audio;
    for (const AudioPanelTexts& stream : texts.audio) {
        audio.append(QJsonObject{{"type", stream.type},
                                 {"channels", stream.channels},
                                 {"sampleRate", stream.sampleRate},
                                 {"size", stream.size},
                                 {"bitrate", stream.bitrate}});
    }
    return {{"title", texts.title},     {"time", texts.time},
            {"frames", texts.frames},   {"size", texts.size},
            {"fps", texts.fps},         {"resolution", texts.resolution},
            {"codec", texts.codecName}, {"bitrate", texts.bitrate},
            {"audio", audio},           {"audioConversion", texts.audioConversionEnabled}};
}

// The sample rate and the average bytes per second are widened to qint64 for the JSON value.
QJsonObject audioStreamJson(const AudioStreamProperties& a) {
    return {{"format", a.formatWord},
            {"formatTag", a.formatTag},
            {"channels", a.channels},
            {"sampleRate", qint64(a.sampleRate)},
            {"averageBytesPerSecond", qint64(a.averageBytesPerSecond)},
            {"averageFromIndex", a.averageFromIndex},
            {"sizeMB", a.sizeMB}};
}

// Every track of the container, each as an audio stream of the AVI reader is shown, with its
// names and whether it is the first (1) or second (2) audio chosen, or neither (0).
QJsonArray mediaAudioJson(const SourceProperties& source) {
    QJsonArray audio;
    for (std::size_t i = 0; i < source.media->audio.size(); ++i) {
        const MediaAudioTrack& track = source.media->audio[i];
        QJsonObject entry = audioStreamJson(audioStreamProperties(track));
        entry["codec"] = track.codecName;
        entry["language"] = track.language;
        entry["title"] = track.title;
        entry["default"] = track.isDefault;
        entry["bitrate"] = qint64(track.bitrate);
        entry["chosen"] = chosenPosition(source, int(i));
        audio.append(entry);
    }
    return audio;
}

QJsonArray subtitlesJson(const SourceProperties& source) {
    QJsonArray subtitles;
    // A source without media details has no subtitle tracks; the empty array keeps the key
    // present.
    if (!source.media) {
        return subtitles;
    }
    for (const MediaSubtitleTrack& track : source.media->subtitles) {
        subtitles.append(
            QJsonObject{{"codec", track.codecName},
                        {"language", track.language},
                        {"title", track.title},
                        {"default", track.isDefault},
                        {"kind", track.kind == SubtitleKind::Text ? "text" : "picture"}});
    }
    return subtitles;
}

QJsonObject propertiesJson(const SourceProperties& source) {
    QJsonArray audio;
    if (source.media) {
        audio = mediaAudioJson(source);
    } else {
        // An AVI has at most a first and a second audio stream, and each is added only when
        // present, so the array holds zero, one or two entries.
        for (const auto* stream : {&source.firstAudio, &source.secondAudio}) {
            if (*stream) {
                audio.append(audioStreamJson(**stream));
            }
        }
    }
    QJsonObject properties{{"fileSize", qint64(source.fileSize)},
                           {"width", qint64(source.width)},
                           {"height", qint64(source.height)},
                           {"frameRate", source.frameRate},
                           {"totalFrames", qint64(source.totalFrames)},
                           {"runningTime", qint64(source.runningTime)},
                           {"handlerCode", source.handlerCode},
                           {"codec", source.codecName},
                           {"riffSize", qint64(source.riffSize)},
                           {"videoBitrate", qint64(source.videoBitrate)},
                           {"audio", audio},
                           {"subtitles", subtitlesJson(source)}};
    // bitDepth and cutShort are added only for sources with media details.
    if (source.media) {
        const MediaVideo& video = source.media->video;
        properties["container"] = source.media->container;
        properties["displayWidth"] = video.displayWidth;
        properties["displayHeight"] = video.displayHeight;
        properties["rotation"] = video.rotation;
        properties["variableFrameRate"] = video.variableFrameRate;
        properties["framesExact"] = video.framesExact;
        properties["bitDepth"] = video.bitDepth;
        properties["cutShort"] = source.media->cutShort;
    } else {
        // An AVI's picture is shown as stored, at the steady rate of its header, whose frame
        // count the index confirms.
        properties["container"] = "avi";
        properties["displayWidth"] = qint64(source.width);
        properties["displayHeight"] = qint64(source.height);
        properties["rotation"] = 0;
        properties["variableFrameRate"] = false;
        properties["framesExact"] = true;
    }
    return properties;
}

// Any box other than Error is written as "warning".
QJsonObject refusalJson(const SourceRefusal& refusal) {
    return {{"box", refusal.box == SourceRefusal::Box::Error ? "error" : "warning"},
            {"text", refusal.text},
            {"detail", refusal.detail}};
}

// The analysis with the video's frames counted where the container gave only an estimate; the
// estimate stays when the count fails.
SourceAnalysis withExactFrameCount(SourceAnalysis analysis) {
    // There is nothing to count for a refused file, an AVI, or a container that already stores an
    // exact count.
    if (!analysis.accepted() || !analysis.properties().media ||
        analysis.properties().media->video.framesExact) {
        return analysis;
    }
    // The properties are copied so their frame count can be replaced, and returning source turns
    // the changed properties back into an analysis.
    SourceProperties source = analysis.properties();
    // When countVideoFrames yields nothing, the copy is returned unchanged and still marked as
    // estimated.
    if (const auto frames = countVideoFrames(source.path, source.media->video.streamIndex)) {
        takeFrameCount(source, *frames);
    }
    return source;
}

QString refusalLine(const QString& path, const SourceRefusal& refusal) {
    // The text is trimmed and any detail is added in parentheses, giving "ombrel-cli: PATH: TEXT
    // (DETAIL)".
    QString line = QStringLiteral("ombrel-cli: %1: %2").arg(path, refusal.text.trimmed());
    if (!refusal.detail.isEmpty()) {
        line += QStringLiteral(" (%1)").arg(refusal.detail);
    }
    return line;
}

} // namespace

int runInfo(CommandContext& context) {
    bool json = false;
    bool countFrames = true;
    QStringList files;
    bool optionsEnded = false;
    for (const QString& argument : context.arguments) {
        // A lone "-" and anything after "--" count as files; any other word starting with '-' must
        // be a known option.
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            files << argument;
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--json") {
            json = true;
        } else if (argument == u"--quick") {
            countFrames = false;
        } else if (argument == u"--help" || argument == u"-h") {
            // --help and --version answer at once and ignore every argument after them, even
            // unknown ones.
            printHelp(context.out);
            return Success;
        } else if (argument == u"--version") {
            context.out << "ombrel-cli " << OMBREL_VERSION << '\n';
            return Success;
        } else {
            usageError(context, QStringLiteral("unknown option '%1'").arg(argument));
            return UsageError;
        }
    }
    // With no file there is nothing to read, which is a usage error rather than a refusal.
    if (files.isEmpty()) {
        usageError(context, QStringLiteral("no file given"));
        return UsageError;
    }

    quietenMediaLibrary();
    const NumberFormat format = NumberFormat::system();
    bool anyRefused = false;
    bool anyPrinted = false;
    QJsonArray results;
    for (const QString& path : files) {
        const SourceAnalysis analysis =
            countFrames ? withExactFrameCount(analyseSource(path)) : analyseSource(path);
        // A refusal only sets the exit status, and the remaining files are still read.
        anyRefused = anyRefused || !analysis.accepted();
        if (json) {
            QJsonObject result{{"file", path}, {"accepted", analysis.accepted()}};
            if (analysis.accepted()) {
                result["panel"] = panelJson(dataPanelTexts(analysis.properties(), format));
                // Each accepted file gets both the panel's texts, formatted with the system number
                // format, and the raw properties.
                result["properties"] = propertiesJson(analysis.properties());
            } else {
                result["refusal"] = refusalJson(analysis.refusal());
            }
            results.append(result);
        } else if (analysis.accepted()) {
            // A blank line separates accepted files in text mode; refusals on the error stream add
            // none.
            if (anyPrinted) {
                context.out << '\n';
            }
            anyPrinted = true;
            printPanel(context.out, path, dataPanelTexts(analysis.properties(), format));
            if (analysis.properties().media) {
                printMedia(context.out, analysis.properties(), format);
            }
            context.out.flush();
        } else {
            // Standard output is flushed before the error line and each stream after its own text,
            // so when both reach one terminal the lines keep the files' order.
            context.out.flush();
            context.err << refusalLine(path, analysis.refusal()) << '\n';
            context.err.flush();
        }
    }
    // In JSON mode nothing is printed until every file has been read, and refusals go into the
    // array, not to the error stream.
    if (json) {
        context.out << QJsonDocument(results).toJson(QJsonDocument::Indented);
    }
    return anyRefused ? Failure : Success;
}

} // namespace ombrel::cli
