/*
 * Checks AudioStreamReader against ffmpeg. ffmpeg makes short clips and decodes each one to raw
 * 16-bit stereo as the reference. The reader must give the same samples when read in uneven pieces
 * from the start, nearly the same samples after random jumps, and silence for any part outside the
 * stream.
 */
#include "avs/media/AudioStreamReader.h"

#include "companions/avs/support/TestClips.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace ombrel::avs {
namespace {

using test::TemporaryFolder;

// The bytes are taken as native 16-bit samples, and an odd last byte is dropped.
std::vector<std::int16_t> readS16(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

int largestDifference(const std::vector<std::int16_t>& a, const std::int16_t* b,
                      std::size_t count) {
    int largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The difference is taken in int, so even 32767 - (-32768) does not overflow.
        largest = std::max(largest, std::abs(a[i] - b[i]));
    }
    return largest;
}

struct SoundCase {
    const char* codec;
    int tolerance; // a lossy decoder restarting after a seek may differ in the last bit
};

void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.codec << " within " << c.tolerance;
}

class AudioStreamReaderCodecs : public ::testing::TestWithParam<SoundCase> {};

// Two channels of different tones, so that swapped or shifted channels show.
TEST_P(AudioStreamReaderCodecs, GivesTheSamplesFfmpegDecodesInPiecesAndAfterSeeks) {
    TemporaryFolder folder;
    const std::string clip = folder.file("clip.avi");
    ASSERT_TRUE(
        test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25", "-f", "lavfi", "-i",
                      "aevalsrc=sin(440*2*PI*t)*0.5|sin(660*2*PI*t)*0.3:s=44100", "-t", "3", "-c:v",
                      "mpeg4", "-c:a", GetParam().codec, "-ac", "2", clip}));
    const std::string raw = folder.file("reference.raw");
    ASSERT_TRUE(test::ffmpeg({"-i", clip, "-map", "0:a", "-f", "s16le", "-ac", "2", raw}));
    const std::vector<std::int16_t> reference = readS16(raw);
    // The reference interleaves two channels, so the sample count per channel is half its length.
    const std::int64_t total = static_cast<std::int64_t>(reference.size()) / 2;

    AudioStreamReader reader(clip);
    EXPECT_EQ(reader.sampleRate(), 44100);
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_NEAR(static_cast<double>(reader.sampleCount()), static_cast<double>(total), 2304);

    std::vector<std::int16_t> got(static_cast<std::size_t>(total) * 2);
    for (std::int64_t at = 0; at < total;) {
        // Piece sizes vary from 1001 to 1577 and end exactly at the total. At 0 the piece is 1001,
        // and at 1001 it is 1001 + 424 = 1425.
        const std::int64_t count = std::min<std::int64_t>(1001 + at % 577, total - at);
        reader.read(at, count, got.data() + at * 2);
        at += count;
    }
    // Read straight through, every codec must match the reference exactly.
    EXPECT_EQ(largestDifference(reference, got.data(), got.size()), 0) << "in order";

    // A fixed seed keeps the jumps the same on every run.
    std::mt19937 random(3);
    std::vector<std::int16_t> piece(4000 * 2);
    for (int i = 0; i < 12; ++i) {
        // Starts stop 4000 samples before the end, so each piece lies inside the reference.
        const std::int64_t at =
            std::uniform_int_distribution<std::int64_t>(0, total - 4000)(random);
        reader.read(at, 4000, piece.data());
        const std::vector<std::int16_t> expected(reference.begin() + at * 2,
                                                 reference.begin() + (at + 4000) * 2);
        EXPECT_LE(largestDifference(expected, piece.data(), piece.size()), GetParam().tolerance)
            << "after a jump to sample " << at << ": "
            << largestDifference(expected, piece.data(), piece.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, AudioStreamReaderCodecs,
                         ::testing::Values(SoundCase{"pcm_s16le", 0}, SoundCase{"mp3", 2},
                                           SoundCase{"ac3", 2}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             return std::string(info.param.codec);
                         });

TEST(AudioStreamReader, GivesSilenceBeforeTheStartAndAfterTheEnd) {
    TemporaryFolder folder;
    const std::string clip = folder.file("tone.wav");
    ASSERT_TRUE(test::ffmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=8000", "-t", "1", clip}));
    AudioStreamReader reader(clip);
    ASSERT_EQ(reader.sampleCount(), 8000);
    // The fill of 1234 shows that the silence is written, not merely left in place.
    std::vector<std::int16_t> samples(200, 1234);
    // This reads samples -100 to 99, so the first hundred lie before the start. Index 101 is
    // checked because the sine is zero at sample 0.
    reader.read(-100, 200, samples.data());
    EXPECT_EQ(samples[0], 0);
    EXPECT_EQ(samples[99], 0);
    EXPECT_NE(samples[101], 0);
    // This reads samples 7900 to 8099 of an 8000-sample tone, so index 150 is sample 8050, past
    // the end.
    reader.read(7900, 200, samples.data());
    EXPECT_NE(samples[50], 0);
    EXPECT_EQ(samples[150], 0);
}

} // namespace
} // namespace ombrel::avs
