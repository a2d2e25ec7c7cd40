#include "media/MediaAnalysis.h"

#include "media/FfmpegInput.h"
#include "media/FrameCount.h"
#include "media/FrameTiming.h"
#include "media/MediaCodecNames.h"
#include "media/MediaRefusals.h"
#include "media/VideoGeometry.h"
#include "source/TrackChoice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

namespace ombrel {

using namespace media;

namespace {

// How much of the start is read for the rate's regularity and the audio's bitrates.
constexpr std::size_t sampledVideoFrames = 250;
constexpr std::int64_t sampledBytes = 16 << 20;
constexpr int sampledPackets = 6000;
// How much of the end is read for where the file really ends, and how far short of its
// headers' length it may end and still count as whole.
constexpr std::int64_t lastSecondsRead = 3;
constexpr double cutShortTolerance = 1.0; // seconds
// Shorter audio spans say too little about a track's bitrate.
constexpr double shortestMeasuredAudio = 0.25; // seconds
constexpr double slowestFrameRate = 0.1;
constexpr double fastestFrameRate = 1000;

struct Refused {
    const char* text;
    QString detail;
};

QString tagOf(const AVStream& stream, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(stream.metadata, key, nullptr, 0);
    return entry ? QString::fromUtf8(entry->value) : QString();
}

QString languageOf(const AVStream& stream) {
    const QString language = tagOf(stream, "language");
    return language == u"und" ? QString() : language;
}

QString codecIdOf(const AVStream& stream) {
    return QString::fromLatin1(avcodec_get_name(stream.codecpar->codec_id));
}

// Damaged headers give lengths and rates far past any real file's; what is made of them stays
// within 64 bits.
std::int64_t boundedRound(double value) {
    constexpr double bound = 1e18;
    return std::isfinite(value) ? std::llround(std::clamp(value, -bound, bound)) : 0;
}

double seconds(std::int64_t value, AVRational base) {
    return double(value) * av_q2d(base);
}

Refused openingFailure(const ReadingLimit& limit, int error, const QString& what,
                       const MediaReadingTimes& times) {
    if (limit.timedOut()) {
        return {slowMediaText,
                QStringLiteral("%1 within %2 ms").arg(what).arg(times.opening.count())};
    }
    return {unreadableMediaText,
            QStringLiteral("FFmpeg cannot %1: %2").arg(what, ffmpegErrorWords(error))};
}

// Common encryption leaves its marks on the streams: the sample entry's own type when the file
// does not say what it hides, the key system's data, the key's id in Matroska.
bool streamEncrypted(const AVStream& stream) {
    const std::uint32_t tag = stream.codecpar->codec_tag;
    return tag == MKTAG('e', 'n', 'c', 'v') || tag == MKTAG('e', 'n', 'c', 'a') ||
           tag == MKTAG('e', 'n', 'c', 's') ||
           av_stream_get_side_data(&stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr) ||
           !tagOf(stream, "enc_key_id").isEmpty();
}

QString undecodableDetail(const AVStream& video) {
    if (video.codecpar->codec_id == AV_CODEC_ID_NONE) {
        char fourCC[AV_FOURCC_MAX_STRING_SIZE] = {};
        av_fourcc_make_string(fourCC, video.codecpar->codec_tag);
        return QStringLiteral("FFmpeg does not know the video codec (stored as \"%1\")")
            .arg(QString::fromLatin1(fourCC));
    }
    return QStringLiteral("FFmpeg has no decoder for the video codec %1").arg(codecIdOf(video));
}

struct AudioSpan {
    std::int64_t bytes = 0;
    double first = std::numeric_limits<double>::infinity();
    double end = -std::numeric_limits<double>::infinity();
};

// Where the packets read so far end, in seconds of the streams' clocks: the latest of all and
// the video's.
struct PacketEnds {
    std::optional<double> any;
    std::optional<double> video;

