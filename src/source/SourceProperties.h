#pragma once

#include "source/MediaProperties.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace ombrel {

// One audio stream of a source, as the analysis read and derived it.
struct AudioStreamProperties {
    // "wav", "mp3", "ogg", "ac3" or "dts": the job keys `audio1` and `audio2`, and what the
    // pipeline decides audio handling by.
    QString formatWord;
    // The format tag the word was found by; for the extensible form, the tag of its sub-format.
    std::uint16_t formatTag = 0;
    int channels = 0;
    QString channelText;          // "2 (stereo)"; empty for channel counts without a text
    std::uint32_t sampleRate = 0; // Hz
    // As the format header gives it; when the header gives 0 (VBR MP3 as FFmpeg writes it) it is
    // measured from the stream's index entries over the stream's own duration, and
    // `averageFromIndex` says so.
    std::uint32_t averageBytesPerSecond = 0;
    bool averageFromIndex = false;
    double sizeMB = 0;   // running time × average bytes per second / 1,048,576
    QString bitrateText; // "128 kb/s": a band's nominal rate, else the rate itself

    friend bool operator==(const AudioStreamProperties&, const AudioStreamProperties&) = default;
};

// What the analysis of an AVI file gives to every other part of the program: the Data panel,
// job composition (the job keys `source_size`, `source_encoder`, `frames`, `source_width`,
// `source_height`, `time`, `firstAudio`, `secondAudio`, `audio1`, `audio2`; `fps` is the Data
// panel's text of `frameRate`) and the tool windows. All of it comes from one successful
// analysis of one file.
struct SourceProperties {
    QString path;               // as it was opened
    std::uint64_t fileSize = 0; // bytes, from the file system

    std::uint32_t width = 0; // main AVI header
    std::uint32_t height = 0;
    std::uint32_t microSecondsPerFrame = 0;
    double frameRate = 0; // 1,000,000 / microseconds per frame
    // The main AVI header's count; for an OpenDML file, the extended header's count of every
    // RIFF chunk. When the file's index lists fewer frames of the video, the header over-claims
    // and the index's count is taken.
    std::uint32_t totalFrames = 0;
    std::int64_t runningTime = 0; // whole seconds: total frames / frame rate, halves to even

    // The video stream's handler code, four characters as stored, and the name it maps to. The
    // name is English (`unknownCodecName` for a code the table lacks); the window shows its
    // translation, and that translation is what a job records as `source_encoder`.
    QString handlerCode;
    QString codecName;

    // The first and second audio ("auds") streams in file order, wherever they stand among the
    // other streams; the video is the first "vids" stream. A source has a second audio stream only
    // when it has a first.
    std::optional<AudioStreamProperties> firstAudio;
    std::optional<AudioStreamProperties> secondAudio;

    // The RIFF size the video bitrate is computed from: the first RIFF chunk's declared size plus
    // the size and header of every OpenDML extension chunk after it.
    std::uint64_t riffSize = 0;
    std::int64_t videoBitrate = 0; // kb/s

    // What FFmpeg reads of a source that is not an AVI, and the tracks chosen from it (the first
    // and second audio above are those tracks); none for an AVI.
    std::optional<MediaProperties> media;
    TrackChoice tracks;

    bool hasFirstAudio() const { return firstAudio.has_value(); }
    bool hasSecondAudio() const { return secondAudio.has_value(); }

    friend bool operator==(const SourceProperties&, const SourceProperties&) = default;
};

} // namespace ombrel
