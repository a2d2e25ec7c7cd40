/*
 * Picks, checks and applies which audio and subtitle tracks of an opened source a job uses.
 * applyTrackChoice first runs validTrackChoice, then turns the chosen audio tracks into the
 * source's first and second streams through audioStreamProperties.
 */
#include "source/TrackChoice.h"

#include "source/AudioFormats.h"

#include <algorithm>

namespace ombrel {

TrackChoice defaultTrackChoice(const MediaProperties& media) {
    TrackChoice choice;
    if (media.audio.empty()) {
        return choice;
    }
    // std::find_if stops at the first flagged track, so with two flagged tracks the earlier one
    // wins, and with none the position falls back to 0.
    const auto flagged = std::find_if(media.audio.begin(), media.audio.end(),
                                      [](const MediaAudioTrack& track) { return track.isDefault; });
    choice.audio.push_back(flagged == media.audio.end() ? 0 : int(flagged - media.audio.begin()));
    return choice;
}

bool validTrackChoice(const MediaProperties& media, const TrackChoice& choice) {
    if (choice.audio.size() > std::size_t(maximumAudioTracks)) {
        return false;
    }
    for (std::size_t i = 0; i < choice.audio.size(); ++i) {
        const int track = choice.audio[i];
        // Counting each value over the whole list catches repeats: {1, 1} fails at its first
        // entry, while {0, 1} passes.
        if (track < 0 || std::size_t(track) >= media.audio.size() ||
            std::count(choice.audio.begin(), choice.audio.end(), track) > 1) {
            return false;
        }
    }
    if (choice.subtitle) {
        const int track = *choice.subtitle;
        if (track < 0 || std::size_t(track) >= media.subtitles.size() ||
            media.subtitles[std::size_t(track)].kind != SubtitleKind::Text) {
            return false;
        }
    }
    return true;
}

AudioStreamProperties audioStreamProperties(const MediaAudioTrack& track) {
    AudioStreamProperties stream;
    stream.formatWord = track.codecId;
    stream.channels = track.channels;
    stream.channelText = channelText(track.channels);
    // A negative rate or bitrate becomes 0. The bitrate is in bits per second, so 384000 gives
    // 48000 bytes per second, and sizeBytes 3145728 gives 3.0 MB.
    stream.sampleRate = std::uint32_t(std::max(track.sampleRate, 0));
    stream.averageBytesPerSecond = std::uint32_t(std::max<std::int64_t>(track.bitrate, 0) / 8);
    stream.sizeMB = double(track.sizeBytes) / 1048576.0;
    stream.bitrateText = audioBitrateText(stream.averageBytesPerSecond);
    return stream;
}

bool applyTrackChoice(SourceProperties& source, const TrackChoice& choice) {
    // Checked before anything is reset, so a rejected choice leaves the source's streams as they
    // were.
    if (!source.media || !validTrackChoice(*source.media, choice)) {
        return false;
    }
    const std::vector<MediaAudioTrack>& tracks = source.media->audio;
    // Both are cleared first, so a one-track choice drops an earlier second audio and an empty
    // choice leaves no audio at all.
    source.firstAudio.reset();
    source.secondAudio.reset();
    if (!choice.audio.empty()) {
        source.firstAudio = audioStreamProperties(tracks[std::size_t(choice.audio[0])]);
    }
    if (choice.audio.size() > 1) {
        source.secondAudio = audioStreamProperties(tracks[std::size_t(choice.audio[1])]);
    }
    source.tracks = choice;
    return true;
}

} // namespace ombrel
