// LanczosResize(clip, target_width, target_height[, src_left, src_top, src_width, src_height],
// taps=3): Lanczos resampling with `taps` lobes, pixel centres aligned (the centre of the first
// and last pixel map to each other's picture edges the same way on both sides).

#include "avs/frame/FramePool.h"
#include "avs/frame/Scaler.h"
#include "avs/functions/SizeArguments.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cmath>
#include <vector>

namespace ombrel::avs {

namespace {

class LanczosResizeClip : public VideoClip {
public:
    LanczosResizeClip(ClipPtr child, int width, int height, int taps, int left, int top,
                      int sourceWidth, int sourceHeight)
        : VideoClip(child->video(), child->audio()), child_(std::move(child)),
          scaler_(SWS_LANCZOS, taps), left_(left), top_(top), sourceWidth_(sourceWidth),
          sourceHeight_(sourceHeight), pool_(video_.format, width, height) {
        video_.width = width;
        video_.height = height;
    }

    FramePtr frame(int n) override {
        std::shared_ptr<Frame> picture = pool_.acquire();
        renderInto(n, picture->image);
        return picture;
    }

    void renderInto(int n, const Image& target) override {
        const FramePtr source = child_->frame(n);
        const Image area = source->image.region(left_, top_, sourceWidth_, sourceHeight_);
        if (area.format == PixelFormat::Yuv420p) {
            scaler_.scale(area, target);
        } else {
            scaleRgb32(area, target);
        }
    }

private:
    // libswscale would take RGB through YUV on the way; scaling the three colour planes on
    // their own keeps the colours exactly as they are.
    void scaleRgb32(const Image& source, const Image& target) {
        const std::size_t sourcePlane = static_cast<std::size_t>(source.width) * source.height;
        const std::size_t targetPlane = static_cast<std::size_t>(target.width) * target.height;
        sourcePlanes_.resize(sourcePlane * 3);
        targetPlanes_.resize(targetPlane * 3);
        for (int y = 0; y < source.height; ++y) {
            const std::uint8_t* pixel =
                source.data[0] + static_cast<std::ptrdiff_t>(y) * source.linesize[0];
            for (int x = 0; x < source.width; ++x, pixel += 4) {
                const std::size_t at = static_cast<std::size_t>(y) * source.width + x;
                sourcePlanes_[at] = pixel[0];
                sourcePlanes_[sourcePlane + at] = pixel[1];
                sourcePlanes_[2 * sourcePlane + at] = pixel[2];
            }
        }
        Image planarSource = source;
        Image planarTarget = target;
        for (int plane = 0; plane < 3; ++plane) {
            planarSource.data[plane] = sourcePlanes_.data() + plane * sourcePlane;
            planarSource.linesize[plane] = source.width;
            planarTarget.data[plane] = targetPlanes_.data() + plane * targetPlane;
            planarTarget.linesize[plane] = target.width;
        }
        scaler_.scalePlanes(planarSource, planarTarget);
        for (int y = 0; y < target.height; ++y) {
            std::uint8_t* pixel =
                target.data[0] + static_cast<std::ptrdiff_t>(y) * target.linesize[0];
            for (int x = 0; x < target.width; ++x, pixel += 4) {
                const std::size_t at = static_cast<std::size_t>(y) * target.width + x;
                pixel[0] = targetPlanes_[at];
                pixel[1] = targetPlanes_[targetPlane + at];
                pixel[2] = targetPlanes_[2 * targetPlane + at];
                pixel[3] = 0;
            }
        }
    }

    ClipPtr child_;
    Scaler scaler_;
    int left_;
    int top_;
    int sourceWidth_;
    int sourceHeight_;
    FramePool pool_;
    std::vector<std::uint8_t> sourcePlanes_;
    std::vector<std::uint8_t> targetPlanes_;
};

constexpr ParamSpec kParams[] = {
    {"clip", ParamType::Clip},
    {"target_width", ParamType::Int},
    {"target_height", ParamType::Int},
    {"src_left", ParamType::Float, true},
    {"src_top", ParamType::Float, true},
    {"src_width", ParamType::Float, true},
    {"src_height", ParamType::Float, true},
    {"taps", ParamType::Int, true},
};

// The source window is given in whole pixels here: the scalers work on whole-pixel windows.
int wholePixels(const Arguments& arguments, std::size_t index) {
    const double value = arguments.number(index, 0);
    if (value != std::floor(value) || std::fabs(value) > kMaxFrameSide) {
        throw ScriptError(arguments.functionName() +
                          ": the source window must be given in whole pixels");
    }
    return static_cast<int>(value);
}

Value lanczosResize(const Arguments& arguments, CallContext&) {
    const std::string& name = arguments.functionName();
    const ClipPtr& child = arguments.clip(0);
    const VideoProperties& video = child->video();
    const int width = sizeArgument(arguments, 1);
    const int height = sizeArgument(arguments, 2);
    requireSize(name, width, height);
    if (video.format == PixelFormat::Yuv420p && (width % 2 || height % 2)) {
        throw ScriptError(name + ": a YUV 4:2:0 picture needs an even width and height, not " +
                          std::to_string(width) + "x" + std::to_string(height));
    }
    const std::int64_t taps = arguments.integer(7, 3);
    if (taps < 1 || taps > 100) {
        throw ScriptError(name + ": taps must be 1 to 100");
    }
    const int left = wholePixels(arguments, 3);
    const int top = wholePixels(arguments, 4);
    int sourceWidth = arguments.has(5) ? wholePixels(arguments, 5) : 0;
    int sourceHeight = arguments.has(6) ? wholePixels(arguments, 6) : 0;
    if (sourceWidth <= 0) {
        sourceWidth = video.width - left + sourceWidth;
    }
    if (sourceHeight <= 0) {
        sourceHeight = video.height - top + sourceHeight;
    }
    if (left < 0 || top < 0 || sourceWidth <= 0 || sourceHeight <= 0 ||
        left + sourceWidth > video.width || top + sourceHeight > video.height) {
        throw ScriptError(name + ": the source window does not fit in the picture");
    }
    if (video.format == PixelFormat::Yuv420p &&
        (left % 2 || top % 2 || sourceWidth % 2 || sourceHeight % 2)) {
        throw ScriptError(name + ": a YUV 4:2:0 source window needs even numbers");
    }
    const bool wholePicture =
        left == 0 && top == 0 && sourceWidth == video.width && sourceHeight == video.height;
    if (wholePicture && width == video.width && height == video.height) {
        // At the same size every output pixel centre falls on an input pixel centre, where the
        // Lanczos kernel is 1 there and 0 at every other pixel: the picture is unchanged.
        return Value::ofClip(child);
    }
    return Value::ofClip(std::make_shared<LanczosResizeClip>(
        child, width, height, static_cast<int>(taps), left, top, sourceWidth, sourceHeight));
}

} // namespace

extern const FunctionDescriptor kLanczosResizeFunction{"LanczosResize", kParams, &lanczosResize};

} // namespace ombrel::avs
