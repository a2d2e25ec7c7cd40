/*
 * Runs one FfmpegReference case. The script is opened after a fixed AVISource line on clip.avi,
 * then its size and frame count are checked. Every frame is then scored against FFmpeg's output of
 * the same clip.
 */
#include "companions/avs/support/FfmpegReference.h"

#include "companions/avs/support/Pictures.h"

#include <gtest/gtest.h>

namespace ombrel::avs::test {

void expectFramesLikeFfmpeg(LoadedFrameServer& frameServer, const TemporaryFolder& folder,
                            const std::string& clip, const FfmpegReference& reference,
                            double minimumPsnr) {
    const std::string script = reference.script;
    auto reader = frameServer.open("AVISource(\"clip.avi\", audio=false)\n" + script,
                                   folder.file("script.avs"));
    ASSERT_TRUE(reader) << script;
    const VideoInfo video = reader->videoInfo();
    EXPECT_EQ(video.width, reference.width) << script;
    EXPECT_EQ(video.height, reference.height) << script;
    const auto expected = ffmpegFrames(folder, clip, reference.ffmpegFilters, reference.format,
                                       reference.width, reference.height);
    // ASSERT returns from this function early, so when the counts differ no frame is looked up
    // past the end of FFmpeg's list.
    ASSERT_EQ(static_cast<int>(expected.size()), video.frameCount) << script;
    for (int n = 0; n < video.frameCount; ++n) {
        EXPECT_GE(psnr(LoadedFrameServer::frame(*reader, n), expected[n],
                       static_cast<PixelFormat>(reference.format)),
                  minimumPsnr)
            << script << ", frame " << n;
    }
}

} // namespace ombrel::avs::test
