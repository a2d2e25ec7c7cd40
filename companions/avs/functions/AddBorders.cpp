// AddBorders(clip, left, top, right, bottom, color=$000000): bands of a colour (black unless
// given) around the picture.

#include "avs/frame/FramePool.h"
#include "avs/frame/ImageOps.h"
#include "avs/functions/SizeArguments.h"

namespace ombrel::avs {

namespace {

class BordersClip : public VideoClip {
public:
    BordersClip(ClipPtr child, int left, int top, int right, int bottom, RgbColour colour)
        : VideoClip(child->video(), child->audio()), child_(std::move(child)), left_(left),
          top_(top), colour_(colour),
          pool_(video_.format, video_.width + left + right, video_.height + top + bottom) {
        video_.width += left + right;
        video_.height += top + bottom;
    }

    FramePtr frame(int n) override {
        std::shared_ptr<Frame> picture = pool_.acquire();
        renderInto(n, picture->image);
        return picture;
    }

    // The bands are painted and the picture is rendered straight into the middle, so a resize
    // before the borders writes its pixels where they end up.
    void renderInto(int n, const Image& target) override {
        const int innerWidth = child_->video().width;
        const int innerHeight = child_->video().height;
        const int right = video_.width - left_ - innerWidth;
        const int bottom = video_.height - top_ - innerHeight;
        fillImage(target.region(0, 0, video_.width, top_), colour_);
        fillImage(target.region(0, top_ + innerHeight, video_.width, bottom), colour_);
        fillImage(target.region(0, top_, left_, innerHeight), colour_);
        fillImage(target.region(left_ + innerWidth, top_, right, innerHeight), colour_);
        child_->renderInto(n, target.region(left_, top_, innerWidth, innerHeight));
    }

private:
    ClipPtr child_;
    int left_;
    int top_;
    RgbColour colour_;
    FramePool pool_;
};

constexpr ParamSpec kParams[] = {
    {"clip", ParamType::Clip}, {"left", ParamType::Int},   {"top", ParamType::Int},
    {"right", ParamType::Int}, {"bottom", ParamType::Int}, {"color", ParamType::Int, true},
};

Value addBorders(const Arguments& arguments, CallContext&) {
    const std::string& name = arguments.functionName();
    const ClipPtr& child = arguments.clip(0);
    const VideoProperties& video = child->video();
    int left = sizeArgument(arguments, 1);
    int top = sizeArgument(arguments, 2);
    int right = sizeArgument(arguments, 3);
    int bottom = sizeArgument(arguments, 4);
    if (left < 0 || top < 0 || right < 0 || bottom < 0) {
        throw ScriptError(name + ": a border cannot be negative");
    }
    const int width = video.width + left + right;
    const int height = video.height + top + bottom;
    requireSize(name, width, height);
    if (video.format == PixelFormat::Yuv420p) {
        if (width % 2 || height % 2) {
            throw ScriptError(name + ": a YUV 4:2:0 picture needs an even width and height, not " +
                              std::to_string(width) + "x" + std::to_string(height));
        }
        // Colour is stored for pairs of rows and columns: an odd band would split a pair, so
        // its odd row or column moves to the band opposite, which keeps the picture's size.
        right += left % 2;
        left -= left % 2;
        bottom += top % 2;
        top -= top % 2;
    }
    const auto colour = static_cast<std::uint32_t>(arguments.integer(5, 0) & 0xFFFFFF);
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        return Value::ofClip(child);
    }
    return Value::ofClip(
        std::make_shared<BordersClip>(child, left, top, right, bottom, rgbFromHex(colour)));
}

} // namespace

extern const FunctionDescriptor kAddBordersFunction{"AddBorders", kParams, &addBorders};

} // namespace ombrel::avs