    void add(const AVFormatContext& format, const AVPacket& packet, int videoIndex) {
        const AVStream& stream = *format.streams[packet.stream_index];
        const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (at == AV_NOPTS_VALUE) {
            return;
        }
        const double end = seconds(at, stream.time_base) +
                           seconds(std::max<std::int64_t>(packet.duration, 0), stream.time_base);
        any = std::max(any.value_or(end), end);
        if (packet.stream_index == videoIndex) {
            video = std::max(video.value_or(end), end);
        }
    }
};

// What the first packets show.
struct StartSample {
    FrameTimes video;
    std::map<int, AudioSpan> audio; // by stream index
    bool encrypted = false;
    // Whether the file ran out before the sample was complete: then `ends` is where it ends.
    bool wholeFile = false;
    PacketEnds ends;
};

avs::PacketHandle newPacket() {
    avs::PacketHandle packet(av_packet_alloc());
    if (!packet) {
        throw Refused{unreadableMediaText, QStringLiteral("out of memory")};
    }
    return packet;
}

// Reads from where the stream probe left off: FFmpeg hands back the packets it probed first.
StartSample readFirstPackets(AVFormatContext& format, int videoIndex) {
    StartSample sample;
    const AVStream& video = *format.streams[videoIndex];
    sample.video.timeBaseNum = video.time_base.num;
    sample.video.timeBaseDen = video.time_base.den;
    const avs::PacketHandle packet = newPacket();
    std::int64_t bytes = 0;
    std::optional<std::int64_t> showDelay;
    for (int packets = 0; sample.video.presentation.size() < sampledVideoFrames &&
                          bytes < sampledBytes && packets < sampledPackets;
         ++packets) {
        const int result = av_read_frame(&format, packet.get());
        if (result < 0) {
            // Not when the deadline cut the reading short.
            sample.wholeFile = result != AVERROR_EXIT;
            break;
        }
        bytes += packet->size;
        sample.ends.add(format, *packet, videoIndex);
        sample.encrypted =
            sample.encrypted ||
            av_packet_get_side_data(packet.get(), AV_PKT_DATA_ENCRYPTION_INFO, nullptr);
        const AVStream& stream = *format.streams[packet->stream_index];
        if (packet->stream_index == videoIndex) {
            // MPEG program streams time only some of their frames; the others are shown as
            // long after their decoding as the last timed one was.
            // A damaged file's timestamps may be far enough apart to overflow.
            std::int64_t shown = 0;
            if (packet->pts != AV_NOPTS_VALUE) {
                sample.video.presentation.push_back(packet->pts);
                std::int64_t delay = 0;
                if (packet->dts != AV_NOPTS_VALUE &&
                    !__builtin_sub_overflow(packet->pts, packet->dts, &delay)) {
                    showDelay = delay;
                }
            } else if (packet->dts != AV_NOPTS_VALUE && showDelay &&
                       !__builtin_add_overflow(packet->dts, *showDelay, &shown)) {
                sample.video.presentation.push_back(shown);
            }
            sample.video.lastDecode = packet->dts != AV_NOPTS_VALUE
                                          ? std::optional<std::int64_t>(packet->dts)
                                          : std::nullopt;
        } else if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
                   packet->pts != AV_NOPTS_VALUE) {
            AudioSpan& span = sample.audio[packet->stream_index];
            const double start = seconds(packet->pts, stream.time_base);
            span.bytes += packet->size;
            span.first = std::min(span.first, start);
            span.end = std::max(span.end, start + seconds(packet->duration, stream.time_base));
        }
        av_packet_unref(packet.get());
    }
    return sample;
}

double streamStart(const AVFormatContext& format, const AVStream& stream) {
    if (stream.start_time != AV_NOPTS_VALUE) {
        return seconds(stream.start_time, stream.time_base);
    }
    return format.start_time != AV_NOPTS_VALUE ? double(format.start_time) / AV_TIME_BASE : 0;
}

// Where a file really ends, when it ends before its headers say.
struct EndCheck {
    bool cutShort = false;
    std::optional<double> videoSeconds; // how much of the video is there, from its start
};

// The time, from the stream's start, of the first piece the container's index lists but the
// file does not hold; nothing when every listed piece is there.
std::optional<double> firstMissingIndexed(const AVFormatContext& format, AVStream& stream,
                                          std::int64_t fileSize) {
    const int count = avformat_index_get_entries_count(&stream);
    const auto present = [&](int i) {
        const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
        return entry && entry->pos >= 0 && entry->pos <= fileSize - entry->size;
    };
    if (count <= 0 || present(count - 1)) {
        return std::nullopt;
    }
    int first = count - 1;
    while (first > 0 && !present(first - 1)) {
        --first;
    }
    const AVIndexEntry* entry = avformat_index_get_entry(&stream, first);
    return std::max(0.0, seconds(entry->timestamp, stream.time_base) - streamStart(format, stream));
}

// Reads the packets of the last seconds the headers promise, through the demuxer's own seek
// (which finds its way in a file that lost its index with its end), up to the end of the file.
std::optional<PacketEnds> lastPacketEnds(FfmpegInput& input, int videoIndex,
                                         const MediaReadingTimes& times) {
    AVFormatContext& format = input.format();
    const ReadingLimit limit(times.endCheck);
    // The limit lives only as long as this reading; the opening's bounds whatever comes after.
    struct LimitRestorer {
        FfmpegInput& input;
        const ReadingLimit& previous;
        ~LimitRestorer() { input.setLimit(previous); }
    } restorer{input, input.limit()};
    input.setLimit(limit);
    const std::int64_t start = format.start_time != AV_NOPTS_VALUE ? format.start_time : 0;
    const std::int64_t target =
        std::max(start, start + format.duration - lastSecondsRead * AV_TIME_BASE);
    if (avformat_seek_file(&format, -1, std::numeric_limits<std::int64_t>::min(), target, target,
                           0) < 0) {
        return std::nullopt;
    }
    PacketEnds ends;
    const avs::PacketHandle packet = newPacket();
    while (av_read_frame(&format, packet.get()) >= 0) {
        ends.add(format, *packet, videoIndex);
        av_packet_unref(packet.get());
    }
    if (limit.reached() || !ends.any) {
        return std::nullopt;
    }
    return ends;
}

// The index of a container that lists every frame (MP4) shows a cut at once. Otherwise the last
// packets show it, when the container's headers gave its length: FFmpeg measures the length of
// the others (MPEG-TS) from their end, which is always where the file ends.
EndCheck checkEnd(FfmpegInput& input, int videoIndex, std::int64_t fileSize,
                  const StartSample& sample, const MediaReadingTimes& times) {
    AVFormatContext& format = input.format();
    EndCheck check;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        if (const auto missing = firstMissingIndexed(format, *format.streams[i], fileSize)) {
            check.cutShort = true;
            if (int(i) == videoIndex) {
                check.videoSeconds = *missing;
            }
        }
    }
    if (check.cutShort ||
        av_fmt_ctx_get_duration_estimation_method(&format) != AVFMT_DURATION_FROM_STREAM ||
        format.duration == AV_NOPTS_VALUE || format.duration <= 0) {
        return check;
    }
    const std::optional<PacketEnds> ends = sample.wholeFile
                                               ? std::optional<PacketEnds>(sample.ends)
                                               : lastPacketEnds(input, videoIndex, times);
    if (!ends) {
        return check;
    }
    const double formatStart =
        format.start_time != AV_NOPTS_VALUE ? double(format.start_time) / AV_TIME_BASE : 0;
    if (*ends->any - formatStart < double(format.duration) / AV_TIME_BASE - cutShortTolerance) {
        check.cutShort = true;
        if (ends->video) {
            check.videoSeconds =
                std::max(0.0, *ends->video - streamStart(format, *format.streams[videoIndex]));
        }
    }
    return check;
}

