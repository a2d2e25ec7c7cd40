#pragma once

#include "source/MediaProperties.h"
#include "source/SourceProperties.h"

namespace ombrel {

inline constexpr int maximumAudioTracks = 2;

// The default-flagged audio track, else the first; no subtitle track.
TrackChoice defaultTrackChoice(const MediaProperties& media);

// Whether `choice` can be taken for `media`: known positions, no track twice, at most two audio
// tracks, and a subtitle track only when it is text.
bool validTrackChoice(const MediaProperties& media, const TrackChoice& choice);

// An audio track as the Data panel and the size computation see a stream: its codec id as the
// format word, its rate as average bytes per second.
AudioStreamProperties audioStreamProperties(const MediaAudioTrack& track);

// The source's first and second audio become the chosen tracks. Only for a source with media
// properties and a valid choice; returns false, changing nothing, otherwise.
bool applyTrackChoice(SourceProperties& source, const TrackChoice& choice);

} // namespace ombrel
