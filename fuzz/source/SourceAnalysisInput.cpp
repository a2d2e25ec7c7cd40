// Feeds arbitrary bytes to the source analysis as if they were a file: to the AVI reader, and to
// FFmpeg's demuxers as the analysis of every other container reads them, with the exact count of
// the frames of an accepted one. Besides the sanitizers' checks, an accepted file must give
// properties that the rest of the program can rely on.

#include "FuzzInputs.h"
#include "media/FrameCount.h"
#include "media/MediaAnalysis.h"
#include "media/MediaLibraryLog.h"
#include "source/DataPanelTexts.h"
#include "source/SourceAnalysis.h"
#include "source/TrackChoice.h"

#include <cmath>
#include <span>

namespace {

using namespace ombrel;
using ombrel::fuzz::require;

void requireUsable(const SourceAnalysis& analysis, std::size_t size) {
    if (!analysis.accepted()) {
        require(!analysis.refusal().text.isEmpty());
        return;
    }
    const SourceProperties& source = analysis.properties();
    require(source.fileSize == size);
    require(source.microSecondsPerFrame > 0 && source.frameRate > 0);
    require(source.runningTime > 0);
    require(!source.codecName.isEmpty());
    require(!source.hasSecondAudio() || source.hasFirstAudio());
    for (const auto* audio : {&source.firstAudio, &source.secondAudio}) {
        require(!*audio || (!(*audio)->formatWord.isEmpty() && (*audio)->sizeMB >= 0));
    }
    const DataPanelTexts texts = dataPanelTexts(source, NumberFormat::c());
    require(!texts.fps.isEmpty() && texts.time.size() >= 8);
    require(texts.audio.size() == std::size_t(source.hasFirstAudio()) + source.hasSecondAudio());
}

void requireUsableMedia(const SourceAnalysis& analysis, std::span<const std::uint8_t> data) {
    if (!analysis.accepted()) {
        require(analysis.refusal().showDetail && !analysis.refusal().detail.isEmpty());
        return;
    }
    const SourceProperties& source = analysis.properties();
    require(source.media.has_value());
    const MediaVideo& video = source.media->video;
    require(video.displayWidth > 0 && video.displayHeight > 0);
    require(video.rotation % 90 == 0 && video.rotation >= 0 && video.rotation < 360);
    require(video.frames > 0 && std::isfinite(video.durationSeconds) && video.durationSeconds > 0);
    require(validTrackChoice(*source.media, source.tracks));
    require(source.hasFirstAudio() == !source.media->audio.empty());

    const MemoryByteSource bytes(data);
    if (const auto frames = countVideoFrames(bytes, QStringLiteral("fuzz"), video.streamIndex)) {
        SourceProperties counted = source;
        require(takeFrameCount(counted, *frames));
        require(counted.media->video.framesExact && counted.media->video.frames == *frames);
    }
}

} // namespace

void ombrel::fuzz::analyseSourceInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (quietenMediaLibrary(), true);
    (void)quiet;
    const std::span<const std::uint8_t> input(data, size);
    const MemoryByteSource bytes(input);
    requireUsable(analyseAvi(bytes, QStringLiteral("fuzz.avi")), size);
    const SourceAnalysis media = analyseMedia(bytes, QStringLiteral("fuzz"));
    requireUsable(media, size);
    requireUsableMedia(media, input);
}
