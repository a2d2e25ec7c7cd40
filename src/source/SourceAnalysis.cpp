#include "source/SourceAnalysis.h"

#include "platform/Round.h"
#include "source/AudioFormats.h"
#include "source/AviLayout.h"
#include "source/CodecNames.h"
#include "source/StreamIndex.h"

#include <array>
#include <limits>

namespace ombrel {

namespace {

constexpr double bytesPerMegabyte = 1048576.0;
// A format chunk must hold the tag, channel count, sample rate and average bytes per second.
constexpr std::size_t waveFormatFields = 12;
// The extensible form adds its size, valid bits, channel mask and the sub-format's GUID.
constexpr std::size_t extensibleFormatSize = 40;
constexpr std::size_t subFormatOffset = 24;
// Every sub-format that stands for a format tag is that tag followed by this fixed tail.
constexpr std::array<std::uint8_t, 12> subFormatTail{0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                     0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// A refusal shown in a warning box rather than the error box.
struct Unsupported {
    const char* text;
    QString detail;
};

std::uint16_t effectiveFormatTag(std::span<const std::uint8_t> format) {
    const std::uint16_t tag = readU16(format, 0);
    if (tag != extensibleFormatTag) {
        return tag;
    }
    if (format.size() < extensibleFormatSize) {
        throw Unsupported{unsupportedAudioText,
                          QStringLiteral("the extensible audio format is too short to name its "
                                         "sub-format")};
    }
    const std::uint32_t leading = readU32(format, subFormatOffset);
    const auto tail = format.subspan(subFormatOffset + 4, subFormatTail.size());
    if (leading > 0xFFFF || !std::equal(tail.begin(), tail.end(), subFormatTail.begin())) {
        throw Unsupported{unsupportedAudioText,
                          QStringLiteral("the extensible audio format's sub-format is not a "
                                         "format tag")};
    }
    return static_cast<std::uint16_t>(leading);
}

// The stream's own duration when its header gives one, else the video's.
double streamDuration(const StreamHeader& header, double videoDuration) {
    if (header.scale > 0 && header.rate > 0 && header.length > 0) {
        return double(header.length) * header.scale / header.rate;
    }
    return videoDuration;
}

std::optional<std::uint32_t> averageFromIndex(const AviLayout& layout, const Chunk& streamList,
                                              int streamNumber, double duration) {
    const auto bytes = indexedStreamBytes(layout, streamList, streamNumber);
    if (!bytes || !(duration > 0)) {
        return std::nullopt;
    }
    const auto average = roundHalfEven(double(*bytes) / duration);
    if (!average || *average > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*average);
}

AudioStreamProperties readAudioStream(const AviLayout& layout, const Chunk& streamList,
                                      const StreamHeader& header, int streamNumber,
                                      double videoDuration, std::int64_t runningTime) {
    const auto format = layout.streamFormat(streamList, waveFormatFields, extensibleFormatSize);
    AudioStreamProperties audio;
    audio.formatTag = effectiveFormatTag(format);
    const auto word = audioFormatWord(audio.formatTag);
    if (!word) {
        throw Unsupported{unsupportedAudioText,
                          QStringLiteral("stream %1 has the audio format tag 0x%2")
                              .arg(streamNumber)
                              .arg(audio.formatTag, 4, 16, QChar(u'0'))};
    }
    audio.formatWord = *word;
    audio.channels = readU16(format, 2);
    audio.channelText = channelText(audio.channels);
    audio.sampleRate = readU32(format, 4);
    audio.averageBytesPerSecond = readU32(format, 8);
    if (audio.averageBytesPerSecond == 0) {
        const double duration = streamDuration(header, videoDuration);
        if (const auto measured = averageFromIndex(layout, streamList, streamNumber, duration)) {
            audio.averageBytesPerSecond = *measured;
            audio.averageFromIndex = true;
        }
    }
    audio.sizeMB = double(runningTime) * audio.averageBytesPerSecond / bytesPerMegabyte;
    audio.bitrateText = audioBitrateText(audio.averageBytesPerSecond);
    return audio;
}

std::int64_t rounded(double value, const char* what) {
    const auto result = roundHalfEven(value);
    if (!result) {
        throw InvalidAvi{QStringLiteral("the %1 cannot be computed").arg(QLatin1String(what))};
    }
    return *result;
}

// The analysis proper; reads stop it by throwing InvalidAvi or Unsupported.
SourceProperties analyse(const ByteSource& bytes, const QString& path) {
    AviLayout layout(bytes);
    SourceProperties source;
    source.path = path;

    const MainHeader main = layout.mainHeader();
    if (main.microSecondsPerFrame == 0) {
        throw InvalidAvi{QStringLiteral("the main header gives 0 microseconds per frame")};
    }
    source.width = main.width;
    source.height = main.height;
    source.microSecondsPerFrame = main.microSecondsPerFrame;
    source.totalFrames = main.totalFrames;
    source.frameRate = 1000000.0 / main.microSecondsPerFrame;
    const double videoDuration = main.totalFrames / source.frameRate;
    source.runningTime = rounded(videoDuration, "running time");

    const auto video = layout.streamList(0);
    if (!video) {
        throw InvalidAvi{QStringLiteral("the header list holds no stream")};
    }
    source.handlerCode = fourCCText(layout.streamHeader(*video).handler);
    source.codecName = codecNameForHandler(source.handlerCode);

    // Audio can only be the second and third stream; the third counts only after a second.
    if (const auto list = layout.streamList(1)) {
        const StreamHeader header = layout.streamHeader(*list);
        if (header.type == fourCC("auds")) {
            source.firstAudio =
                readAudioStream(layout, *list, header, 1, videoDuration, source.runningTime);
        }
    }
    if (source.firstAudio) {
        if (const auto list = layout.streamList(2)) {
            const StreamHeader header = layout.streamHeader(*list);
            if (header.type == fourCC("auds")) {
                source.secondAudio =
                    readAudioStream(layout, *list, header, 2, videoDuration, source.runningTime);
            }
        }
    }
    if (source.secondAudio) {
        if (const auto list = layout.streamList(3)) {
            if (layout.streamHeader(*list).type == fourCC("auds")) {
                throw Unsupported{tooManyAudioStreamsText,
                                  QStringLiteral("the fourth stream is audio as well")};
            }
        }
    }

    if (source.runningTime == 0) {
        throw InvalidAvi{QStringLiteral("the running time is 0 seconds")};
    }
    source.riffSize = layout.riffSizeWithExtensions();
    const double bytesPerSecond = double(source.riffSize) / double(source.runningTime);
    if (source.firstAudio) {
        double audioBytesPerSecond = source.firstAudio->averageBytesPerSecond;
        if (source.secondAudio) {
            audioBytesPerSecond += source.secondAudio->averageBytesPerSecond;
        }
        source.videoBitrate =
            rounded((bytesPerSecond - audioBytesPerSecond) / 1000 * 8, "video bitrate") - 8;
    } else {
        source.videoBitrate = rounded(bytesPerSecond / 1000 * 8, "video bitrate");
    }
    source.fileSize = bytes.size();
    return source;
}

SourceRefusal notValid(const QString& detail) {
    return {SourceRefusal::Box::Error, QString::fromLatin1(notValidAviText), detail};
}

} // namespace

SourceAnalysis analyseAvi(const ByteSource& bytes, const QString& path) {
    try {
        return analyse(bytes, path);
    } catch (const InvalidAvi& invalid) {
        return notValid(invalid.detail);
    } catch (const Unsupported& unsupported) {
        return SourceRefusal{SourceRefusal::Box::Warning, QString::fromLatin1(unsupported.text),
                             unsupported.detail};
    }
}

SourceAnalysis analyseAvi(const QString& path) {
    QString problem;
    const auto file = FileByteSource::open(path, &problem);
    if (!file) {
        return notValid(QStringLiteral("cannot open the file: %1").arg(problem));
    }
    return analyseAvi(*file, path);
}

} // namespace ombrel
