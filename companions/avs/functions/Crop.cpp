// Crop(clip, left, top, width, height): the rectangle from (left, top); a width or height of 0 or
// less counts from the right or bottom edge ("Crop(8, 72, -8, -72)").

#include "avs/functions/SizeArguments.h"

namespace ombrel::avs {

namespace {

class CropClip : public VideoClip {
public:
    // Takes sizes already checked by crop(); only the width and height change.
    CropClip(ClipPtr child, int left, int top, int width, int height)
        : VideoClip(child->video(), child->audio()), child_(std::move(child)), left_(left),
          top_(top) {
        video_.width = width;
        video_.height = height;
    }

    // The cropped picture is a view into the child's: nothing is copied.
    FramePtr frame(int n) override {
        return frameRegion(child_->frame(n), left_, top_, video_.width, video_.height);
    }

private:
    ClipPtr child_;
    int left_;
    int top_;
};

constexpr ParamSpec kParams[] = {
    {"clip", ParamType::Clip}, {"left", ParamType::Int},   {"top", ParamType::Int},
    {"width", ParamType::Int}, {"height", ParamType::Int}, {"align", ParamType::Bool, true},
};

Value crop(const Arguments& arguments, CallContext&) {
    const std::string& name = arguments.functionName();
    const ClipPtr& child = arguments.clip(0);
    const VideoProperties& video = child->video();
    const int left = sizeArgument(arguments, 1);
    const int top = sizeArgument(arguments, 2);
    int width = sizeArgument(arguments, 3);
    int height = sizeArgument(arguments, 4);
    // A width of 0 or less counts from the right edge. On a 720x576 picture, Crop(8, 72, -8, -72)
    // gives 720 - 8 - 8 = 704 wide and 576 - 72 - 72 = 432 high.
    if (width <= 0) {
        width = video.width - left + width;
    }
    if (height <= 0) {
        height = video.height - top + height;
    }
    // Checked after the edge-relative sizes are resolved, so a negative size that still reaches
    // past the left or top edge fails here.
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > video.width ||
        top + height > video.height) {
        throw ScriptError(name + ": the crop does not fit in the " + std::to_string(video.width) +
                          "x" + std::to_string(video.height) + " picture");
    }
    // Offsets and sizes must all be even so the crop keeps whole chroma pairs.
    if (video.format == PixelFormat::Yuv420p && (left % 2 || top % 2 || width % 2 || height % 2)) {
        throw ScriptError(name + ": a YUV 4:2:0 picture can only be cropped by even numbers");
    }
    // A crop of the whole picture returns the child itself, not a wrapper.
    if (left == 0 && top == 0 && width == video.width && height == video.height) {
        return Value::ofClip(child);
    }
    return Value::ofClip(std::make_shared<CropClip>(child, left, top, width, height));
}

} // namespace

extern const FunctionDescriptor kCropFunction{"Crop", kParams, &crop};

} // namespace ombrel::avs
