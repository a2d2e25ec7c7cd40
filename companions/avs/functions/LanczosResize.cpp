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
    // Takes a source window already checked by lanczosResize(); the output size becomes the clip's
    // size.
    LanczosResizeClip(ClipPtr child, int width, int height, int taps, int left, int top,
                      int sourceWidth, int sourceHeight)
        : VideoClip(child->video(), child->audio()), child_(std::move(child)),
          scaler_(SWS_LANCZOS, taps), left_(left), top_(top), sourceWidth_(sourceWidth),
          sourceHeight_(sourceHeight), pool_(video_.format, width, height) {
        video_.width = width;
        video_.height = height;
        // A trial run with shapes only and no pixel data. An impossible size or tap count
        // therefore fails when the script calls LanczosResize, not on the first frame.
        Image from;
        from.format = video_.format;
        from.width = sourceWidth;
        from.height = sourceHeight;
        Image to = from;
        to.width = width;
        to.height = height;
        if (!scaler_.canScale(from, to, video_.format == PixelFormat::Rgb32)) {
            throw ScriptError("LanczosResize: " + std::to_string(sourceWidth) + "x" +
                              std::to_string(sourceHeight) + " cannot be resized to " +
                              std::to_string(width) + "x" + std::to_string(height) + " with " +
                              std::to_string(taps) + " taps");
        }
    }

    FramePtr frame(int n) override {
        std::shared_ptr<Frame> picture = pool_.acquire();
        renderInto(n, picture->image);
        return picture;
    }

    void renderInto(int n, const Image& target) override {
        const FramePtr source = child_->frame(n);
        // A view into the child's frame; the offsets were checked against the picture, and for
        // 4:2:0 they are even.
        const Image area = source->image.region(left_, top_, sourceWidth_, sourceHeight_);
        // 4:2:0 goes straight to the scaler; RGB32 is split into planes first.
        if (area.format == PixelFormat::Yuv420p) {
            scaler_.scale(area, target);
        } else {
            scaleRgb32(area, target);
        }
    }

private:
    // Three colour planes of one picture size, rows aligned and padded as libswscale's vector
    // code needs (it writes whole vectors, also past the last pixel).
    struct Planes {
        std::vector<std::uint8_t> bytes;
        int linesize = 0;
        std::size_t planeSize = 0;

        void prepare(int width, int height) {
            // Rows round up to a multiple of 64 bytes. Width 100 gives a linesize of 128, so a
            // 100x50 plane is 6400 bytes and bytes holds 3 × 6400 + 64 = 19264.
            linesize = (width + 63) / 64 * 64;
            planeSize = static_cast<std::size_t>(linesize) * height;
            // The extra 64 bytes leave room past the third plane for the vector writes.
            bytes.resize(planeSize * 3 + 64);
        }
        std::uint8_t* at(int plane, int x, int y) {
            // Planes sit one after another, each planeSize bytes long.
            return bytes.data() + plane * planeSize + static_cast<std::size_t>(y) * linesize + x;
        }
        // Copies the size and format of the given image, then points its three planes into bytes
        // at this linesize.
        Image image(const Image& shape) {
            Image planar = shape;
            for (int plane = 0; plane < 3; ++plane) {
                planar.data[plane] = at(plane, 0, 0);
                planar.linesize[plane] = linesize;
            }
            return planar;
        }
    };

    // libswscale would take RGB through YUV on the way; scaling the three colour planes on
    // their own keeps the colours exactly as they are.
    void scaleRgb32(const Image& source, const Image& target) {
        // Called for every frame, but at an unchanged size resize() keeps the storage it already
        // has.
        sourcePlanes_.prepare(source.width, source.height);
        targetPlanes_.prepare(target.width, target.height);
        // Bytes 0, 1 and 2 of each four-byte pixel go to planes 0, 1 and 2; the fourth byte is not
        // read.
        for (int y = 0; y < source.height; ++y) {
            const std::uint8_t* pixel =
                source.data[0] + static_cast<std::ptrdiff_t>(y) * source.linesize[0];
            std::uint8_t* blue = sourcePlanes_.at(0, 0, y);
            std::uint8_t* green = sourcePlanes_.at(1, 0, y);
            std::uint8_t* red = sourcePlanes_.at(2, 0, y);
            for (int x = 0; x < source.width; ++x, pixel += 4) {
                blue[x] = pixel[0];
                green[x] = pixel[1];
                red[x] = pixel[2];
            }
        }
        // Each plane is scaled with the same filter, with no colour conversion between them.
        scaler_.scalePlanes(sourcePlanes_.image(source), targetPlanes_.image(target));
        for (int y = 0; y < target.height; ++y) {
            std::uint8_t* pixel =
                target.data[0] + static_cast<std::ptrdiff_t>(y) * target.linesize[0];
            const std::uint8_t* blue = targetPlanes_.at(0, 0, y);
            const std::uint8_t* green = targetPlanes_.at(1, 0, y);
            const std::uint8_t* red = targetPlanes_.at(2, 0, y);
            for (int x = 0; x < target.width; ++x, pixel += 4) {
                pixel[0] = blue[x];
                pixel[1] = green[x];
                pixel[2] = red[x];
                // The fourth byte of every output pixel is set to 0.
                pixel[3] = 0;
            }
        }
    }

    ClipPtr child_;
    // Set to Lanczos with the script's tap count; it serves both the 4:2:0 path and the planar RGB
    // path.
    Scaler scaler_;
    int left_;
    int top_;
    int sourceWidth_;
    int sourceHeight_;
    FramePool pool_;
    // Kept between frames so their buffers are reused rather than allocated again each time.
    Planes sourcePlanes_;
    Planes targetPlanes_;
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
    // The window value defaults to 0 when it is not given.
    const double value = arguments.number(index, 0);
    // Fractions are refused, and so is any magnitude beyond kMaxFrameSide, which keeps the cast to
    // int in range.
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
    // The default is 3 lobes; anything from 1 to 100 is accepted.
    const std::int64_t taps = arguments.integer(7, 3);
    if (taps < 1 || taps > 100) {
        throw ScriptError(name + ": taps must be 1 to 100");
    }
    const int left = wholePixels(arguments, 3);
    const int top = wholePixels(arguments, 4);
    int sourceWidth = arguments.has(5) ? wholePixels(arguments, 5) : 0;
    int sourceHeight = arguments.has(6) ? wholePixels(arguments, 6) : 0;
    // Counted from the edge as in Crop: src_left 8 and src_width -16 on a 720-wide picture give
    // 720 - 8 - 16 = 696.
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
    // The window must start and end on whole chroma pairs.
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
    // Any other case, whether a different size or a smaller window, needs real resampling.
    return Value::ofClip(std::make_shared<LanczosResizeClip>(
        child, width, height, static_cast<int>(taps), left, top, sourceWidth, sourceHeight));
}

} // namespace

extern const FunctionDescriptor kLanczosResizeFunction{"LanczosResize", kParams, &lanczosResize};

} // namespace ombrel::avs
