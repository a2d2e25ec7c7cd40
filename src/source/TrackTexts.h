#pragma once

#include "source/MediaProperties.h"

#include <QString>

namespace ombrel {

// The rows of the track chooser: what a user tells tracks apart by. `number` counts the tracks of
// the kind from 1; `defaultWord` is the translated word for the default flag.

// "2. AC-3, 5.1 (surround), 48000 Hz, 384 kb/s, eng, “Commentary”, default"
QString audioTrackText(const MediaAudioTrack& track, int number, const QString& defaultWord);
// "1. ASS, eng, “Signs”"
QString subtitleTrackText(const MediaSubtitleTrack& track, int number, const QString& defaultWord);

// The chooser is offered at once after opening a source with more audio tracks than a job can
// take, or with any subtitle track; otherwise the default choice holds without asking.
bool trackChooserOffered(const MediaProperties& media);

} // namespace ombrel
