/*
 * Checks how a choice of audio and subtitle tracks is defaulted, validated and applied, using
 * small track lists built by the helpers below. defaultTrackChoice and validTrackChoice read a
 * MediaProperties. applyTrackChoice rewrites the first and second audio of a SourceProperties and
 * reports whether it accepted the choice.
 */
#include "source/TrackChoice.h"

#include <gtest/gtest.h>

namespace ombrel {
namespace {

// The fixed bitrate and size give the figures checked later: 128000 bits a second over 8 is 16000
// bytes a second, and 2 × 1048576 bytes is 2.0 MB.
MediaAudioTrack audioTrack(const char* codec, bool isDefault = false) {
    MediaAudioTrack track;
    track.codecId = QString::fromLatin1(codec);
    track.channels = 2;
    track.sampleRate = 48000;
    track.bitrate = 128000;
    track.sizeBytes = 2 * 1048576;
    track.isDefault = isDefault;
    return track;
}

MediaSubtitleTrack subtitleTrack(SubtitleKind kind) {
    MediaSubtitleTrack track;
    track.kind = kind;
    return track;
}

MediaProperties media(std::vector<MediaAudioTrack> audio,
                      std::vector<MediaSubtitleTrack> subtitles = {}) {
    MediaProperties properties;
    properties.audio = std::move(audio);
    properties.subtitles = std::move(subtitles);
    return properties;
}

TEST(TrackChoice, TakesTheDefaultFlaggedAudioTrackElseTheFirstAndNoSubtitles) {
    EXPECT_EQ(defaultTrackChoice(media({})), TrackChoice{});
    EXPECT_EQ(defaultTrackChoice(media({audioTrack("aac"), audioTrack("ac3")},
                                       {subtitleTrack(SubtitleKind::Text)})),
              (TrackChoice{{0}, std::nullopt}));
    // With two tracks flagged as default, the first flagged one, index 1, is taken.
    EXPECT_EQ(defaultTrackChoice(
                  media({audioTrack("aac"), audioTrack("ac3", true), audioTrack("opus", true)})),
              (TrackChoice{{1}, std::nullopt}));
}

TEST(TrackChoice, RefusesUnknownRepeatedOrTooManyTracksAndPictureSubtitles) {
    const MediaProperties source =
        media({audioTrack("aac"), audioTrack("ac3"), audioTrack("opus")},
              {subtitleTrack(SubtitleKind::Text), subtitleTrack(SubtitleKind::Picture)});
    // Subtitle 0 is text and allowed, 1 is a picture subtitle and refused, and 2 is past the end;
    // three audio tracks are one too many.
    const struct {
        TrackChoice choice;
        bool valid;
    } cases[] = {
        {{{}, std::nullopt}, true},
        {{{2, 0}, 0}, true},
        {{{0, 1, 2}, std::nullopt}, false},
        {{{1, 1}, std::nullopt}, false},
        {{{3}, std::nullopt}, false},
        {{{-1}, std::nullopt}, false},
        {{{0}, 1}, false},
        {{{0}, 2}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validTrackChoice(source, c.choice), c.valid)
            << c.choice.audio.size() << " audio, subtitle " << c.choice.subtitle.value_or(-9);
    }
}

TEST(TrackChoice, TheChosenTracksBecomeTheFirstAndSecondAudioInTheUsersOrder) {
    SourceProperties source;
    source.media = media({audioTrack("aac"), audioTrack("ac3"), audioTrack("mp3")});
    // Index 2 (mp3) is listed first, so it becomes the first audio although aac comes earlier in
    // the source.
    ASSERT_TRUE(applyTrackChoice(source, {{2, 0}, std::nullopt}));
    ASSERT_TRUE(source.firstAudio && source.secondAudio);
    EXPECT_EQ(source.firstAudio->formatWord, QStringLiteral("mp3"));
    EXPECT_EQ(source.secondAudio->formatWord, QStringLiteral("aac"));
    EXPECT_EQ(source.firstAudio->averageBytesPerSecond, 16000u);
    EXPECT_EQ(source.firstAudio->bitrateText, QStringLiteral("128 kb/s"));
    EXPECT_DOUBLE_EQ(source.firstAudio->sizeMB, 2.0);

    // A refused choice changes nothing; an AVI has no tracks to choose.
    const SourceProperties before = source;
    EXPECT_FALSE(applyTrackChoice(source, {{5}, std::nullopt}));
    EXPECT_EQ(source, before);
    SourceProperties avi;
    // A default SourceProperties has no media tracks, so even the empty choice is refused.
    EXPECT_FALSE(applyTrackChoice(avi, {}));

    // An empty choice is accepted and leaves no audio at all.
    ASSERT_TRUE(applyTrackChoice(source, {}));
    EXPECT_FALSE(source.firstAudio || source.secondAudio);
}

} // namespace
} // namespace ombrel
