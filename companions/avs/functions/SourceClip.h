#pragma once

#include "avs/clip/Clip.h"
#include "avs/frame/FramePool.h"
#include "avs/frame/Scaler.h"
#include "avs/media/VideoStreamReader.h"

#include <memory>
#include <optional>
#include <string>

namespace ombrel::avs {

// A media file's video (and optionally sound) as the first clip of a chain. Decoded 4:2:0
// pictures are served as they come from the decoder, without a copy; other formats are
// converted once into 4:2:0 (YUV sources) or RGB32 (RGB sources and odd sizes, which 4:2:0
// cannot hold).
class SourceClip : public VideoClip {
public:
    enum class Numbering {
        // Frame n is AVI chunk n; an empty (dropped) chunk repeats the picture before it.
        AviChunks,
        // Frame n is the n-th decoded picture.
        DecodedPictures,
    };

    // `rate` replaces the file's own frame rate. Throws MediaError.
    static ClipPtr open(const std::string& path, Numbering numbering, std::optional<Rational> rate,
                        bool withAudio);

    FramePtr frame(int n) override;

private:
    SourceClip(const VideoProperties& video, std::shared_ptr<AudioSource> audio,
               std::unique_ptr<VideoStreamReader> reader, Numbering numbering);
    FramePtr wrap(const std::shared_ptr<const AVFrame>& picture);

    std::unique_ptr<VideoStreamReader> reader_;
    Numbering numbering_;
    bool passThrough_ = false;
    std::unique_ptr<FramePool> pool_;
    std::unique_ptr<Scaler> converter_;
    int cachedPicture_ = -1;
    FramePtr cached_;
};

} // namespace ombrel::avs
