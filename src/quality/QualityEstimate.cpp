/*
 * Estimates, before a job runs, how good its picture will be. The sound and the container's share
 * are subtracted from the target size, and what is left is spread over every pixel of every
 * encoded frame. That figure is graded against the two thresholds, and the frame is scaled down to
 * find the largest size of the same shape that would still grade good. Sizes use binary megabytes;
 * bitrates use kilobits of 1000 bits.
 */
#include "quality/QualityEstimate.h"

#include "i18n/Marker.h"
#include "picture/Borders.h"
#include "pipeline/TargetSize.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ombrel {

namespace {

constexpr double bytesPerMegabyte = 1024.0 * 1024.0;
// Frame sizes the codec handles best are multiples of its 16-pixel macroblocks.
constexpr int macroblock = 16;

double streamBytes(const std::optional<AudioStreamProperties>& stream) {
    return stream ? stream->sizeMB * bytesPerMegabyte : 0;
}

// What lame writes at `kilobits` per second (its kilobit is 1000 bits) over the clip.
double mp3Bytes(const QString& kilobits, double seconds) {
    // For example, "128" over 3600 seconds gives 128 × 1000 / 8 × 3600 = 57,600,000 bytes.
    return kilobits.toDouble() * 1000.0 / 8.0 * seconds;
}

int macroblocksDown(double pixels) {
    // Rounds down to a multiple of 16: 367.9 gives 352.
    return int(std::floor(pixels / macroblock)) * macroblock;
}

} // namespace

PictureQuality pictureQualityOf(double bitsPerPixel) {
    // For example, 0.16 grades fair: it is at least 0.12 but below 0.20.
    if (bitsPerPixel >= goodBitsPerPixel) {
        return PictureQuality::Good;
    }
    return bitsPerPixel >= fairBitsPerPixel ? PictureQuality::Fair : PictureQuality::Poor;
}

const char* pictureQualityWord(PictureQuality quality) {
    switch (quality) {
    case PictureQuality::Good:
        return NL_("good");
    case PictureQuality::Fair:
        return NL_("fair");
    case PictureQuality::Poor:
        // Poor falls through to the shared return, so every path returns a catalogue key.
        break;
    }
    return NL_("poor");
}

std::pair<int, int> encodedFrame(const SourceProperties& source, const ToolChoices& choices,
                                 bool borders) {
    int width = int(source.width);
    int height = int(source.height);
    // A resize wins over a crop. Borders then add two bands of bordersSize each to the height.
    if (choices.resize) {
        width = choices.resize->width;
        height = choices.resize->height;
    } else if (choices.crop) {
        width = choices.crop->width;
        height = choices.crop->height;
    }
    if (borders) {
        height += 2 * int(bordersSize(width, height));
    }
    return {width, height};
}

std::optional<QualityEstimate> estimateQuality(const EstimateRequest& request) {
    // `request.source` must not be null. The guard below keeps the divisions by seconds and frames
    // from dividing by zero.
    const SourceProperties& source = *request.source;
    if (source.totalFrames == 0 || source.frameRate <= 0 || request.targetMegabytes <= 0) {
        return std::nullopt;
    }
    const double frames = double(source.totalFrames);
    const double seconds = frames / source.frameRate;
    const bool secondAudio = source.secondAudio.has_value();
    const std::optional<AudioConversionSetting> conversion =
        request.choices.audioConversion.forJobFile();

    QualityEstimate estimate;
    // Without a first audio stream, both sound and container allowance stay 0. With a conversion,
    // every track is assumed to be an MP3 at the same bitrate, doubled for a second track.
    if (source.firstAudio) {
        const QString mode = conversion ? conversion->mode : QString();
        const double sound = conversion
                                 ? mp3Bytes(conversion->bitrate, seconds) * (secondAudio ? 2 : 1)
                                 : streamBytes(source.firstAudio) + streamBytes(source.secondAudio);
        estimate.audioAndOverheadBytes =
            sound + containerAllowance(secondAudio, mode, qint64(source.totalFrames));
    }
    // A target smaller than the sound gives 0 here rather than a negative size.
    const double videoBytes = std::max(
        0.0, double(xvidTargetKilobytes(request.targetMegabytes, estimate.audioAndOverheadBytes)) *
                 1024.0);
    estimate.noRoomForVideo = videoBytes <= 0;
    // For example, 600,000,000 bytes over 5400 seconds gives 600e6 × 8 / 5400 / 1000 ≈ 889 kb/s.
    estimate.videoKilobitsPerSecond = videoBytes * 8.0 / seconds / 1000.0;
    std::tie(estimate.frameWidth, estimate.frameHeight) =
        encodedFrame(source, request.choices, request.borders);
    const double pixels = double(estimate.frameWidth) * estimate.frameHeight;
    // For example, 4.8e9 bits over 135,000 frames of 640x272 (174,080 pixels) gives about 0.204,
    // which is good.
    estimate.bitsPerPixel = pixels > 0 ? videoBytes * 8.0 / (frames * pixels) : 0;
    estimate.quality = pictureQualityOf(estimate.bitsPerPixel);

    // The same bits spread over fewer pixels: the area at which they reach "good".
    if (estimate.bitsPerPixel > 0) {
        // Area scales with the square of the side, hence the square root. At 0.1 bits per pixel
        // the scale is √0.5 ≈ 0.707, so 640x480 becomes 448x336 after rounding down.
        const double scale = std::sqrt(estimate.bitsPerPixel / goodBitsPerPixel);
        estimate.largestGoodWidth = macroblocksDown(estimate.frameWidth * scale);
        estimate.largestGoodHeight = macroblocksDown(estimate.frameHeight * scale);
        // A side that rounds to 0 clears both sides, so the two sides are either both 0 or both
        // non-zero.
        if (estimate.largestGoodWidth == 0 || estimate.largestGoodHeight == 0) {
            estimate.largestGoodWidth = estimate.largestGoodHeight = 0;
        }
    }
    return estimate;
}

} // namespace ombrel
