/*
 * Checks a frame-by-frame video reader against pictures decoded by the ffmpeg program. Each
 * parameterised case encodes 60 frames of a synthetic pattern into a container with its own codec
 * settings. ffmpeg then decodes that clip to raw YUV 4:2:0 as the reference. The reader is asked
 * for every picture in order, then backwards, then shuffled, and its packed pixels are compared
 * with the reference. Further tests count the reader's seeks to show that reading on costs none
 * and a jump costs one, and check that files without decodable video throw MediaError at
 * construction.
 */
#include "avs/media/VideoStreamReader.h"

#include "companions/avs/support/Pictures.h"
#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace ombrel::avs {
namespace {

using test::TemporaryFolder;

// The frame's own format field is never read: every frame is treated as three YUV 4:2:0 planes
// with their linesize strides, because the reference is decoded with that pixel format.
std::vector<std::uint8_t> pixels(const AVFrame& frame) {
    FrameView view;
    view.format = PixelFormat::Yuv420p;
    view.width = frame.width;
    view.height = frame.height;
    for (int plane = 0; plane < 3; ++plane) {
        view.planes[plane] = frame.data[plane];
        view.strides[plane] = frame.linesize[plane];
    }
    return test::packedPixels(view);
}

// name serves as the clip's file name and, once sanitised, as the test name; encoding holds the
// ffmpeg options placed between the source input and the output path.
struct StreamCase {
    const char* name;
    std::vector<std::string> encoding;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

// Each stream is decoded by the ffmpeg program as the reference for picture n; the reader must
// give the same picture for n whether it reads in order or jumps around.
class VideoStreamReaderStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(VideoStreamReaderStreams, ServesEachPictureAsFfmpegDecodesItInAnyOrder) {
    TemporaryFolder folder;
    const std::string clip = folder.file(GetParam().name);
    // Input is 60 frames of the lavfi testsrc2 pattern at 176x144 and 25 fps; the case's encoder
    // options follow, and the output path is added last.
    std::vector<std::string> arguments = {
        "-f", "lavfi", "-i", "testsrc2=size=176x144:rate=25", "-frames:v", "60"};
    arguments.insert(arguments.end(), GetParam().encoding.begin(), GetParam().encoding.end());
    arguments.push_back(clip);
    ASSERT_TRUE(test::ffmpeg(arguments));
    const std::string raw = folder.file("reference.yuv");
    // passthrough keeps every decoded frame without duplicating or dropping any to hold a constant
    // rate, so reference index n lines up with the reader's picture n.
    ASSERT_TRUE(test::ffmpeg(
        {"-i", clip, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "yuv420p", raw}));
    const auto reference = test::readRawFrames(raw, PixelFormat::Yuv420p, 176, 144);

    VideoStreamReader reader(clip);
    // ASSERT rather than EXPECT, because the loops below index reference by picture number and
    // would run past its end on a mismatch.
    ASSERT_EQ(reader.pictureCount(), static_cast<int>(reference.size()));
    for (int n = 0; n < reader.pictureCount(); ++n) {
        ASSERT_EQ(pixels(*reader.picture(n)), reference[n]) << "in order, picture " << n;
    }
    // Reading from the start strictly in order must never need a seek.
    EXPECT_EQ(reader.seekCount(), 0);

    // The order holds every picture backwards, e.g. 59, 58, …, 0 for 60 pictures, followed by the
    // same indices shuffled; the fixed seed 7 makes a failing order repeat.
    std::vector<int> order(reader.pictureCount());
    for (int n = 0; n < reader.pictureCount(); ++n) {
        order[n] = reader.pictureCount() - 1 - n;
    }
    std::mt19937 random(7);
    std::vector<int> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    order.insert(order.end(), shuffled.begin(), shuffled.end());
    for (int n : order) {
        ASSERT_EQ(pixels(*reader.picture(n)), reference[n]) << "out of order, picture " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, VideoStreamReaderStreams,
    ::testing::Values(StreamCase{"mpeg4.avi", {"-c:v", "mpeg4", "-g", "12", "-vtag", "XVID"}},
                      StreamCase{"mpeg4-bframes.avi", {"-c:v", "mpeg4", "-g", "12", "-bf", "2"}},
                      StreamCase{"h264-bframes.mkv",
                                 {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "3", "-g", "20",
                                  "-x264-params", "b-pyramid=normal:scenecut=0"}},
                      StreamCase{"h264-open-gop.mp4",
                                 {"-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-g", "20",
                                  "-x264-params", "open-gop=1:scenecut=0"}}),
    [](const ::testing::TestParamInfo<StreamCase>& info) {
        // gtest names may hold only letters, digits and underscores, so "h264-bframes.mkv" becomes
        // "h264_bframes_mkv".
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

TEST(VideoStreamReader, ReadsOnWithoutSeekingAndSeeksOnlyToJump) {
    TemporaryFolder folder;
    const std::string clip = test::makeMpeg4Avi(folder, "clip.avi", 176, 144, 100, "25", 10);
    VideoStreamReader reader(clip);
    // The first request, far from the start, costs exactly one seek.
    reader.picture(57);
    EXPECT_EQ(reader.seekCount(), 1);
    // Pictures 58 to 74 follow one another, so decoding simply continues.
    for (int n = 58; n < 75; ++n) {
        reader.picture(n);
    }
    EXPECT_EQ(reader.seekCount(), 1) << "reading on across key frames";
    reader.picture(74);
    EXPECT_EQ(reader.seekCount(), 1) << "the same picture again";
    reader.picture(95);
    EXPECT_EQ(reader.seekCount(), 2) << "a jump past the next key frame";
    // Going back to an earlier picture always needs a seek, even though the reader has already
    // passed it.
    reader.picture(20);
    EXPECT_EQ(reader.seekCount(), 3) << "a jump back";
}

TEST(VideoStreamReader, RefusesFilesWithoutDecodableVideo) {
    TemporaryFolder folder;
    const std::string sound = folder.file("sound.wav");
    ASSERT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "sine", "-t", "1", sound}));
    const std::string junk = folder.write("junk.avi", std::string(4096, 'x'));
    // A sound-only file, 4096 bytes of 'x' and a path that does not exist must each throw
    // MediaError from the constructor.
    for (const std::string& path : {sound, junk, folder.file("missing.avi")}) {
        EXPECT_THROW(VideoStreamReader reader(path), MediaError) << path;
    }
}

} // namespace
} // namespace ombrel::avs
