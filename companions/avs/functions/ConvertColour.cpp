// ConvertToRGB(clip, matrix="Rec601"), ConvertToRGB32(...): YUV 4:2:0 to RGB32.
// ConvertToYV12(clip, matrix="Rec601"): RGB32 to YUV 4:2:0.
// A clip already in the wanted format passes unchanged. The matrix is "Rec601" or "Rec709"
// (limited range YUV) or "PC.601" or "PC.709" (full range).

#include "avs/frame/ColourConverter.h"
#include "avs/frame/FramePool.h"
#include "avs/functions/SizeArguments.h"
#include "avs/script/FunctionRegistry.h"

namespace ombrel::avs {

namespace {

// Converts every frame of the child into a pooled frame of the target format, using the matrix
// chosen by the script.
class ColourConversionClip : public VideoClip {
public:
    ColourConversionClip(ClipPtr child, PixelFormat format, bool bt709, bool fullRange)
        : VideoClip(child->video(), child->audio()), child_(std::move(child)),
          converter_(bt709, fullRange), pool_(format, video_.width, video_.height) {
        // Only the format changes; size, rate and audio are the child's.
        video_.format = format;
    }

    FramePtr frame(int n) override {
        std::shared_ptr<Frame> picture = pool_.acquire();
        renderInto(n, picture->image);
        return picture;
    }

    void renderInto(int n, const Image& target) override {
        // The child's whole frame is fetched first, because its format differs from the target's
        // and it cannot render into the target directly.
        converter_.convert(child_->frame(n)->image, target);
    }

private:
    ClipPtr child_;
    ColourConverter converter_;
    FramePool pool_;
};

constexpr ParamSpec kParams[] = {
    {"clip", ParamType::Clip},
    {"matrix", ParamType::String, true},
};

Value convert(const Arguments& arguments, PixelFormat format) {
    const std::string& name = arguments.functionName();
    const ClipPtr& child = arguments.clip(0);
    const std::string matrix = lowercase(arguments.string(1, "Rec601"));
    if (matrix != "rec601" && matrix != "rec709" && matrix != "pc.601" && matrix != "pc.709") {
        throw ScriptError(name + ": the matrix must be \"Rec601\", \"Rec709\", \"PC.601\" or " +
                          "\"PC.709\"");
    }
    // Checked after the matrix name, so an unknown matrix fails even when the clip needs no
    // conversion.
    if (child->video().format == format) {
        return Value::ofClip(child);
    }
    // Only conversion to 4:2:0 checks the sides, because chroma covers pairs of rows and columns.
    if (format == PixelFormat::Yuv420p && (child->video().width % 2 || child->video().height % 2)) {
        throw ScriptError(name + ": a YUV 4:2:0 picture needs an even width and height");
    }
    // The two flags come from the name: "rec709" gives BT.709 at limited range, and "pc.601" gives
    // BT.601 at full range.
    const bool bt709 = matrix.ends_with("709");
    const bool fullRange = matrix.starts_with("pc");
    return Value::ofClip(std::make_shared<ColourConversionClip>(child, format, bt709, fullRange));
}

Value convertToRgb(const Arguments& arguments, CallContext&) {
    return convert(arguments, PixelFormat::Rgb32);
}

Value convertToYv12(const Arguments& arguments, CallContext&) {
    return convert(arguments, PixelFormat::Yuv420p);
}

} // namespace

extern const FunctionDescriptor kConvertToRgbFunction{"ConvertToRGB", kParams, &convertToRgb};
// The same function as ConvertToRGB, because both produce RGB32.
extern const FunctionDescriptor kConvertToRgb32Function{"ConvertToRGB32", kParams, &convertToRgb};
extern const FunctionDescriptor kConvertToYv12Function{"ConvertToYV12", kParams, &convertToYv12};

} // namespace ombrel::avs