int rotationOf(const AVStream& stream) {
    std::size_t size = 0;
    const auto* matrix = reinterpret_cast<const std::int32_t*>(
        av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!matrix || size < 9 * sizeof(std::int32_t)) {
        return 0;
    }
    return clockwiseRotation(av_display_rotation_get(matrix));
}

int bitDepthOf(const AVCodecParameters& parameters) {
    const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(AVPixelFormat(parameters.format));
    if (pixels && pixels->nb_components > 0) {
        return pixels->comp[0].depth;
    }
    return parameters.bits_per_raw_sample > 0 ? parameters.bits_per_raw_sample : 8;
}

bool usableRate(AVRational rate) {
    return rate.num > 0 && rate.den > 0 && av_q2d(rate) >= slowestFrameRate &&
           av_q2d(rate) <= fastestFrameRate;
}

// A variable rate is its average; a constant one is the rate the frames are stored at, which
// FFmpeg guesses better than the average of a few first frames.
AVRational frameRateOf(AVFormatContext& format, AVStream& video, bool variable) {
    const AVRational guessed = av_guess_frame_rate(&format, &video, nullptr);
    const AVRational average = video.avg_frame_rate;
    if (variable && usableRate(average)) {
        return average;
    }
    if (usableRate(guessed)) {
        return guessed;
    }
    return usableRate(average) ? average : AVRational{0, 1};
}

