#pragma once

#include "jobs/ToolSettings.h"
#include "source/SourceProperties.h"

#include <QString>
#include <optional>
#include <utility>

namespace ombrel {

// How good a picture the chosen size buys, judged by bits per pixel: the bits the video stream may
// spend on each pixel of each frame it encodes. XviD at two passes looks good from about 0.2 and
// turns blocky below about 0.1 on ordinary film.
enum class PictureQuality { Good, Fair, Poor };

// The lowest bits per pixel of each word. Provisional: set from the usual XviD guidance, to be
// calibrated against encodes of clips of different difficulty.
inline constexpr double goodBitsPerPixel = 0.20;
inline constexpr double fairBitsPerPixel = 0.12;

PictureQuality pictureQualityOf(double bitsPerPixel);
// "good", "fair", "poor": catalogue keys.
const char* pictureQualityWord(PictureQuality quality);

// What a job of `source` with these choices will encode, before it runs.
struct EstimateRequest {
    const SourceProperties* source = nullptr;
    ToolChoices choices;
    bool borders = false;
    double targetMegabytes = 0; // new_avi_size
};

struct QualityEstimate {
    // The sound the job muxes and the AVI container's share, in bytes, as the job will subtract
    // them: the kept streams' sizes, or the MP3 files lame is expected to write.
    double audioAndOverheadBytes = 0;
    double videoKilobitsPerSecond = 0; // 1000 bits
    int frameWidth = 0;                // the frame the codec encodes: after crop, resize, borders
    int frameHeight = 0;
    double bitsPerPixel = 0;
    PictureQuality quality = PictureQuality::Poor;
    // The largest frame of the same shape (multiples of 16) that the size still makes "good"; 0×0
    // when none is.
    int largestGoodWidth = 0;
    int largestGoodHeight = 0;
    // The size leaves the video nothing.
    bool noRoomForVideo = false;
};

// Nothing for a source without frames or running time, or a size of 0.
std::optional<QualityEstimate> estimateQuality(const EstimateRequest& request);

// The frame the codec encodes for these choices: the resize, else the crop, else the source; with
// borders, the bands that bring it to 4:3.
std::pair<int, int> encodedFrame(const SourceProperties& source, const ToolChoices& choices,
                                 bool borders);

} // namespace ombrel
