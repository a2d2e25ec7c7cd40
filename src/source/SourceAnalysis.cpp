#include "source/SourceAnalysis.h"

#include "platform/Round.h"
#include "source/AudioFormats.h"
#include "source/AviLayout.h"
#include "source/CodecNames.h"
#include "source/StreamIndex.h"

#include <array>
#include <limits>
#include <vector>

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
    const auto chunks = indexedStreamChunks(layout, streamList, streamNumber);
    if (chunks && *chunks == 0) {
        // The index lists no data of the stream: whatever rate its format declares, it holds
        // no sound, and its size and bitrate say so.
        audio.averageBytesPerSecond = 0;
        audio.averageFromIndex = true;
    } else if (audio.averageBytesPerSecond == 0) {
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

// The stream lists the analysis uses, by their number in the header list (the number that
// names their chunks in the movie data and the legacy index).
struct StreamLists {
    struct Found {
        Chunk list;
        StreamHeader header;
        int number = 0;
    };
    std::optional<Found> video;
    std::vector<Found> audio; // in file order; a third one is enough to refuse the file
};

// The video is the first "vids" stream and the audio streams are the "auds" streams wherever
// they stand: writers put the audio first, or other streams between, as they please.
StreamLists findStreams(AviLayout& layout) {
    constexpr std::size_t audioWanted = 3;
    StreamLists found;
    for (int number = 0; !found.video || found.audio.size() < audioWanted; ++number) {
        const auto list = layout.streamList(number);
        if (!list) {
            break;
        }
        const StreamHeader header = layout.streamHeader(*list);
        if (header.type == fourCC("vids") && !found.video) {
            found.video = StreamLists::Found{*list, header, number};
        } else if (header.type == fourCC("auds") && found.audio.size() < audioWanted) {
            found.audio.push_back(StreamLists::Found{*list, header, number});
        }
    }
    return found;
}

// The header's frame count, unless the file's index shows fewer frames: a header that claims
// more than the file holds would make the running time, the bitrate and every job on the file
// count frames that are not there.
std::uint32_t framesPresent(const AviLayout& layout, const StreamLists::Found& video,
                            std::uint32_t claimed) {
    const auto indexed = indexedStreamChunks(layout, video.list, video.number);
    if (indexed && *indexed == 0) {
        throw InvalidAvi{QStringLiteral("the file's index lists no frame of the video")};
    }
    if (indexed && *indexed < claimed) {
        return static_cast<std::uint32_t>(*indexed);
    }
    return claimed;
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
    const StreamLists streams = findStreams(layout);
    if (!streams.video) {
        throw InvalidAvi{QStringLiteral("the header list holds no video stream")};
    }
    source.width = main.width;
    source.height = main.height;
    source.microSecondsPerFrame = main.microSecondsPerFrame;
    // Past the first gigabyte an OpenDML file goes on in extension chunks, which the main
    // header's count leaves out; the extended header counts them all.
    source.totalFrames = framesPresent(layout, *streams.video,
                                       layout.openDmlTotalFrames().value_or(main.totalFrames));
    source.frameRate = 1000000.0 / main.microSecondsPerFrame;
    const double videoDuration = source.totalFrames / source.frameRate;
    source.runningTime = rounded(videoDuration, "running time");

    source.handlerCode = fourCCText(streams.video->header.handler);
    source.codecName = codecNameForHandler(source.handlerCode);

    const auto readAudio = [&](const StreamLists::Found& audio) {
        return readAudioStream(layout, audio.list, audio.header, audio.number, videoDuration,
                               source.runningTime);
    };
    if (streams.audio.size() >= 1) {
        source.firstAudio = readAudio(streams.audio[0]);
    }
    if (streams.audio.size() >= 2) {
        source.secondAudio = readAudio(streams.audio[1]);
    }
    if (streams.audio.size() >= 3) {
        throw Unsupported{
            tooManyAudioStreamsText,
            QStringLiteral("stream %1 is a third audio stream").arg(streams.audio[2].number)};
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
