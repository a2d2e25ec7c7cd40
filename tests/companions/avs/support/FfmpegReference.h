#pragma once

#include "companions/avs/support/LoadedFrameServer.h"
#include "companions/avs/support/TestClips.h"

#include <string>

namespace ombrel::avs::test {

// What a script after AVISource("clip.avi", audio=false) must show: the clip through FFmpeg's
// own `ffmpegFilters` (a -vf chain), as pictures of `format` (1 YUV 4:2:0, 2 RGB32) and size.
struct FfmpegReference {
    const char* script;
    const char* ffmpegFilters;
    int format;
    int width;
    int height;
};

// Opens the script on clip.avi of `folder` (made as `clip`) and checks its picture size, its
// frame count and each frame against FFmpeg's: every frame must come within `minimumPsnr` dB
// (infinity: the same pixels, the unused fourth byte of RGB32 aside).
void expectFramesLikeFfmpeg(LoadedFrameServer& frameServer, const TemporaryFolder& folder,
                            const std::string& clip, const FfmpegReference& reference,
                            double minimumPsnr);

} // namespace ombrel::avs::test