double videoDurationOf(const AVFormatContext& format, const AVStream& video) {
    if (video.duration != AV_NOPTS_VALUE && video.duration > 0) {
        return seconds(video.duration, video.time_base);
    }
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0) {
        return double(format.duration) / AV_TIME_BASE;
    }
    return 0;
}

std::int64_t measuredBitrate(const StartSample& sample, int streamIndex) {
    const auto found = sample.audio.find(streamIndex);
    if (found == sample.audio.end()) {
        return 0;
    }
    const AudioSpan& span = found->second;
    const double length = span.end - span.first;
    if (!(length >= shortestMeasuredAudio)) {
        return 0;
    }
    return boundedRound(double(span.bytes) * 8 / length);
}

MediaAudioTrack audioTrack(const AVStream& stream, int index, const StartSample& sample,
                           double duration) {
    MediaAudioTrack track;
    track.streamIndex = index;
    track.codecId = codecIdOf(stream);
    track.codecName = audioCodecName(track.codecId);
    track.channels = std::max(stream.codecpar->ch_layout.nb_channels, 0);
    track.sampleRate = std::max(stream.codecpar->sample_rate, 0);
    track.bitrate =
        stream.codecpar->bit_rate > 0 ? stream.codecpar->bit_rate : measuredBitrate(sample, index);
    track.sizeBytes = boundedRound(double(track.bitrate) * duration / 8);
    track.language = languageOf(stream);
    track.title = tagOf(stream, "title");
    track.isDefault = stream.disposition & AV_DISPOSITION_DEFAULT;
    return track;
}

MediaSubtitleTrack subtitleTrack(const AVStream& stream, int index) {
    MediaSubtitleTrack track;
    track.streamIndex = index;
    track.codecId = codecIdOf(stream);
    track.codecName = subtitleCodecName(track.codecId);
    track.language = languageOf(stream);
    track.title = tagOf(stream, "title");
    track.isDefault = stream.disposition & AV_DISPOSITION_DEFAULT;
    track.kind = subtitleKind(track.codecId);
    return track;
}

// The container's figure when it has one; otherwise what is left of the file's rate when the
// audio tracks' rates are taken away.
std::int64_t videoBitrateOf(const AVStream& video, const MediaProperties& media,
                            std::uint64_t fileSize) {
    if (video.codecpar->bit_rate > 0) {
        return boundedRound(double(video.codecpar->bit_rate) / 1000);
    }
    double bitsPerSecond = double(fileSize) * 8 / media.video.durationSeconds;
    for (const MediaAudioTrack& track : media.audio) {
        bitsPerSecond -= double(track.bitrate);
    }
    return std::max<std::int64_t>(0, boundedRound(bitsPerSecond / 1000));
}

