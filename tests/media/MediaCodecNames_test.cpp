#include "media/MediaCodecNames.h"

#include <gtest/gtest.h>

namespace ombrel::media {
namespace {

TEST(MediaCodecNames, TellsTextSubtitlesFromPictures) {
    for (const char* text : {"ass", "ssa", "subrip", "srt", "mov_text", "webvtt", "text"}) {
        EXPECT_EQ(subtitleKind(text), SubtitleKind::Text) << text;
    }
    // A codec FFmpeg does not know is never offered for burning in.
    for (const char* pictures :
         {"dvd_subtitle", "hdmv_pgs_subtitle", "dvb_subtitle", "xsub", "no such codec", ""}) {
        EXPECT_EQ(subtitleKind(pictures), SubtitleKind::Picture) << pictures;
    }
}

TEST(MediaCodecNames, NamesACodecTheTablesLackByFfmpegsLongName) {
    EXPECT_EQ(videoCodecName("h264"), "H.264");
    EXPECT_EQ(videoCodecName("mpeg2video"), "MPEG-2");
    EXPECT_EQ(videoCodecName("wmv2"), "WMV 8");
    EXPECT_EQ(videoCodecName("snow"), "Snow");
    EXPECT_EQ(audioCodecName("pcm_s24le"), "PCM");
    EXPECT_EQ(audioCodecName("ac3"), "AC-3");
    EXPECT_EQ(subtitleCodecName("hdmv_pgs_subtitle"), "PGS");
    EXPECT_EQ(subtitleCodecName("no such codec"), "no such codec");
}

} // namespace
} // namespace ombrel::media
