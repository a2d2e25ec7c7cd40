#include "media/FrameCount.h"

#include "media/FfmpegInput.h"
#include "media/FileKind.h"
#include "platform/Round.h"

#include <algorithm>
#include <limits>

namespace ombrel {

using namespace media;

std::optional<std::int64_t> countVideoFrames(const ByteSource& bytes, const QString& name,
                                             int streamIndex, const std::atomic<bool>* stop) {
    const ReadingLimit limit(std::nullopt, stop);
    int error = 0;
    const auto input = FfmpegInput::open(bytes, name, limit, error);
    if (!input) {
        return std::nullopt;
    }
    AVFormatContext& format = input->format();
    const auto isVideo = [&] {
        return streamIndex >= 0 && unsigned(streamIndex) < format.nb_streams &&
               format.streams[streamIndex]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    };
    // Most containers list their streams in their headers. The others show them in their first
    // packets, where the analysis found them, and only the same probe numbers them alike.
    if (!isVideo() && (avformat_find_stream_info(&format, nullptr) < 0 || !isVideo())) {
        return std::nullopt;
    }
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        if (int(i) != streamIndex) {
            format.streams[i]->discard = AVDISCARD_ALL;
        }
    }
    avs::PacketHandle packet(av_packet_alloc());
    if (!packet) {
        return std::nullopt;
    }
    std::int64_t frames = 0;
    int result = 0;
    while ((result = av_read_frame(&format, packet.get())) >= 0) {
        // Frames an edit list leaves out are never shown.
        if (packet->stream_index == streamIndex && !(packet->flags & AV_PKT_FLAG_DISCARD)) {
            ++frames;
        }
        av_packet_unref(packet.get());
        if (limit.stopped()) {
            return std::nullopt;
        }
    }
    if (limit.stopped() || (result != AVERROR_EOF && frames == 0)) {
        return std::nullopt;
    }
    // Any other error ends the count as the end of the file does: a file cut short is counted
    // as far as it goes.
    return frames;
}

std::optional<std::int64_t> countVideoFrames(const QString& path, int streamIndex,
                                             const std::atomic<bool>* stop) {
    if (fileKind(path) != FileKind::Ordinary) {
        return std::nullopt;
    }
    const auto file = FileByteSource::open(path);
    if (!file) {
        return std::nullopt;
    }
    return countVideoFrames(*file, path, streamIndex, stop);
}

void setVideoFrames(SourceProperties& source, std::int64_t frames, bool exact) {
    MediaVideo& video = source.media->video;
    video.frames = std::max<std::int64_t>(frames, 0);
    video.framesExact = exact;
    source.totalFrames = std::uint32_t(
        std::min<std::int64_t>(video.frames, std::numeric_limits<std::uint32_t>::max()));
    source.runningTime =
        source.frameRate > 0 ? roundHalfEven(source.totalFrames / source.frameRate).value_or(0) : 0;
    // Only what is there of a file cut short was counted: its length is that of the frames.
    if (exact && source.media->cutShort && video.frameRate() > 0) {
        video.durationSeconds = double(video.frames) / video.frameRate();
    }
}

bool takeFrameCount(SourceProperties& source, std::int64_t frames) {
    if (!source.media) {
        return false;
    }
    setVideoFrames(source, frames, true);
    return true;
}

} // namespace ombrel
