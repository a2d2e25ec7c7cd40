#pragma once

#include <memory>
#include <optional>
#include <string>

typedef struct ass_library ASS_Library;
typedef struct ass_track ASS_Track;

namespace ombrel::avs::plugins {

struct SubtitleSourceOptions {
    // Windows character set number (1: default).
    int charset = 1;
    // The frame rate that frame-numbered formats (MicroDVD) count in, as decimal text
    // ("25.00000"); empty: the file's own or 23.976.
    std::string frameRate;
};

// Reads a subtitle file into a libass track. SSA and ASS files go to libass as they are; every
// other format FFmpeg knows (SubRip, MicroDVD, MPL2, VPlayer, SubViewer, ...) is decoded by
// FFmpeg into ASS events with FFmpeg's default style. Throws std::runtime_error naming the file.
ASS_Track* loadSubtitleTrack(ASS_Library* library, const std::string& path,
                             const SubtitleSourceOptions& options);

} // namespace ombrel::avs::plugins
