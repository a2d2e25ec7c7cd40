#pragma once

#include "source/ByteSource.h"
#include "source/SourceAnalysis.h"

#include <chrono>

namespace ombrel {

// How long the analysis of a file that is not an AVI may read.
struct MediaReadingTimes {
    // Opening the container, finding its streams and sampling their first packets. A file that
    // takes longer is refused: nothing a user opens can keep the caller waiting.
    std::chrono::milliseconds opening{5000};
    // Looking at the file's last megabytes for where it really ends. When that takes longer,
    // the file is taken to be whole.
    std::chrono::milliseconds endCheck{1500};
};

// Reads a container other than AVI (Matroska, MP4, MPEG-TS, ...) through FFmpeg's demuxers: the
// first video stream (a cover picture is no video), every audio and subtitle track, and the
// default choice of tracks as the source's first audio. Only the headers and the first packets
// are read, and the last megabytes of a container whose headers give its length, to find a file
// cut short; the frame count is the container's when it stores one and an estimate otherwise
// (see countVideoFrames). Refused in the error box with a detail: no video stream, a file
// FFmpeg cannot open or reads no picture size, frame rate or length from, a video codec FFmpeg
// cannot decode, an encrypted file, a video shorter than half a second, and a file whose
// opening takes longer than `times` allows.
SourceAnalysis analyseMedia(const ByteSource& bytes, const QString& path,
                            const MediaReadingTimes& times = {});

} // namespace ombrel
