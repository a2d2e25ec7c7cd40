#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ombrel {

// What the analysis of a file that is not an AVI (Matroska, MP4, MPEG-TS, ...) reads through
// FFmpeg, beyond the fields every source has. Codec names are readable ("H.264", "AAC"); the ids
// are FFmpeg's codec names ("h264", "aac"), which is what decisions are made by.

struct MediaAudioTrack {
    int streamIndex = -1; // the stream's index in the container
    QString codecName;
    QString codecId;
    int channels = 0;
    int sampleRate = 0; // Hz
    // Bits per second as the stream or the container gives it, else measured from its packets;
    // 0 when nothing tells.
    std::int64_t bitrate = 0;
    std::int64_t sizeBytes = 0; // bitrate × the clip's duration / 8
    QString language;           // as tagged ("eng"); empty when untagged or "und"
    QString title;
    bool isDefault = false;

    friend bool operator==(const MediaAudioTrack&, const MediaAudioTrack&) = default;
};

// Text tracks (ASS, SSA, SRT, mov_text, WebVTT) can be burned in; picture tracks (VobSub, PGS,
// DVB) cannot yet.
enum class SubtitleKind { Text, Picture };

struct MediaSubtitleTrack {
    int streamIndex = -1;
    QString codecName;
    QString codecId;
    QString language;
    QString title;
    bool isDefault = false;
    SubtitleKind kind = SubtitleKind::Text;

    friend bool operator==(const MediaSubtitleTrack&, const MediaSubtitleTrack&) = default;
};

struct MediaVideo {
    int streamIndex = -1;
    QString codecName;
    QString codecId;
    int storedWidth = 0; // as the frames are stored
    int storedHeight = 0;
    int sampleAspectNum = 1; // 1:1 when the file does not say
    int sampleAspectDen = 1;
    // As the picture is shown: after the sample aspect ratio (the width stretched) and the
    // rotation (720×576 at 64:45 → 1024×576; 1280×720 turned 90° → 720×1280).
    int displayWidth = 0;
    int displayHeight = 0;
    int rotation = 0; // clockwise degrees: 0, 90, 180 or 270
    int frameRateNum = 0;
    int frameRateDen = 1;
    bool variableFrameRate = false;
    double durationSeconds = 0;
    int bitDepth = 8;
    std::int64_t frames = 0;
    // False while `frames` is an estimate from duration × rate; a count of the packets makes it
    // exact.
    bool framesExact = false;

    double frameRate() const { return frameRateDen > 0 ? double(frameRateNum) / frameRateDen : 0; }

    friend bool operator==(const MediaVideo&, const MediaVideo&) = default;
};

// The tracks of a non-AVI source that a job takes: up to two audio tracks in the order the user
// wants them (positions in MediaProperties::audio) and at most one text subtitle track to burn
// in (a position in MediaProperties::subtitles).
struct TrackChoice {
    std::vector<int> audio;
    std::optional<int> subtitle;

    friend bool operator==(const TrackChoice&, const TrackChoice&) = default;
};

struct MediaProperties {
    QString container; // FFmpeg's demuxer name: "matroska,webm", "mpegts"
    MediaVideo video;
    std::vector<MediaAudioTrack> audio;        // in container order
    std::vector<MediaSubtitleTrack> subtitles; // in container order
    bool cutShort = false; // the file ends before its headers say: read as far as it goes

    friend bool operator==(const MediaProperties&, const MediaProperties&) = default;
};

} // namespace ombrel