// The analysis proper; it stops by throwing Refused.
SourceProperties analyse(const ByteSource& bytes, const QString& path,
                         const MediaReadingTimes& times) {
    const ReadingLimit opening(times.opening);
    int error = 0;
    const auto input = FfmpegInput::open(bytes, path, opening, error);
    if (!input) {
        throw openingFailure(opening, error, QStringLiteral("open the file"), times);
    }
    AVFormatContext& format = input->format();
    error = avformat_find_stream_info(&format, nullptr);
    if (error < 0 || opening.timedOut()) {
        throw openingFailure(opening, error, QStringLiteral("read the file's streams"), times);
    }
    MediaProperties media;
    media.container = QString::fromLatin1(format.iformat->name);
    const int videoIndex = avs::firstStreamOf(format, AVMEDIA_TYPE_VIDEO);
    if (videoIndex < 0) {
        throw Refused{noVideoStreamText,
                      QStringLiteral("FFmpeg reads the file as %1 and finds no video stream in it")
                          .arg(media.container)};
    }
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        if (streamEncrypted(*format.streams[i])) {
            throw Refused{encryptedMediaText, QStringLiteral("stream %1 is encrypted").arg(i)};
        }
    }
    AVStream& video = *format.streams[videoIndex];
    if (!avcodec_find_decoder(video.codecpar->codec_id)) {
        throw Refused{undecodableVideoText, undecodableDetail(video)};
    }
    const StartSample sample = readFirstPackets(format, videoIndex);
    if (sample.encrypted) {
        throw Refused{encryptedMediaText,
                      QStringLiteral("the file's packets are encrypted (common encryption)")};
    }

    MediaVideo& shown = media.video;
    shown.streamIndex = videoIndex;
    shown.codecId = codecIdOf(video);
    shown.codecName = videoCodecName(shown.codecId);
    shown.storedWidth = video.codecpar->width;
    shown.storedHeight = video.codecpar->height;
    if (shown.storedWidth <= 0 || shown.storedHeight <= 0) {
        throw Refused{unreadableMediaText,
                      QStringLiteral("FFmpeg finds no picture size for the video")};
    }
    const AVRational aspect = av_guess_sample_aspect_ratio(&format, &video, nullptr);
    if (aspect.num > 0 && aspect.den > 0) {
        shown.sampleAspectNum = aspect.num;
        shown.sampleAspectDen = aspect.den;
    }
    shown.rotation = rotationOf(video);
    const PictureSize display =
        displaySize(shown.storedWidth, shown.storedHeight, shown.sampleAspectNum,
                    shown.sampleAspectDen, shown.rotation);
    shown.displayWidth = display.width;
    shown.displayHeight = display.height;
    shown.variableFrameRate = frameRateVaries(sample.video);
    const AVRational rate = frameRateOf(format, video, shown.variableFrameRate);
    if (rate.num <= 0) {
        throw Refused{unreadableMediaText,
                      QStringLiteral("FFmpeg finds no frame rate for the video")};
    }
    shown.frameRateNum = rate.num;
    shown.frameRateDen = rate.den;
    shown.bitDepth = bitDepthOf(*video.codecpar);
    shown.durationSeconds = videoDurationOf(format, video);

    const EndCheck end = checkEnd(*input, videoIndex, std::int64_t(bytes.size()), sample, times);
    media.cutShort = end.cutShort;
    if (end.videoSeconds &&
        (shown.durationSeconds <= 0 || *end.videoSeconds < shown.durationSeconds)) {
        shown.durationSeconds = *end.videoSeconds;
    }
    if (!(shown.durationSeconds > 0) || !std::isfinite(shown.durationSeconds)) {
        throw Refused{unreadableMediaText, QStringLiteral("FFmpeg finds no length for the video")};
    }

    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& stream = *format.streams[i];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            media.audio.push_back(audioTrack(stream, int(i), sample, shown.durationSeconds));
        } else if (stream.codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            media.subtitles.push_back(subtitleTrack(stream, int(i)));
        }
    }

    SourceProperties source;
    source.path = path;
    source.fileSize = bytes.size();
    source.width = std::uint32_t(shown.storedWidth);
    source.height = std::uint32_t(shown.storedHeight);
    source.frameRate = shown.frameRate();
    source.microSecondsPerFrame = std::uint32_t(std::llround(1000000.0 / source.frameRate));
    source.codecName = shown.codecName;
    source.videoBitrate = videoBitrateOf(video, media, source.fileSize);
    const bool exact = !media.cutShort && video.nb_frames > 0;
    const std::int64_t frames =
        exact ? video.nb_frames : boundedRound(shown.durationSeconds * source.frameRate);
    source.media = std::move(media);
    setVideoFrames(source, frames, exact);
    if (source.runningTime <= 0) {
        throw Refused{unreadableMediaText,
                      QStringLiteral("the video lasts less than half a second")};
    }
    applyTrackChoice(source, defaultTrackChoice(*source.media));
    return source;
}

} // namespace

SourceAnalysis analyseMedia(const ByteSource& bytes, const QString& path,
                            const MediaReadingTimes& times) {
    try {
        return analyse(bytes, path, times);
    } catch (const Refused& refused) {
        return mediaRefusal(refused.text, refused.detail);
    }
}

} // namespace ombrel
